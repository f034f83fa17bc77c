#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include <functional>

namespace {

// The string set's starting bucket count.
constexpr size_t kStringSetBucketHint = 100;

template <class T>
int32_t Order(const T& a, const T& b)
{
    if (a < b) {
        return -1;
    }
    if (b < a) {
        return 1;
    }
    return 0;
}

} // namespace

// ---- Scalars ---------------------------------------------------------------------------

int32_t AnyBoolean::Compare(const cIYXAny& other) const
{
    return Order(mValue, static_cast<const AnyBoolean&>(other).mValue);
}

cIYXAny* AnyBoolean::Clone() const
{
    return new AnyBoolean(*this);
}

const char* AnyBoolean::GetTypeName() const
{
    return "AnyBoolean";
}

int32_t AnyUint32::Compare(const cIYXAny& other) const
{
    return Order(mValue, static_cast<const AnyUint32&>(other).mValue);
}

cIYXAny* AnyUint32::Clone() const
{
    return new AnyUint32(*this);
}

const char* AnyUint32::GetTypeName() const
{
    return "AnyUint32";
}

int32_t AnySint32::Compare(const cIYXAny& other) const
{
    return Order(mValue, static_cast<const AnySint32&>(other).mValue);
}

cIYXAny* AnySint32::Clone() const
{
    return new AnySint32(*this);
}

const char* AnySint32::GetTypeName() const
{
    return "AnySint32";
}

int32_t AnyFloat32::Compare(const cIYXAny& other) const
{
    // Both tests are false for a NaN on either side, which gives 0.
    return Order(mValue, static_cast<const AnyFloat32&>(other).mValue);
}

cIYXAny* AnyFloat32::Clone() const
{
    return new AnyFloat32(*this);
}

const char* AnyFloat32::GetTypeName() const
{
    return "AnyFloat32";
}

// ---- AnyString ---------------------------------------------------------------------------

AnyString::AnyString(const char* text) : mValue(new cJBString(text)) {}

AnyString::AnyString(const cIYXString& text) : mValue(new cJBString(text.Data(), text.Strlen())) {}

int32_t AnyString::Compare(const cIYXAny& other) const
{
    const cIYXString* const mine = mValue;
    const cIYXString* const theirs = static_cast<const AnyString&>(other).mValue;
    if (!mine || !theirs) {
        return Order(mine != nullptr, theirs != nullptr);
    }
    return mine->CompareTo(*theirs, true);
}

cIYXAny* AnyString::Clone() const
{
    return new AnyString(*this);
}

const char* AnyString::GetTypeName() const
{
    return "AnyString";
}

const char* AnyString::Text() const
{
    const cIYXString* const text = mValue;
    return text ? text->ToChar() : "";
}

// ---- AnyStringSet ------------------------------------------------------------------------

size_t AnyStringSet::IStringHash::operator()(const ibasic_string& member) const
{
    return JBHashString(member.c_str());
}

AnyStringSet::AnyStringSet() : mValue(kStringSetBucketHint) {}

AnyStringSet::AnyStringSet(const AnyStringSet& other) : cYXAny<AnyStringSet>(other), mValue(kStringSetBucketHint)
{
    mValue.insert(other.mValue.begin(), other.mValue.end());
}

AnyStringSet& AnyStringSet::operator=(const AnyStringSet& other)
{
    AssignFrom(other);
    return *this;
}

int32_t AnyStringSet::Compare(const cIYXAny& other) const
{
    const tSet& theirs = static_cast<const AnyStringSet&>(other).mValue;
    if (theirs.size() != mValue.size()) {
        return 0;
    }
    for (const ibasic_string& member : mValue) {
        if (theirs.count(member) == 0) {
            return 0;
        }
    }
    return 1;
}

cIYXAny* AnyStringSet::Clone() const
{
    return new AnyStringSet(*this);
}

const char* AnyStringSet::GetTypeName() const
{
    return "AnyStringSet";
}

void AnyStringSet::AssignFrom(const AnyStringSet& other)
{
    if (&other == this) {
        return;
    }
    mValue.clear();
    mValue.insert(other.mValue.begin(), other.mValue.end());
}

// ---- AnyAny ------------------------------------------------------------------------------

int32_t AnyAny::Compare(const cIYXAny& other) const
{
    const cIYXAny* const theirs = static_cast<const AnyAny&>(other).mValue;
    if (mValue == theirs) {
        return 0;
    }
    return std::less<const cIYXAny*>()(mValue, theirs) ? -1 : 1;
}

cIYXAny* AnyAny::Clone() const
{
    return new AnyAny(*this);
}

const char* AnyAny::GetTypeName() const
{
    return "AnyAny";
}
