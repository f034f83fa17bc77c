#pragma once

// Application preferences: one dictionary of named values per application
// id, kept in "$XDG_CONFIG_HOME/Quillmoor/<application id>.plist". Values
// are read from the file on first use and held in memory; changes stay in
// memory until the domain is synchronised, which rewrites the file safely.
// All calls may come from any thread.

#include "platform/PlatformPropertyList.h"

#include <string>

namespace nPlatform {

// The id of the running application's own domain: the information file's
// "CFBundleIdentifier", else the built-in id "Quillmoor".
std::string CurrentApplicationId();

// True for an id that can name a preferences file: not empty, no "/", no
// NUL, no leading ".".
bool IsValidApplicationId(const std::string& applicationId);

// The value stored under key, or null when there is none (or the id is not
// valid).
PropertyPtr PreferencesCopyValue(const std::string& applicationId, const std::string& key);

// Stores value under key; a null value removes the key. Not written to the
// disk until the domain is synchronised. False for an invalid id.
bool PreferencesSetValue(const std::string& applicationId, const std::string& key, PropertyPtr value);

// Writes the domain's file when it has changes. False when the file could not
// be written; the changes then stay in memory, and the old file is intact.
bool PreferencesSynchronize(const std::string& applicationId);

// Where the domain's file lives; empty for an invalid id or when the
// preferences folder cannot be found.
std::string PreferencesFilePath(const std::string& applicationId);

} // namespace nPlatform
