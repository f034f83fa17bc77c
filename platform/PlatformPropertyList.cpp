#include "platform/PlatformPropertyList.h"

#include "platform/PlatformText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nPlatform {

namespace {

// Nesting deeper than this is refused, so a hostile file cannot exhaust the
// stack of the recursive writer and comparer.
const size_t kMaxDepth = 256;

const char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::string& bytes)
{
    std::string text;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                               static_cast<uint8_t>(bytes[i + 2]);
        text += kBase64Digits[group >> 18];
        text += kBase64Digits[(group >> 12) & 63];
        text += kBase64Digits[(group >> 6) & 63];
        text += kBase64Digits[group & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (left == 2)
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        text += kBase64Digits[group >> 18];
        text += kBase64Digits[(group >> 12) & 63];
        text += left == 2 ? kBase64Digits[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool DecodeBase64(const std::string& text, std::string& bytes)
{
    bytes.clear();
    uint32_t group = 0;
    int digits = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const char* found = std::strchr(kBase64Digits, c);
        if (c == '\0' || !found || padding > 0)
            return false;
        group = (group << 6) | static_cast<uint32_t>(found - kBase64Digits);
        if (++digits == 4) {
            bytes += static_cast<char>(group >> 16);
            bytes += static_cast<char>((group >> 8) & 0xFF);
            bytes += static_cast<char>(group & 0xFF);
            group = 0;
            digits = 0;
        }
    }
    if (digits == 1 || padding > 2)
        return false;
    if (digits == 2) {
        bytes += static_cast<char>(group >> 4);
    } else if (digits == 3) {
        bytes += static_cast<char>(group >> 10);
        bytes += static_cast<char>((group >> 2) & 0xFF);
    }
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool ParseInteger(const std::string& raw, int64_t& value)
{
    std::string text = Trimmed(raw);
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ParseReal(const std::string& raw, double& value)
{
    std::string text = Trimmed(raw);
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Builds the tree while expat walks the document.
class Reader {
public:
    PropertyPtr Parse(const std::string& xml)
    {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        if (!parser)
            return nullptr;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Reader::OnStart, &Reader::OnEnd);
        XML_SetCharacterDataHandler(parser, &Reader::OnText);
        const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        if (!parsed || mFailed || !mSeenPlist || !mOpen.empty())
            return nullptr;
        return mRoot;
    }

private:
    // An element being read: containers collect their children here.
    struct Open {
        std::string name;
        PropertyValue::Array items;
        PropertyValue::Dictionary entries;
        std::string pendingKey;
        bool hasPendingKey = false;
        std::string text;
    };

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** /*attributes*/)
    {
        static_cast<Reader*>(self)->Start(name);
    }
    static void XMLCALL OnEnd(void* self, const XML_Char* name) { static_cast<Reader*>(self)->End(name); }
    static void XMLCALL OnText(void* self, const XML_Char* text, int length)
    {
        auto* reader = static_cast<Reader*>(self);
        if (!reader->mOpen.empty())
            reader->mOpen.back().text.append(text, static_cast<size_t>(length));
    }

    static bool IsKnown(const std::string& name)
    {
        static const char* const kNames[] = {"dict", "array", "key", "string", "data",
                                             "integer", "real", "true", "false"};
        for (const char* known : kNames) {
            if (name == known)
                return true;
        }
        return false;
    }

    void Start(const std::string& name)
    {
        if (mFailed)
            return;
        if (name == "plist") {
            if (mSeenPlist || !mOpen.empty())
                mFailed = true;
            mSeenPlist = true;
            mInPlist = true;
            return;
        }
        if (!mInPlist || !IsKnown(name) || mOpen.size() >= kMaxDepth) {
            mFailed = true;
            return;
        }
        if (!mOpen.empty()) {
            const std::string& parent = mOpen.back().name;
            if (parent != "dict" && parent != "array") {
                mFailed = true;
                return;
            }
            // A dictionary alternates keys and values; keys appear nowhere else.
            const bool expectKey = parent == "dict" && !mOpen.back().hasPendingKey;
            if (expectKey != (name == "key")) {
                mFailed = true;
                return;
            }
        } else if (mRoot || name == "key") {
            mFailed = true;
            return;
        }
        mOpen.push_back(Open{name, {}, {}, {}, false, {}});
    }

    void End(const std::string& name)
    {
        if (mFailed)
            return;
        if (name == "plist") {
            mInPlist = false;
            return;
        }
        Open element = std::move(mOpen.back());
        mOpen.pop_back();
        if (name == "key") {
            mOpen.back().pendingKey = element.text;
            mOpen.back().hasPendingKey = true;
            return;
        }
        PropertyPtr value = MakeValue(element);
        if (!value) {
            mFailed = true;
            return;
        }
        if (mOpen.empty()) {
            mRoot = value;
        } else if (mOpen.back().name == "array") {
            mOpen.back().items.push_back(value);
        } else {
            Open& dict = mOpen.back();
            // The first of two equal keys wins.
            dict.entries.emplace(dict.pendingKey, value);
            dict.hasPendingKey = false;
        }
    }

    static PropertyPtr MakeValue(Open& element)
    {
        const std::string& name = element.name;
        if (name == "dict")
            return element.hasPendingKey ? nullptr : PropertyValue::MakeDictionary(std::move(element.entries));
        if (name == "array")
            return PropertyValue::MakeArray(std::move(element.items));
        if (name == "string")
            return PropertyValue::MakeString(element.text);
        if (name == "true")
            return PropertyValue::MakeBoolean(true);
        if (name == "false")
            return PropertyValue::MakeBoolean(false);
        if (name == "integer") {
            int64_t value = 0;
            return ParseInteger(element.text, value) ? PropertyValue::MakeInteger(value) : nullptr;
        }
        if (name == "real") {
            double value = 0.0;
            return ParseReal(element.text, value) ? PropertyValue::MakeReal(value) : nullptr;
        }
        if (name == "data") {
            std::string bytes;
            return DecodeBase64(element.text, bytes) ? PropertyValue::MakeData(std::move(bytes)) : nullptr;
        }
        return nullptr;
    }

    std::vector<Open> mOpen;
    PropertyPtr mRoot;
    bool mSeenPlist = false;
    bool mInPlist = false;
    bool mFailed = false;
};

// XML 1.0 cannot carry most control characters, not even as references, and
// expat refuses text that is not UTF-8: such text cannot be written.
bool IsWritableText(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return false;
    }
    return IsValidUTF8(text.data(), text.size());
}

void AppendEscaped(const std::string& text, std::string& out)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c; break;
        }
    }
}

