#include "mac/include/MacShellServices.h"

#include "platform/PlatformPreferences.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

using nPlatform::PropertyPtr;
using nPlatform::PropertyValue;

PropertyPtr StoredValue(const char* key)
{
    if (!key)
        return nullptr;
    return nPlatform::PreferencesCopyValue(nPlatform::CurrentApplicationId(), key);
}

void Store(const char* key, PropertyPtr value)
{
    if (key)
        nPlatform::PreferencesSetValue(nPlatform::CurrentApplicationId(), key, std::move(value));
}

bool ParseInteger(const std::string& text, int64_t& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    return begin < end && result.ec == std::errc() && result.ptr == end;
}

// A stored number, or a string holding one, that fits in 32 bits.
bool StoredInteger(const char* key, int32_t& value)
{
    const PropertyPtr stored = StoredValue(key);
    if (!stored)
        return false;
    int64_t wide = 0;
    switch (stored->GetKind()) {
    case PropertyValue::Kind::kInteger:
        wide = stored->IntegerValue();
        break;
    case PropertyValue::Kind::kReal: {
        const double real = stored->RealValue();
        if (!(real >= std::numeric_limits<int32_t>::min() && real <= std::numeric_limits<int32_t>::max()))
            return false;
        wide = static_cast<int64_t>(real);
        break;
    }
    case PropertyValue::Kind::kString:
        if (!ParseInteger(stored->Text(), wide))
            return false;
        break;
    default:
        return false;
    }
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

bool EqualsIgnoringCase(const std::string& text, const char* word)
{
    if (text.size() != std::strlen(word))
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    }
    return true;
}

} // namespace

bool PrefGetBool(const char* key, bool defaultValue)
{
    const PropertyPtr stored = StoredValue(key);
    if (!stored)
        return defaultValue;
    switch (stored->GetKind()) {
    case PropertyValue::Kind::kBoolean: return stored->BooleanValue();
    case PropertyValue::Kind::kInteger: return stored->IntegerValue() != 0;
    case PropertyValue::Kind::kReal: return stored->RealValue() != 0.0;
    case PropertyValue::Kind::kString: {
        const std::string& text = stored->Text();
        if (EqualsIgnoringCase(text, "true") || EqualsIgnoringCase(text, "yes"))
            return true;
        if (EqualsIgnoringCase(text, "false") || EqualsIgnoringCase(text, "no"))
            return false;
        int64_t number = 0;
        return ParseInteger(text, number) ? number != 0 : defaultValue;
    }
    default: return defaultValue;
    }
}

int16_t PrefGetShort(const char* key, int16_t defaultValue)
{
    int32_t value = 0;
    return StoredInteger(key, value) ? static_cast<int16_t>(value) : defaultValue;
}

int32_t PrefGetInt(const char* key, int32_t defaultValue)
{
    int32_t value = 0;
    return StoredInteger(key, value) ? value : defaultValue;
}

void PrefSetBool(const char* key, bool value)
{
    Store(key, PropertyValue::MakeBoolean(value));
}

void PrefSetShort(const char* key, int16_t value)
{
    Store(key, PropertyValue::MakeInteger(value));
}

void PrefSetInt(const char* key, int32_t value)
{
    Store(key, PropertyValue::MakeInteger(value));
}

bool PrefSynchronize()
{
    return nPlatform::PreferencesSynchronize(nPlatform::CurrentApplicationId());
}
