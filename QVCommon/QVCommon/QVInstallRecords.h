#pragma once

// The install records of the products and packs, kept Windows-style in the
// emulated registry: an "App Paths" record per executable and the list of
// installed packs of a product key. And the checks the game makes before it
// starts: a companion application running, a newer product installed, the
// control files and the data folder.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <vector>

// Room for one name or path of the records, terminator included.
constexpr uint32_t kQVRecordNameSize = 260;
// This edition's executable.
constexpr const char kQVEditionExecutable[] = "Strann.exe";
// The creator signature of the product family's companion application.
constexpr uint32_t kQVCompanionSignature = 0x56515a4e; // 'VQZN'

// Reads the values of the executable's App Paths record whose buffers are
// given: "Game Registry", "Path", the default value and "Installed". Each
// string is terminated inside its buffer; a value that does not fit is not
// read. True when every requested value was read; false, nothing read, when
// the record does not exist.
bool QVReadAppPaths(const char* executable, char* gameRegistry, uint32_t gameRegistrySize, char* path,
                    uint32_t pathSize, char* defaultValue, uint32_t defaultValueSize, bool* installed);

// The product key's "EPsInstalled" items, in order (empty where a position is
// free), at least minimumCount of them. False when the key or value cannot
// be read, an item is longer than a record name, or the list is empty.
bool QVReadInstalledPacks(const char* productKey, std::vector<cJBString>& names, uint32_t minimumCount);

// For each installed pack of the product key, its install "Path" when its
// record says it is installed, else an empty entry.
bool QVReadInstalledPackPaths(const char* productKey, std::vector<cJBString>& paths);

// The last named pack of this edition's list; false without this edition's
// record.
bool QVGetLatestPackName(cJBString& name);

// Puts the name at position (from 1) of the product key's pack list, drops
// free positions at its end and writes it back; an empty list deletes the
// value. False when the key cannot be opened for writing.
bool QVSetInstalledPack(const char* productKey, const char* name, uint32_t position);

// Whether a pack newer than this program knows of is installed; name gets
// the pack of the best score.
bool QVIsNewerProductInstalled(cJBString& name);

// Whether a running application carries the creator signature.
bool QVIsCompanionRunning(uint32_t signature);

// Replaces name, which holds the default, with the "DisplayName" of this
// edition's product key when there is one.
void QVGetEditionDisplayName(cJBString& name);

// The companion text for the language id when the string table has none.
const char* QVCompanionFallbackText(uint32_t languageId);

// The start-up checks; false, with the text to show, when the game must not
// start. companionRunning is the application's own finding.
bool QVRunStartupChecks(bool companionRunning, cJBString& errorText);
