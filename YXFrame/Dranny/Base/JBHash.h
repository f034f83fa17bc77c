#pragma once

// Name hashes. Their values are stored in the game's data (resource keys
// made from names, bone and camera-parameter keys, hash-table buckets), so
// every one of them must stay bit for bit what it is.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstddef>
#include <cstdint>

// The multiplicative hash: h = h * 33 + c over the bytes up to the NUL, each
// byte taken as a signed 8-bit value, modulo 2^32. Null text hashes as "".
uint32_t JBHashString(const char* text);

// CRC-24 with the polynomial 0x864CFB, initial value 0xB704CE, no reflection
// and no final exclusive-or, over the bytes up to the NUL; with toLower the
// bytes A-Z are lower-cased first. The top 8 bits of the result are 0.
uint32_t JBHashStringCRC24(const char* text, bool toLower);

// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, initial
// value 0xFFFFFFFF and no final exclusive-or, over the bytes up to the NUL;
// with toLower the bytes A-Z are lower-cased first.
uint32_t JBHashStringCRC32(const char* text, bool toLower);

// The same CRC-32 over exactly length bytes, NUL bytes included, never
// lower-cased.
uint32_t JBHashBytesCRC32(const void* data, uint32_t length);

// The bucket hash of the string-keyed hash tables: JBHashString of the key's
// characters. A table takes the bucket as the hash modulo its bucket count.
struct cJBStringHash {
    size_t operator()(const char* key) const { return JBHashString(key); }
    size_t operator()(const cIYXString& key) const { return JBHashString(key.ToChar()); }
    size_t operator()(const cJBString& key) const { return JBHashString(key.ToChar()); }
};
