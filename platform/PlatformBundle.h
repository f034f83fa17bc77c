#pragma once

// The program's own files: where the executable is, its data folder, the
// information file in it and its localized string tables.
//
// The data folder is $QUILLMOOR_DATA_DIR when that is set; otherwise the
// first folder named "data" that holds an "Info.plist", looking beside the
// executable and then beside each folder above it (so a program in a build
// folder of the source tree finds the tree's "data" folder).
//
// Layout of the data folder:
//   Info.plist               the information dictionary (property list)
//   Strings/<table>.plist    one string table: a dictionary of key -> text

#include "platform/PlatformPropertyList.h"

#include <string>

namespace nPlatform {

// The absolute path of the running executable.
const std::string& ExecutablePath();

// The data folder without a trailing "/"; empty when there is none.
std::string DataFolder();

// The path of a resource file of the data folder: the folder's file of that
// name. Empty when the name is not a single plain file name (it holds "/",
// "\\", ":", "..", NUL or begins with "."), there is no data folder or no
// such file.
std::string BundleResourcePath(const std::string& fileName);

// A value of the information dictionary, or null.
PropertyPtr BundleInfoValue(const std::string& key);

// A text of the information dictionary: a string value, else empty.
std::string BundleInfoString(const std::string& key);

// The text of key in a string table. False when the table or the key is
// missing (or the value is not a string).
bool LookupLocalizedString(const std::string& table, const std::string& key, std::string& text);

// The facts compiled into the program that its version block answers:
// "CFBundleName", "CFBundleVersion", "CFBundleExecutable", "LegalCopyright".
// Null for any other key.
const char* BuiltInBundleValue(const std::string& key);

} // namespace nPlatform