bool WriteValue(const PropertyValue& value, int depth, std::string& out)
{
    if (depth > static_cast<int>(kMaxDepth))
        return false;
    const std::string indent(static_cast<size_t>(depth), '\t');
    out += indent;
    switch (value.GetKind()) {
    case PropertyValue::Kind::kBoolean:
        out += value.BooleanValue() ? "<true/>\n" : "<false/>\n";
        break;
    case PropertyValue::Kind::kInteger:
        out += "<integer>" + std::to_string(value.IntegerValue()) + "</integer>\n";
        break;
    case PropertyValue::Kind::kReal: {
        char digits[64];
        const auto result = std::to_chars(digits, digits + sizeof(digits), value.RealValue());
        out += "<real>" + std::string(digits, result.ptr) + "</real>\n";
        break;
    }
    case PropertyValue::Kind::kString:
        if (!IsWritableText(value.Text()))
            return false;
        out += "<string>";
        AppendEscaped(value.Text(), out);
        out += "</string>\n";
        break;
    case PropertyValue::Kind::kData:
        out += "<data>" + EncodeBase64(value.Text()) + "</data>\n";
        break;
    case PropertyValue::Kind::kArray:
        if (value.Items().empty()) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const PropertyPtr& item : value.Items()) {
            if (!WriteValue(*item, depth + 1, out))
                return false;
        }
        out += indent + "</array>\n";
        break;
    case PropertyValue::Kind::kDictionary:
        if (value.Entries().empty()) {
            out += "<dict/>\n";
            break;
        }
        out += "<dict>\n";
        for (const auto& entry : value.Entries()) {
            if (!IsWritableText(entry.first))
                return false;
            out += indent + "\t<key>";
            AppendEscaped(entry.first, out);
            out += "</key>\n";
            if (!WriteValue(*entry.second, depth + 1, out))
                return false;
        }
        out += indent + "</dict>\n";
        break;
    }
    return true;
}

} // namespace

