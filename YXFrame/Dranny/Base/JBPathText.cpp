// Text operations of cJBFile on Windows-style paths. Apart from reading the
// current directory they never touch the file system.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBTextInternal.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Split parts are cut to this many bytes (their buffers hold one more).
constexpr size_t kMaxPartLength = 255;
// The longest text the resolver produces; it works in a buffer one larger.
constexpr size_t kMaxResolvedLength = 520;
// A component this long or longer is refused by SplitComponents.
constexpr size_t kMaxComponentLength = 255;

using nJBText::AsciiLower;
using nJBText::IsPathSeparator;

// Where the parts of a path lie: the directory is [0, directoryEnd), the
// name [directoryEnd, nameEnd) and the extension [nameEnd, end).
struct sPathParts {
    size_t directoryEnd = 0;
    size_t nameEnd = 0;
};

sPathParts LocateParts(std::string_view path)
{
    sPathParts parts;
    size_t lastDot = std::string_view::npos;
    for (size_t index = 0; index < path.size(); ++index) {
        if (IsPathSeparator(path[index])) {
            parts.directoryEnd = index + 1;
        } else if (path[index] == '.') {
            lastDot = index;
        }
    }
    // A dot inside the directory part does not start an extension.
    const bool hasExtension = lastDot != std::string_view::npos && lastDot >= parts.directoryEnd;
    parts.nameEnd = hasExtension ? lastDot : path.size();
    return parts;
}

std::string_view Cut(std::string_view part)
{
    return part.substr(0, std::min(part.size(), kMaxPartLength));
}

void StorePart(std::string_view part, char* out)
{
    if (!out) {
        return;
    }
    const std::string_view cut = Cut(part);
    if (!cut.empty()) {
        std::memcpy(out, cut.data(), cut.size());
    }
    out[cut.size()] = '\0';
}

void StorePart(std::string_view part, cJBString* out)
{
    if (!out) {
        return;
    }
    const std::string_view cut = Cut(part);
    out->FromChar(cut.data(), static_cast<uint32_t>(cut.size()));
}

std::string_view View(const cIYXString& text)
{
    return std::string_view(text.Data(), text.Strlen());
}

void Assign(cIYXString& out, std::string_view text)
{
    out.FromChar(text.data(), static_cast<uint32_t>(text.size()));
}

// After a "." or ".." segment has been written at the end of out, removes it
// (and for ".." the segment before it), leaving out ending just after the
// separator that stays. dropped says whether anything was removed. False when
// ".." would climb out of a drive root ("C:\..").
bool DropDotSegment(std::string& out, bool& dropped)
{
    dropped = false;
    const size_t length = out.size();
    if (length >= 2 && out[length - 1] == '.' && IsPathSeparator(out[length - 2])) {
        out.resize(length - 1);
        dropped = true;
        return true;
    }
    if (length < 3 || out[length - 1] != '.' || out[length - 2] != '.' ||
        !IsPathSeparator(out[length - 3])) {
        return true;
    }
    const size_t separator = length - 3;
    if (separator > 0 && out[separator - 1] == ':') {
        return false;
    }
    size_t previous = separator;
    while (previous > 0 && !IsPathSeparator(out[previous - 1])) {
        --previous;
    }
    if (previous > 0) {
        // Keep the separator in front of the segment that goes.
        out.resize(previous);
    } else if (separator == 0) {
        // A climb above the root of the text ends at that root.
        out.resize(1);
    } else {
        // The first segment of a relative text goes, with nothing before it.
        out.clear();
    }
    dropped = true;
    return true;
}

