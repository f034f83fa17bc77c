#pragma once

// Small services of the application shell that the start-up code, the
// dialogs and the Win32 layer share: alerts built from localized message
// keys, the string tables, typed preferences, the game name, the
// millisecond clock and the calendar time, opening URLs, text conversion and
// counted wide strings.

#include "mac/include/Win32Types.h"
#include "mac/include/Win32UserTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// ---- Status codes ------------------------------------------------------------

// Shell functions answer status codes: 0 for success, negative for failure.
typedef int32_t OSStatus;

#define noErr 0
#define ioErr (-36)
#define eofErr (-39)
#define fnfErr (-43)
#define dupFNErr (-48)
#define paramErr (-50)
#define memFullErr (-108)
#define userCanceledErr (-128)
// The operation's platform service is missing or failed.
#define kServiceFailedErr (-4960)
// Text that cannot be made or encoded.
#define kTextConversionErr (-8757)
// The desktop refused to open a document or address.
#define kLaunchFailedErr (-10810)
// An output buffer is too small for the result.
#define kBufferTooSmallErr (-25340)

// ---- Alerts ------------------------------------------------------------------

// Shows a stop alert built from the localized strings "<key>_err" (message)
// and "<key>_explain" (explanation), each used as a printf format with the
// arguments, then ends the process with status 0.
[[noreturn]] void FatalAlert(const char* key, ...);

// The same with a caution alert; returns when the player has answered.
void CautionAlert(const char* key, ...);

// The display, the mouse and the cursor step aside while an alert is up. The
// code that owns them registers itself here; the shell calls BeforeAlert
// before showing an alert and AfterAlert once it is answered.
class AlertModalHooks {
public:
    virtual void BeforeAlert() = 0;
    virtual void AfterAlert() = 0;

protected:
    ~AlertModalHooks() = default;
};
void SetAlertModalHooks(AlertModalHooks* hooks);

// ---- Localized strings and the game name ---------------------------------------

// Adds a string table at the front of the list that lookups search in order.
void AddStringTable(const char* name);
// Removes the first table of that name.
void RemoveStringTable(const char* name);

// The text of key from the first table in the list that has it; empty when
// none does.
std::string CopyLocalizedString(const char* key);

// The text of key as a C string of at most size - 1 bytes (cut between
// characters) and a terminator; empty when the key is missing.
void GetLocalizedCString(const char* key, char* buffer, size_t size);

// The marker that stands for the game's name in localized texts, window
// titles and menu items.
#define kGameNameMarker "<<<kGameName>>>"

// Replaces every marker in text with the game's name.
void ReplaceGameName(std::string& text);

// The game's name: the information file's "CFBundleDisplayName", else its
// "CFBundleName", else "Quillmoor". Read once and kept.
const char* GetGameNameUTF8();

enum {
    kInterfaceLanguageEnglish = 1,
    kInterfaceLanguageGerman = 2,
    kInterfaceLanguageFrench = 3,
    kInterfaceLanguageJapanese = 4,
    kInterfaceLanguageItalian = 5,
    kInterfaceLanguageSpanish = 6,
};

// The interface language from the localized string "LANGUAGE"; English for
// anything unknown. Read once and kept.
int GetInterfaceLanguage();

// ---- Preferences of the running application -------------------------------------

// Readers never fail: a missing key, or one whose value is not of a usable
// type, yields the default.
bool PrefGetBool(const char* key, bool defaultValue);
// The stored integer cut to 16 bits.
int16_t PrefGetShort(const char* key, int16_t defaultValue);
int32_t PrefGetInt(const char* key, int32_t defaultValue);

void PrefSetBool(const char* key, bool value);
void PrefSetShort(const char* key, int16_t value);
void PrefSetInt(const char* key, int32_t value);

// Writes the preferences file now; false when it could not be written.
bool PrefSynchronize();

// ---- Clocks ------------------------------------------------------------------------

// Milliseconds since the process started, on the monotonic clock. 64-bit, so
// deadlines computed from it never wrap.
uint64_t GetTickCountMs();

// The host's raw clock (microseconds since the process started); stored in
// ticks when that is given, and returned.
uint64_t ReadHostClock(uint64_t* ticks);

// The calendar time, local and universal; milliseconds are 0.
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

// ---- Other services ------------------------------------------------------------------

// Opens a URL in the desktop's default application: 0 on success, paramErr
// when the text is not a URL, else the launch's failure status.
OSStatus OpenURL(const char* text);

// Converts a C string between code pages into destination (at most size
// bytes, terminator included). True at once when both are the same buffer
// and code page; false when the text cannot be converted or does not fit.
bool ConvertCString(const char* source, char* destination, size_t size, UINT fromCodePage, UINT toCodePage);

// The last byte of text that is one of the bytes of set, or null.
const char* FindLastOf(const char* text, const char* set);

// A counted wide string: a 32-bit byte count, the characters, then a zero
// character; the string is the address of the first character.
typedef WCHAR* BSTR;
// Allocates a counted string of count characters copied from text (zeros
// when text is null); null when memory runs out.
BSTR SysAllocStringLen(const WCHAR* text, UINT count);
// The same with the length of a zero-terminated text; null for null.
BSTR SysAllocString(const WCHAR* text);

// Moves a point that lies outside the rectangle onto its nearest edge;
// returns whether it moved.
bool ClampPointToRect(LONG left, LONG top, LONG width, LONG height, POINT* point);

// The name of the shader being compiled, for the compilers' messages.
void SetCurrentShaderName(const char* name);
std::string GetCurrentShaderName();

// The material whose shaders are being built: the precompiled shader loader
// reads the file named after it. Empty until set; null sets it empty.
void SetCurrentMaterialName(const char* name);
std::string GetCurrentMaterialName();

// Always 0.
int PlatformQueryStub();

// ---- The system and GL -----------------------------------------------------------------

// The system version in the shell's BCD form (0x1039 for 10.3.9), which code
// compares with version thresholds of the original system. This host is
// newer than every threshold: it answers 0x1040.
uint32_t SystemVersion();

