#pragma once

// Which products are installed: the base game (product 0), this edition
// (product 7) and the packs, each with one bit of a 32-bit mask (product i
// has bit 1 << i). A product is installed when its data folder is
// registered in the directory registry.

#include <cstdint>

constexpr int32_t kQVThisProductIndex = 7;

// Worked out on the first call and kept once it is not 0.
uint32_t QVGetInstalledProductMask();
// True when every bit of the mask is installed (so always for 0).
bool QVAreProductsInstalled(uint32_t mask);
bool QVIsProductInstalled(int32_t product);
// 1 << product; 0 for a number outside 0 to 31.
uint32_t QVProductBit(int32_t product);
uint32_t QVThisProductBit();
int32_t QVThisProductIndex();
// The highest installed product; 0 when only product 0, or none, is.
int32_t QVLatestProductIndex();
// Whether the path lies in the user data folder or the shared data folder
// (compared without case, "/" and "\" alike).
bool QVIsUserDataPath(const char* path);
// The highest product whose data folder holds the path; -1 when none does.
int32_t QVProductIndexOfPath(const char* path);
