#pragma once

// The command parser's exception and the check that throws it.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXExceptionBase.h"

#include <cstdarg>
#include <string>

namespace nYXCommandParser {

// Every failure of the command language is thrown as a cError with a message
// text. The interpreter adds the failing line and the location while the
// error travels outwards.
class cError : public cIYXExceptionBase {
public:
    // Marks the constructor that takes a finished message.
    enum eComposed { kComposed };

    // A printf-style message; at most kMaxFormattedLength characters of the
    // formatted text are kept.
    explicit cError(const char* format, ...) JB_PRINTF_FORMAT(2, 3);
    // A message that is already composed: kept unchanged, never read as a
    // format, whatever its length.
    cError(eComposed, const char* message);
    cError(eComposed, const std::string& message);

    const char* GetText() const override;

    // Formats into a buffer of this call's own, so errors may be built on
    // any thread.
    static std::string FormatMessage(const char* format, va_list arguments);

    static constexpr size_t kMaxFormattedLength = 2047;

private:
    std::string mText;
};

// Throws a cError with the formatted message when the value tests false
// (false, a null pointer, an empty smart pointer); does nothing otherwise.
template <class tValue>
void Verify(const tValue& value, const char* format, ...) JB_PRINTF_FORMAT(2, 3);

template <class tValue>
void Verify(const tValue& value, const char* format, ...)
{
    if (value) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::string message = cError::FormatMessage(format, arguments);
    va_end(arguments);
    throw cError(cError::kComposed, message);
}

} // namespace nYXCommandParser
