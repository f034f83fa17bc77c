#pragma once

// Windows paths on this host: the translation of the game's Windows-style
// paths into POSIX paths and back, the case-insensitive lookup of paths
// that do not exist as spelled, the C library file functions that take
// Windows paths, and the helpers of the Win32 file calls.
//
// Folder tokens, recognised only at the very start of a path:
//   {kDocumentsFolderType}           documents folder + "/" + game name
//   {kApplicationSupportFolderType}  application support folder + "/" + game name
//   {kPreferencesFolderType}         preferences folder + "/" + game name
//   {kTemporaryFolderType}           temporary folder + "/" + game name
//   {kSharedUserDataFolderType}      shared user data folder + "/" + game name
//   {kMacAppResources}               the program's data folder
//   {kMacVolumeName}<name>           the mount point of the volume <name>

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Types.h"

#include <cstdio>
#include <string>

#include <sys/stat.h>

// Every path buffer of these calls holds this many bytes, terminator
// included. A result that does not fit fails; nothing is ever cut.
#define kPathBufferSize 1024

// Wide forms of the folder tokens, for the wide-path callers.
extern const WCHAR* const kWideFolderTokens[];
extern const size_t kWideFolderTokenCount;

// Translates a Windows path (text of fromCodePage) into a POSIX path (text of
// toCodePage) in out, a buffer of kPathBufferSize bytes: folder tokens are
// expanded, everything up to the first ":" after them (a drive) is dropped
// and "\" becomes "/". A token whose folder cannot be found stays in the
// text. False, with out left untouched, when the path or out is null or
// they are the same buffer; false with out empty when the text cannot be
// converted or the result does not fit.
bool TranslatePath(const char* windowsPath, char* out, UINT fromCodePage, UINT toCodePage);
bool TranslatePathUTF8(const char* windowsPath, char* out, UINT fromCodePage);

// The same translation of a UTF-8 path into a string, without the buffer's
// limit.
bool TranslatePath(const char* windowsPath, std::string& posixPath);

// A POSIX path as a Windows path: every "/" becomes "\" and the text is
// converted between the code pages. The in-place form works in a buffer of
// kPathBufferSize bytes. False (out empty, or the path unchanged) when the
// text cannot be converted or does not fit.
bool ToWindowsPath(const char* posixPath, char* out, UINT fromCodePage, UINT toCodePage);
bool ToWindowsPathInPlace(char* path, UINT fromCodePage, UINT toCodePage);

// The game's files were named on a file system that ignores case. A path
// that does not exist as spelled is looked up one component at a time
// without regard to case; components that match nothing keep the spelling
// given, so new files are created as named. Lookups are cached.
std::string MatchPathCase(const std::string& posixPath);

// Creates a POSIX path's folder and every missing folder above it (mode
// 0777); an existing one counts as success.
bool MakeDirectories(const char* posixPath);

// The C library's file functions on Windows paths: each translates its
// paths, finds them without regard to case and calls the C library.
namespace nCRT {

// When the file cannot be opened for writing or appending, the missing
// folders of its path are created and the open is tried once more.
FILE* fopen(const char* path, const char* mode);
int mkdir(const char* path, uint16_t mode);
int remove(const char* path);
int rename(const char* from, const char* to);
int access(const char* path, int mode);
int stat(const char* path, struct ::stat* buffer);
// Takes the path as it is, untranslated.
int chdir(const char* path);
// Reads a line in which CR, LF and CR LF all end the line; each ending is
// stored as one LF.
char* fgets(char* buffer, int size, FILE* file);

} // namespace nCRT

// ---- Helpers of the Win32 file calls ---------------------------------------------

// A path split into its folder and its last component, both UTF-8.
struct ParentAndLeaf {
    std::string parent;
    std::string leaf;
};

// Splits a POSIX path (text of codePage). A path ending in "/" names its
// last folder; a path without "/" lies in ".". The parent must exist:
// fnfErr when it does not, paramErr when it is not a folder or the text
// cannot be converted.
OSStatus SplitParentAndLeaf(const char* path, UINT codePage, ParentAndLeaf* record);
// The same for a Windows path, translated first.
OSStatus WindowsSplitParentAndLeaf(const char* path, UINT codePage, ParentAndLeaf* record);

// Creates the file a record names (it must not exist yet: dupFNErr when it
// does), with the permissions mode, or 0666 (less the umask) when mode is 0.
// Its path goes to createdPath when that is given.
OSStatus CreateFileFromRecord(const ParentAndLeaf* record, std::string* createdPath, uint16_t mode);

// Makes a folder the current directory; the folder that was current before
// goes to previous when given. paramErr when the path is not a folder.
OSStatus SetDefaultFolder(const char* folder, std::string* previous);
OSStatus SetCurrentFolder(const char* folder);

// Copies the whole contents of one open file into another (descriptors),
// making the destination exactly as long as the source, through the
// caller's buffer. paramErr for a null or empty buffer, ioErr when a read or
// write fails.
OSStatus CopyForkData(int source, int destination, void* buffer, size_t bufferSize);

// The file-extension table: each extension (with its ".") has a file type
// and a creator code. Extensions compare without regard to case.
void LookupExtension(const char* extension, uint32_t* type, uint32_t* creator);
// Updates a known extension (removing it when type and creator are both 0)
// or adds an unknown one.
void RegisterExtension(const char* extension, uint32_t type, uint32_t creator);
