#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"

#include <cstdio>

namespace nYXCommandParser {

cError::cError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    mText = FormatMessage(format, arguments);
    va_end(arguments);
}

cError::cError(eComposed, const char* message) : mText(message ? message : "") {}

cError::cError(eComposed, const std::string& message) : mText(message) {}

const char* cError::GetText() const
{
    return mText.c_str();
}

std::string cError::FormatMessage(const char* format, va_list arguments)
{
    char buffer[kMaxFormattedLength + 1];
    const int written = std::vsnprintf(buffer, sizeof buffer, format ? format : "", arguments);
    if (written < 0) {
        return std::string();
    }
    return std::string(buffer);
}

} // namespace nYXCommandParser