PropertyPtr PropertyValue::MakeBoolean(bool value)
{
    auto made = std::make_shared<PropertyValue>(Kind::kBoolean);
    made->mBoolean = value;
    return made;
}

PropertyPtr PropertyValue::MakeInteger(int64_t value)
{
    auto made = std::make_shared<PropertyValue>(Kind::kInteger);
    made->mInteger = value;
    return made;
}

PropertyPtr PropertyValue::MakeReal(double value)
{
    auto made = std::make_shared<PropertyValue>(Kind::kReal);
    made->mReal = value;
    return made;
}

PropertyPtr PropertyValue::MakeString(std::string text)
{
    auto made = std::make_shared<PropertyValue>(Kind::kString);
    made->mText = std::move(text);
    return made;
}

PropertyPtr PropertyValue::MakeData(std::string bytes)
{
    auto made = std::make_shared<PropertyValue>(Kind::kData);
    made->mText = std::move(bytes);
    return made;
}

PropertyPtr PropertyValue::MakeArray(Array items)
{
    auto made = std::make_shared<PropertyValue>(Kind::kArray);
    made->mItems = std::move(items);
    return made;
}

PropertyPtr PropertyValue::MakeDictionary(Dictionary entries)
{
    auto made = std::make_shared<PropertyValue>(Kind::kDictionary);
    made->mEntries = std::move(entries);
    return made;
}

PropertyPtr PropertyValue::Find(const std::string& key) const
{
    const auto found = mEntries.find(key);
    return found == mEntries.end() ? nullptr : found->second;
}

bool PropertyValue::Equals(const PropertyValue& other) const
{
    if (mKind != other.mKind)
        return false;
    switch (mKind) {
    case Kind::kBoolean: return mBoolean == other.mBoolean;
    case Kind::kInteger: return mInteger == other.mInteger;
    case Kind::kReal: return mReal == other.mReal;
    case Kind::kString:
    case Kind::kData: return mText == other.mText;
    case Kind::kArray:
        if (mItems.size() != other.mItems.size())
            return false;
        for (size_t i = 0; i < mItems.size(); ++i) {
            if (!mItems[i]->Equals(*other.mItems[i]))
                return false;
        }
        return true;
    case Kind::kDictionary:
        if (mEntries.size() != other.mEntries.size())
            return false;
        for (auto a = mEntries.begin(), b = other.mEntries.begin(); a != mEntries.end(); ++a, ++b) {
            if (a->first != b->first || !a->second->Equals(*b->second))
                return false;
        }
        return true;
    }
    return false;
}

PropertyPtr ParsePropertyList(const std::string& xml)
{
    Reader reader;
    return reader.Parse(xml);
}

bool WritePropertyList(const PropertyValue& root, std::string& xml)
{
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!WriteValue(root, 0, xml)) {
        xml.clear();
        return false;
    }
    xml += "</plist>\n";
    return true;
}

PropertyPtr ReadPropertyListFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad())
        return nullptr;
    return ParsePropertyList(contents.str());
}

bool MakeFolderPath(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteFileSafely(const std::string& path, const std::string& contents)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (!MakeFolderPath(folder))
        return false;
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    bool written = true;
    size_t offset = 0;
    while (written && offset < contents.size()) {
        const ssize_t count = write(descriptor, contents.data() + offset, contents.size() - offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            written = false;
        else
            offset += static_cast<size_t>(count);
    }
    // mkstemp makes the file private; preferences are the user's own anyway.
    written = written && fchmod(descriptor, 0600) == 0 && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    return true;
}

} // namespace nPlatform
