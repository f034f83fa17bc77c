#pragma once

// Property lists: trees of booleans, integers, reals, strings, byte data,
// arrays and dictionaries, stored as XML. The preferences, the application's
// information file and its localized string tables all use this one form.
//
// The XML form: a <plist> element holding one value; <true/>, <false/>,
// <integer>, <real>, <string>, <data> (base64), <array> of values and <dict>
// of <key> and value pairs.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nPlatform {

class PropertyValue;
// Values are immutable once made and shared freely between trees.
using PropertyPtr = std::shared_ptr<const PropertyValue>;

class PropertyValue {
public:
    enum class Kind { kBoolean, kInteger, kReal, kString, kData, kArray, kDictionary };
    using Array = std::vector<PropertyPtr>;
    using Dictionary = std::map<std::string, PropertyPtr>;

    static PropertyPtr MakeBoolean(bool value);
    static PropertyPtr MakeInteger(int64_t value);
    static PropertyPtr MakeReal(double value);
    // Strings hold UTF-8 text.
    static PropertyPtr MakeString(std::string text);
    static PropertyPtr MakeData(std::string bytes);
    static PropertyPtr MakeArray(Array items);
    static PropertyPtr MakeDictionary(Dictionary entries);

    Kind GetKind() const { return mKind; }
    bool Is(Kind kind) const { return mKind == kind; }

    bool BooleanValue() const { return mBoolean; }
    int64_t IntegerValue() const { return mInteger; }
    double RealValue() const { return mReal; }
    // The text of a string, the bytes of data.
    const std::string& Text() const { return mText; }
    const Array& Items() const { return mItems; }
    const Dictionary& Entries() const { return mEntries; }
    // The entry of a dictionary under key, or null.
    PropertyPtr Find(const std::string& key) const;

    bool Equals(const PropertyValue& other) const;

    explicit PropertyValue(Kind kind) : mKind(kind) {}

private:
    Kind mKind;
    bool mBoolean = false;
    int64_t mInteger = 0;
    double mReal = 0.0;
    std::string mText;
    Array mItems;
    Dictionary mEntries;
};

// Reads the XML form; null when the text is not a property list.
PropertyPtr ParsePropertyList(const std::string& xml);

// Writes the XML form of a value. False when a string or key holds text the
// XML form cannot carry (control characters other than tab, line feed and
// carriage return, or bytes that are not UTF-8).
bool WritePropertyList(const PropertyValue& root, std::string& xml);

// Reads a property-list file; null when it is missing or not a property list.
PropertyPtr ReadPropertyListFile(const std::string& path);

// Rewrites a file without ever leaving it half-written: the contents go to a
// temporary file in the same folder, which is flushed to the disk and then
// renamed over the old file. Missing folders on the way are created. On
// failure the old file is left as it was and the result is false.
bool WriteFileSafely(const std::string& path, const std::string& contents);

// Creates a folder and every missing folder above it; true when it exists
// afterwards.
bool MakeFolderPath(const std::string& path, unsigned mode = 0700);

} // namespace nPlatform
