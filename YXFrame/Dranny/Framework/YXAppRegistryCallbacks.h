#pragma once

// The small callbacks the application hands to its configuration reader and
// to the registry while it starts: three store one line of a configuration
// section as a registry entry under their key, and one turns a registry
// entry of resource factories into a factory registration with the resource
// manager. Each reaches the registry and the resource manager through the
// framework at the time of the call.

#include "YXFrame/Dranny/Base/JBString.h"

// The registry keys the configuration sections are copied to.
extern const char* const kRegistryKeyResourceFactories;   // "CN_PRF", section "ResourceFactories"
extern const char* const kRegistryKeyDataSegments;        // "CN_PDBS", section "DBSegments"
extern const char* const kRegistryKeySegmentDirectoryFiles; // "CN_DBSDF", section "DBSegmentDirectoryFiles"

// (name, value) of one configuration line, in the form the ini file's
// section enumeration calls back with; the context is not used.
void AddDataSegmentEntry(const cJBString& name, const cJBString& value, void* context);
void AddSegmentDirectoryFileEntry(const cJBString& name, const cJBString& value, void* context);
void AddResourceFactoryEntry(const cJBString& name, const cJBString& value, void* context);

// For the registry's enumeration of "CN_PRF": the name is the resource type
// and the value the factory's class id, each decimal or, with "0x", hex. The
// resource manager makes the factory through the class registry. The answer
// is whether the registration succeeded.
bool RegisterResourceFactoryEntry(cIYXString& name, cIYXString& value, void* context);