// Joins base and relative, then removes the "." and ".." segments.
bool ResolveAgainstBase(std::string_view base, std::string_view relative, std::string& result)
{
    std::string text(base);
    if (!text.empty() && !IsPathSeparator(text.back())) {
        text.push_back('\\');
    }
    if (text.size() + relative.size() > kMaxResolvedLength) {
        return false;
    }
    text.append(relative);
    const bool trailing = !text.empty() && IsPathSeparator(text.back());

    std::string out;
    out.reserve(text.size());
    for (size_t read = 0; read <= text.size(); ++read) {
        const bool atEnd = read == text.size();
        if (atEnd || IsPathSeparator(text[read])) {
            bool dropped = false;
            if (!DropDotSegment(out, dropped)) {
                return false;
            }
            if (atEnd) {
                break;
            }
            if (dropped) {
                // The separator kept in front of the dropped segment stands in
                // for this one.
                continue;
            }
        }
        out.push_back(text[read]);
    }

    // A final separator goes, except the one after a drive's ":" and a lone
    // root, which would otherwise leave nothing.
    if (out.size() > 1 && IsPathSeparator(out.back()) && out[out.size() - 2] != ':') {
        out.pop_back();
    }
    if (trailing && !out.empty() && !IsPathSeparator(out.back())) {
        out.push_back('\\');
    }
    result = out;
    return true;
}

} // namespace

// ---- Splitting and composing ----------------------------------------------------

void cJBFile::SplitPath(const char* path, char* drive, char* directory, char* name,
                        char* extension)
{
    const std::string_view text = path ? std::string_view(path) : std::string_view();
    const sPathParts parts = LocateParts(text);
    StorePart(std::string_view(), drive);
    StorePart(text.substr(0, parts.directoryEnd), directory);
    StorePart(text.substr(parts.directoryEnd, parts.nameEnd - parts.directoryEnd), name);
    StorePart(text.substr(parts.nameEnd), extension);
}

void cJBFile::SplitPath(const cJBString& path, cJBString* drive, cJBString* directory,
                        cJBString* name, cJBString* extension)
{
    const std::string_view text = View(path);
    const sPathParts parts = LocateParts(text);
    StorePart(std::string_view(), drive);
    StorePart(text.substr(0, parts.directoryEnd), directory);
    StorePart(text.substr(parts.directoryEnd, parts.nameEnd - parts.directoryEnd), name);
    StorePart(text.substr(parts.nameEnd), extension);
}

void cJBFile::MakePath(cJBString& out, const cJBString* /*drive*/, const cJBString* directory,
                       const cJBString* name, const cJBString* extension)
{
    std::string text;
    if (directory && !directory->IsEmpty()) {
        text.append(View(*directory));
        if (!IsPathSeparator(text.back())) {
            text.push_back('\\');
        }
    }
    if (name) {
        text.append(View(*name));
    }
    if (extension && !extension->IsEmpty()) {
        if (extension->Data()[0] != '.') {
            text.push_back('.');
        }
        text.append(View(*extension));
    }
    Assign(out, text);
}

bool cJBFile::GetDrive(const cIYXString& /*path*/, cIYXString& out)
{
    out.FromChar("");
    return false;
}

bool cJBFile::GetVolumeName(const cIYXString& /*path*/, cJBString& /*out*/)
{
    // Only a drive names a volume, and no path has a drive part here.
    return false;
}

bool cJBFile::GetFileName(const cIYXString& path, cIYXString& out, bool withExtension)
{
    const std::string_view text = View(path);
    const sPathParts parts = LocateParts(text);
    std::string result(Cut(text.substr(parts.directoryEnd, parts.nameEnd - parts.directoryEnd)));
    if (withExtension) {
        result.append(Cut(text.substr(parts.nameEnd)));
    }
    Assign(out, result);
    return !result.empty();
}

bool cJBFile::GetExtension(const cIYXString& path, cIYXString& out)
{
    const std::string_view text = View(path);
    const std::string_view extension = Cut(text.substr(LocateParts(text).nameEnd));
    Assign(out, extension);
    return !extension.empty();
}

bool cJBFile::GetDirectory(const cIYXString& path, cIYXString& out)
{
    const std::string_view text = View(path);
    const std::string_view directory = Cut(text.substr(0, LocateParts(text).directoryEnd));
    Assign(out, directory);
    return !directory.empty();
}

// ---- Normalising and resolving ---------------------------------------------------

void cJBFile::NormalizeDirectoryPath(cJBString& path, char separator)
{
    std::string text(View(path));
    for (char& character : text) {
        if (IsPathSeparator(character)) {
            character = separator;
        }
    }
    if (text.empty() || !IsPathSeparator(text.back())) {
        text.push_back(separator);
    }
    Assign(path, text);
}

