#pragma once

// A resource key kept as three unsigned properties of a property set, named
// by a prefix: "<prefix>restypeid", "<prefix>groupid" and "<prefix>id".
// Catalog and pattern entries store the keys they refer to this way. Groups
// of the local range hold only for one run, so they are written as their
// portable group and read back as the local group of the package they came
// from.

#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

// The first group id of the local range; the range ends at 0x6fffffff.
constexpr uint32_t kQVLocalGroupFirst = 0x6f000000;
constexpr uint32_t kQVLocalGroupLast = 0x6fffffff;
// Stored groups above this are portable.
constexpr uint32_t kQVPortableGroupLimit = 0x7effffff;
// The stored group that stands for the group of the package it was read
// from.
constexpr uint32_t kQVPackageOwnGroup = 0xffffffff;

// Sets the three properties. Always true.
bool QVWriteKeyProperties(const cYXPersistResourceKey& key, const char* prefix, cIYXPropertySetString& properties);

// Each property that is present sets its field of key; the high instance is
// not touched. A portable group (or 0xffffffff) that names the owner's
// package becomes the package's local group; owner may be null. Always
// true.
bool QVReadKeyProperties(cYXPersistResourceKey& key, const char* prefix, cIYXPropertySetString& properties,
                         cIYXUnknown* owner);
