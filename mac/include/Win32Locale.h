#pragma once

// Language, code page and locale calls, conversions between multibyte text
// and wide strings, and the wide-string helpers of the file calls. Wide
// characters are 32-bit units, each holding one UTF-16 code unit.

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Errors.h"
#include "mac/include/Win32Types.h"

#include <cstddef>

typedef WORD LANGID;
typedef DWORD LCID;
typedef DWORD LCTYPE;
typedef HANDLE HKL;

// ---- Code pages ----------------------------------------------------------------

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

// ---- Locales -------------------------------------------------------------------

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

#define LOCALE_ILANGUAGE 0x0001
#define LOCALE_IMEASURE 0x000D
#define LOCALE_SDECIMAL 0x000E
#define LOCALE_STHOUSAND 0x000F
#define LOCALE_SGROUPING 0x0010
#define LOCALE_IDIGITS 0x0011
#define LOCALE_ILZERO 0x0012
#define LOCALE_SCURRENCY 0x0014
#define LOCALE_SMONDECIMALSEP 0x0016
#define LOCALE_SMONTHOUSANDSEP 0x0017
#define LOCALE_SMONGROUPING 0x0018
#define LOCALE_ICURRDIGITS 0x0019
#define LOCALE_ICURRENCY 0x001B
#define LOCALE_INEGCURR 0x001C
#define LOCALE_SDATE 0x001D
#define LOCALE_STIME 0x001E
#define LOCALE_SSHORTDATE 0x001F
#define LOCALE_SLONGDATE 0x0020
#define LOCALE_S1159 0x0028
#define LOCALE_S2359 0x0029
#define LOCALE_SDAYNAME1 0x002A
#define LOCALE_SABBREVDAYNAME1 0x0031
#define LOCALE_SMONTHNAME1 0x0038
#define LOCALE_SABBREVMONTHNAME1 0x0044
#define LOCALE_SNEGATIVESIGN 0x0051
#define LOCALE_STIMEFORMAT 0x1003
#define LOCALE_IDEFAULTANSICODEPAGE 0x1004
#define LOCALE_INEGNUMBER 0x1010

// ---- String comparison -----------------------------------------------------------

#define NORM_IGNORECASE 0x00000001
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// ---- Formatting flags -------------------------------------------------------------

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

typedef struct _numberfmtA {
    UINT NumDigits;
    UINT LeadingZero;
    UINT Grouping;
    LPSTR lpDecimalSep;
    LPSTR lpThousandSep;
    UINT NegativeOrder;
} NUMBERFMTA;

typedef struct _currencyfmtA {
    UINT NumDigits;
    UINT LeadingZero;
    UINT Grouping;
    LPSTR lpDecimalSep;
    LPSTR lpThousandSep;
    UINT NegativeOrder;
    UINT PositiveOrder;
    LPSTR lpCurrencySymbol;
} CURRENCYFMTA;

// ---- Language and code page ----------------------------------------------------------

// By the game's interface language: English 0x0409, German 0x0407, French
// 0x040C, Japanese 0x0011, Italian 0x0410, Spanish 0x040A.
LANGID GetUserDefaultLangID();
// English 1033, German 1031, French 1036, Japanese 1041, Italian 1040,
// Spanish 1034; 1024 for any other language.
LCID GetUserDefaultLCID();
HKL GetKeyboardLayout(DWORD thread);
// The Windows code page of the host's text: UTF-8 (65001) on this platform.
UINT GetACP();

// The Windows code page that stands for a Mac code page (10000 Roman to
// 1252, ...); any other value passes through unchanged.
UINT WindowsCodePageFromMac(UINT codePage);

// Compares two strings byte by byte (after lower-casing when flags is
// exactly NORM_IGNORECASE). A negative length means "up to the terminator";
// otherwise exactly that many bytes are compared. Answers CSTR_LESS_THAN,
// CSTR_EQUAL or CSTR_GREATER_THAN; 0 with ERROR_INVALID_PARAMETER for a null
// string.
int CompareStringA(LCID locale, DWORD flags, LPCSTR first, int firstLength, LPCSTR second, int secondLength);

// The locale information of the default locales (LOCALE_USER_DEFAULT and
// LOCALE_SYSTEM_DEFAULT only). Copies up to size bytes of the text and
// returns the smaller of size and the text's length plus one; 0 for any
// other locale, an unknown type, or a size of 0.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);

// ---- Conversions -------------------------------------------------------------------------

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text, int textLength,
                        LPCSTR defaultChar, LPBOOL usedDefault);

// A wide string encoded into the code page, with its terminator. needed
// receives the encoded length plus one. paramErr for a null string or a null
// buffer with a non-zero size, memFullErr when memory runs out,
// kTextConversionErr when the text cannot be encoded, kBufferTooSmallErr when
// it does not fit.
OSStatus WideToEncodedText(char* buffer, const WCHAR* wide, UINT bufferSize, UINT* needed, UINT codePage);

// Text of the code page as a wide string with a zero unit after it. The size
// is in bytes; needed first receives the largest size the text can take
// (4 bytes per byte of text, plus 4), then, on success, the size used. A null
// buffer only measures. paramErr for a null text or a null buffer with a
// non-zero size, kBufferTooSmallErr for a buffer below the largest size,
// kTextConversionErr when the text cannot be decoded.
OSStatus EncodedTextToWide(WCHAR* buffer, const char* text, UINT bufferSize, UINT* needed, UINT codePage);

// The host's 8-bit text (UTF-8 here) as a wide string with a zero unit;
// false when it cannot be decoded or does not fit in capacity units.
bool PlatformTextToWide(const char* text, WCHAR* wide, size_t capacity);

// UTF-16 units widened to 32 bits, terminator included; false when they do
// not fit in capacity units.
bool UTF16ToWide(const uint16_t* units, WCHAR* wide, size_t capacity);

// A wide string as UTF-8 in a 1024-byte buffer of the calling thread,
// terminator included; null when the text cannot be converted or does not
// fit. The result stays valid until the thread's next call.
const char* WideToUTF8(const WCHAR* wide);

// ---- Formatting ------------------------------------------------------------------------------

int GetNumberFormatA(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMTA* format, LPSTR number, int size);
int GetCurrencyFormatA(LCID locale, DWORD flags, LPCSTR value, const CURRENCYFMTA* format, LPSTR currency,
                       int size);
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR text, int size);
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR text, int size);
