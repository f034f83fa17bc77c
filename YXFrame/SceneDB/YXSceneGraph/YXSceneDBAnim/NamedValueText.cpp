#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/NamedValueText.h"

#include <cctype>
#include <cstring>

namespace nYXSceneDBAnim {

namespace {

// Whether the line [begin, end) starts with name followed by '=', without
// regard to case. A line shorter than that prefix does not.
bool NamedLineStarts(const char* begin, const char* end, const char* name, size_t nameLength)
{
    if (static_cast<size_t>(end - begin) < nameLength + 1) {
        return false;
    }
    for (size_t index = 0; index < nameLength; ++index) {
        if (std::tolower(static_cast<unsigned char>(begin[index])) !=
            std::tolower(static_cast<unsigned char>(name[index]))) {
            return false;
        }
    }
    return begin[nameLength] == '=';
}

void AppendLineFeedUnlessEnded(std::string& text)
{
    if (text.empty() || text.back() != '\n') {
        text.push_back('\n');
    }
}

} // namespace

std::string GetNamedValue(const char* text, const char* name)
{
    if (!text || !name) {
        return std::string();
    }
    const size_t nameLength = std::strlen(name);
    const char* line = text;
    while (*line) {
        const char* end = std::strchr(line, '\n');
        if (!end) {
            end = line + std::strlen(line);
        }
        if (NamedLineStarts(line, end, name, nameLength)) {
            return std::string(line + nameLength + 1, end);
        }
        line = *end ? end + 1 : end;
    }
    return std::string();
}

std::string SetNamedValue(const char* text, const char* name, const char* value, bool emptyGetsLineFeed)
{
    const char* const safeName = name ? name : "";
    const size_t nameLength = std::strlen(safeName);
    std::string result;
    bool found = false;
    const char* line = text ? text : "";
    while (*line) {
        const char* end = std::strchr(line, '\n');
        const bool ended = end != nullptr;
        if (!end) {
            end = line + std::strlen(line);
        }
        if (!NamedLineStarts(line, end, safeName, nameLength)) {
            result.append(line, end);
            if (ended) {
                result.push_back('\n');
            }
        } else if (value) {
            result.append(safeName).append("=").append(value);
            AppendLineFeedUnlessEnded(result);
            found = true;
        }
        line = ended ? end + 1 : end;
    }
    if (!found && value) {
        if (!result.empty() || emptyGetsLineFeed) {
            AppendLineFeedUnlessEnded(result);
        }
        result.append(safeName).append("=").append(value);
        AppendLineFeedUnlessEnded(result);
    }
    return result;
}

} // namespace nYXSceneDBAnim
