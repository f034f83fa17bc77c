#pragma once

// What the property-set targets check of a set and the set read back from
// what the writer wrote: the same keys, each with a value of the same type
// and equal value. Floats compare by their bits when the form keeps them
// exactly; the XML form cuts them to ten fraction digits, so there they only
// keep their type. Both forms store keys and strings as C strings, written
// up to their first zero byte, so a set holding such a byte comes back
// different once; what it comes back as must then come back exactly.

#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include "fuzz/FuzzSupport.h"

#include <cstring>

namespace nFuzz {

inline bool HoldsZeroByte(uint32_t)
{
    return false;
}

inline bool HoldsZeroByte(const ibasic_string& text)
{
    return text.find('\0') != ibasic_string::npos;
}

inline bool HoldsZeroByte(const cIYXAny& value)
{
    if (value.GetTypeID() == AnyString::kTypeID) {
        const AnyString& text = static_cast<const AnyString&>(value);
        return text.mValue && text.mValue->Strlen() != std::strlen(text.Text());
    }
    if (value.GetTypeID() == AnyStringSet::kTypeID) {
        for (const ibasic_string& member : static_cast<const AnyStringSet&>(value).mValue) {
            if (HoldsZeroByte(member)) {
                return true;
            }
        }
    }
    return false;
}

// Whether a key or a string of the set holds a zero byte.
template <class K>
bool HoldsZeroByte(cIYXPropertySetT<K>& set)
{
    typename K::tKey key{};
    cIYXAny* value = nullptr;
    for (bool more = set.GetFirstProperty(&key, &value); more; more = set.GetNextProperty(&key, &value)) {
        if (HoldsZeroByte(key) || HoldsZeroByte(*value)) {
            return true;
        }
    }
    return false;
}

template <class K>
void RequireSameProperties(cIYXPropertySetT<K>& first, cIYXPropertySetT<K>& second, bool exactFloats)
{
    Require(first.GetPropertyCount() == second.GetPropertyCount(), "a set read back holds as many properties");
    typename K::tKey key{};
    cIYXAny* value = nullptr;
    for (bool more = first.GetFirstProperty(&key, &value); more; more = first.GetNextProperty(&key, &value)) {
        const cIYXAny* const other = second.GetPropertyValue(key);
        Require(other != nullptr, "a set read back holds every key");
        Require(other->GetTypeID() == value->GetTypeID(), "a property read back keeps its type");
        bool same = true;
        switch (value->GetTypeID()) {
        case AnyFloat32::kTypeID:
            same = !exactFloats || std::memcmp(&static_cast<const AnyFloat32*>(value)->mValue,
                                               &static_cast<const AnyFloat32*>(other)->mValue, sizeof(float)) == 0;
            break;
        case AnyStringSet::kTypeID:
            // The string set's comparison is an equality test: 1 for equal.
            same = value->Compare(*other) == 1;
            break;
        default:
            same = value->Compare(*other) == 0;
            break;
        }
        Require(same, "a property read back keeps its value");
    }
}

} // namespace nFuzz
