#include "YXFrame/Script/YXCommandParser/YXCommandParserFormatNumbers.h"

#include "YXFrame/Dranny/Base/JBNumber.h"

#include <cstring>

namespace nYXCommandParser {

bool FormatNumbers(char* buffer, int32_t size, const char* format, const double* values, size_t valueCount)
{
    if (!buffer || size <= 0) {
        return false;
    }
    if (!format) {
        format = "";
    }
    int32_t written = 0;
    size_t used = 0;
    const char* cursor = format;
    while (*cursor != '\0') {
        if (*cursor == '%' && used < valueCount) {
            if (!JBFormatDoubleG(values[used++], buffer + written, size - written, 6)) {
                return false;
            }
            written += static_cast<int32_t>(std::strlen(buffer + written));
            // The "%" and the conversion letter after it, unless the "%" ends
            // the template.
            cursor += (cursor[1] != '\0') ? 2 : 1;
            continue;
        }
        // Room is needed for this character and, later, the terminator.
        if (written + 1 >= size) {
            buffer[written] = '\0';
            return false;
        }
        buffer[written++] = *cursor++;
    }
    buffer[written] = '\0';
    return true;
}

} // namespace nYXCommandParser
