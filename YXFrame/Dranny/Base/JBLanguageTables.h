#pragma once

// The fixed tables of the 44 languages and 56 countries the program knows,
// each named by a small id, and their lookups. The tables are constant data
// compiled in; nothing is added at run time. The language manager and the
// language utility answer every table question through these functions.
//
// Ids without an entry (0, or above the last id) give each lookup its
// fallback; substituting the current language or country for 0 is the
// caller's business.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

constexpr uint32_t kJBLanguageCount = 44;
constexpr uint32_t kJBCountryCount = 56;
// English and the United States: what a missing language or country means.
constexpr uint32_t kJBDefaultLanguage = 1;
constexpr uint32_t kJBDefaultCountry = 54;

// Ends every name lookup: converts the UTF-8 text to the program's string
// code page. Does nothing while that code page is UTF-8 or UTF-16.
void ConvertNameToStringCodePage(cIYXString& text);

// The English name; an empty string and false for an id without one.
bool JBLanguageTableName(uint32_t language, cIYXString& out);
// The name in the language itself. An id without an entry leaves out as it
// was; then an empty out becomes "Untranslated" with false, and anything
// else answers true.
bool JBLanguageTableNativeName(uint32_t language, cIYXString& out);
// The name handed to the C library's locale selection; out unchanged and
// false for an id without one.
bool JBLanguageTableLocaleName(uint32_t language, cIYXString& out);
// The two-letter code; an empty string and false for an id without one.
bool JBLanguageTableCode(uint32_t language, cIYXString& out);
// The Windows locale id; 1 where the language has none.
uint32_t JBLanguageTableLCID(uint32_t language);
// The language a regional variant belongs to; any other id is its own base.
uint32_t JBLanguageTableBaseLanguage(uint32_t language);
// The default country of a language; 54 when there is none.
uint32_t JBLanguageTableCountry(uint32_t language);
// The language of a 16-bit Windows language identifier; 1 for any
// identifier not listed.
uint32_t JBLanguageTableFromLCID(uint16_t lcid);
// Whether the Windows code page belongs to the language.
bool JBLanguageTableHasCodePage(uint32_t language, uint32_t codePage);
// The first code page of the language in the order 1252, 1250, 874, 932,
// 936, 950, 949, 1251, 1253, 1254, 1255, 1256, 1257; 1252 when none is.
uint32_t JBLanguageTableCodePage(uint32_t language);

// The country's two-letter code; an empty string and false for an id without
// one (country 21 included).
bool JBCountryTableCode(uint32_t country, cIYXString& out);
// The English name; "UnitedStates" and false for an id outside the table.
// Country 49's name is the empty text, with true.
bool JBCountryTableName(uint32_t country, cIYXString& out);
// The default language of a country; 0 when there is none.
uint32_t JBCountryTableLanguage(uint32_t country);