bool cJBFile::IsFullPath(const char* path)
{
    if (!path || !IsPathSeparator(path[0])) {
        return false;
    }
    return !std::strstr(path, "\\.") && !std::strstr(path, "/.");
}

bool cJBFile::IsFullPath(const cJBString& path)
{
    const std::string_view text = View(path);
    if (text.empty() || !IsPathSeparator(text[0])) {
        return false;
    }
    return text.find("\\.") == std::string_view::npos && text.find("/.") == std::string_view::npos;
}

bool cJBFile::MakeFullPath(cJBString& out, const cJBString& path, const cJBString* base)
{
    if (IsFullPath(path)) {
        out = path;
        return true;
    }
    const std::string_view relative = View(path);
    std::string result;
    if (base) {
        if (!ResolveAgainstBase(View(*base), relative, result)) {
            return false;
        }
    } else if (!relative.empty() && IsPathSeparator(relative[0])) {
        if (!ResolveAgainstBase("\\", relative.substr(1), result)) {
            return false;
        }
    } else {
        char buffer[kMaxResolvedLength + 1];
        if (!getcwd(buffer, sizeof buffer)) {
            return false;
        }
        cJBString current(buffer);
        NormalizeDirectoryPath(current, '\\');
        if (!ResolveAgainstBase(View(current), relative, result)) {
            return false;
        }
    }
    Assign(out, result);
    return true;
}

// ---- Prefixes, components and names ------------------------------------------------

bool cJBFile::IsPathPrefix(const char* prefix, const char* path)
{
    if (!prefix || !prefix[0]) {
        return true;
    }
    if (!path) {
        return false;
    }
    size_t index = 0;
    for (; prefix[index]; ++index) {
        const char wanted = prefix[index];
        const char found = path[index];
        if (!found) {
            return false;
        }
        const bool matches = IsPathSeparator(wanted) ? IsPathSeparator(found)
                                                     : AsciiLower(wanted) == AsciiLower(found);
        if (!matches) {
            return false;
        }
    }
    // \a\b names \a\b\c and \a\b itself, but not \a\bc.
    return IsPathSeparator(prefix[index - 1]) || !path[index] || IsPathSeparator(path[index]);
}

bool cJBFile::SplitComponents(const char* path, tComponent* entries, uint32_t& count)
{
    const uint32_t room = count;
    count = 0;
    const std::string_view text = path ? std::string_view(path) : std::string_view();
    if (text.empty() || room == 0 || !entries) {
        return false;
    }

    uint32_t filled = 0;
    size_t remaining = text.size();
    while (remaining > 0) {
        if (remaining == 1 && IsPathSeparator(text[0])) {
            break; // a leading separator is not a component
        }
        std::string entry;
        size_t start = 0;
        if (filled + 1 == room) {
            // The last free entry takes the whole beginning of the path.
            entry.assign(text.substr(0, remaining));
            if (!IsPathSeparator(entry.back())) {
                entry.push_back('\\');
            }
            if (entry.size() >= kComponentSize) {
                return false;
            }
        } else {
            size_t end = remaining;
            char separator = '\\';
            if (IsPathSeparator(text[end - 1])) {
                separator = text[end - 1];
                --end;
            }
            start = end;
            while (start > 0 && !IsPathSeparator(text[start - 1])) {
                --start;
            }
            const size_t length = end - start;
            if (length == 0 || length >= kMaxComponentLength) {
                return false;
            }
            entry.assign(text.substr(start, length));
            entry.push_back(separator);
        }
        std::memcpy(entries[filled], entry.c_str(), entry.size() + 1);
        ++filled;
        remaining = start;
    }
    count = filled;
    return true;
}

bool cJBFile::IsValidFileNameChar(char character)
{
    return !std::strchr("\"*/:<>?\\|", character) || character == '\0';
}

void cJBFile::SortNames(std::list<cJBString>& names)
{
    names.sort([](const cJBString& a, const cJBString& b) { return a.CompareTo(b, true) < 0; });
}
