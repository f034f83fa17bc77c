#include "YXFrame/Script/YXCommandParser/YXCommandParameterSet.h"

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstring>
#include <iterator>

namespace {

// The value's text equals the text: it has the same length and contains it.
bool TextEquals(const cJBVariant& value, const char* text, bool caseSensitive)
{
    cJBString valueText;
    // Only a value that already is text has a text form here.
    if (!value.GetValString(valueText, 0, ',')) {
        return false;
    }
    return valueText.Strlen() == std::strlen(text) && valueText.Find(text, 0, caseSensitive) != cIYXString::kNotFound;
}

} // namespace

uint32_t cYXCommandParameterSet::GetParameterCount()
{
    return static_cast<uint32_t>(mParameters.size());
}

uint32_t cYXCommandParameterSet::SetParameterCount(uint32_t count)
{
    while (mParameters.size() < count) {
        AppendParameter(cJBVariant());
    }
    while (mParameters.size() > count) {
        mParameters.erase(std::prev(mParameters.end()));
    }
    return count;
}

cJBVariant& cYXCommandParameterSet::GetParameter(uint32_t key)
{
    const auto found = mParameters.find(key);
    return found == mParameters.end() ? mEmptyValue : found->second;
}

cJBVariant* cYXCommandParameterSet::FindParameter(uint32_t key)
{
    const auto found = mParameters.find(key);
    return found == mParameters.end() ? nullptr : &found->second;
}

void cYXCommandParameterSet::SetParameter(uint32_t key, const cJBVariant& value)
{
    mParameters[key] = value;
}

void cYXCommandParameterSet::AppendParameter(const cJBVariant& value)
{
    // After a highest key of 0xFFFFFFFF the next key wraps to 0.
    SetParameter(mParameters.empty() ? 0 : std::prev(mParameters.end())->first + 1, value);
}

void cYXCommandParameterSet::RemoveParameter(uint32_t key)
{
    mParameters.erase(key);
}

void cYXCommandParameterSet::SetReservedInt(int32_t value)
{
    SetParameter(kReservedKey, cJBVariant(value));
}

bool cYXCommandParameterSet::ParameterEquals(uint32_t key, const char* text, bool caseSensitive)
{
    if (!text) {
        return false;
    }
    if (key == kAnyKey) {
        for (const auto& parameter : mParameters) {
            if (TextEquals(parameter.second, text, caseSensitive)) {
                return true;
            }
        }
        return false;
    }
    const cJBVariant* const value = FindParameter(key);
    return value && TextEquals(*value, text, caseSensitive);
}

bool cYXCommandParameterSet::HasParameter(uint32_t key, uint32_t type)
{
    return type == kAnyType && mParameters.count(key) != 0;
}

uint32_t cYXCommandParameterSet::GetFirstKey()
{
    return mParameters.empty() ? kNoKey : mParameters.begin()->first;
}

uint32_t cYXCommandParameterSet::GetNextKey(uint32_t key)
{
    auto found = mParameters.find(key);
    if (found == mParameters.end() || ++found == mParameters.end()) {
        return kNoKey;
    }
    return found->first;
}
