#include "YXFrame/Dranny/Base/JBLanguageTables.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"

#include <cstddef>

namespace {

struct sLanguageRecord {
    const char* name;
    // Null where the language has no native name.
    const char* nativeName;
    const char* localeName;
    const char* code;
    uint32_t lcid;
    uint32_t baseLanguage;
    uint32_t country;
};

// Indexed by language id - 1. The texts are the system's own and stay as
// they are, spelling and codes included ("Ukranian", "uk" twice, "iw").
const sLanguageRecord kLanguages[kJBLanguageCount] = {
    {"English", "English", "enu", "en", 1033, 1, 54},                     // 1
    {"UK English", "English", "eng", "uk", 2057, 1, 53},                  // 2
    {"French", "FranÇais", "fra", "fr", 1036, 3, 17},                     // 3
    {"German", "Deutsch", "deu", "de", 1031, 4, 19},                      // 4
    {"Italian", "Italiano", "ita", "it", 1040, 5, 30},                    // 5
    {"Spanish", "Español", "esn", "es", 1034, 6, 45},                     // 6
    {"Dutch", "Nederlands", "nld", "nl", 1043, 7, 34},                    // 7
    {"Danish", "Dansk", "dan", "da", 1030, 8, 14},                        // 8
    {"Swedish", "Svensk", "sve", "sv", 1053, 9, 46},                      // 9
    {"Norwegian", "Untranslated", "norwegian", "no", 1044, 10, 36},       // 10
    {"Finnish", "Suomi", "fin", "fi", 1035, 11, 16},                      // 11
    {"Hebrew", "Untranslated", "hebrew", "iw", 1037, 12, 29},             // 12
    {"Russian", "Russian", "rus", "ru", 1049, 13, 41},                    // 13
    {"Portuguese", "Portugues", "ptg", "pt", 2070, 14, 39},               // 14
    {"Japanese", "Untranslated", "jpn", "ja", 1041, 15, 31},              // 15
    {"Polish", "Untranslated", "plk", "pl", 1045, 16, 38},                // 16
    {"Simplified Chinese", "Untranslated", "chs", "zh", 2052, 17, 10},    // 17
    {"Traditional Chinese", "Untranslated", "cht", "zh", 1028, 18, 22},   // 18
    {"Thai", "Untranslated", "thai", "th", 1054, 19, 50},                 // 19
    {"Korean", "Untranslated", "kor", "ko", 1042, 20, 32},                // 20
    {"Hindi", nullptr, "hindi", "hi", 1081, 21, 25},                      // 21
    {"Arabic", nullptr, "arabic", "ar", 1025, 22, 26},                    // 22
    {"Bulgarian", nullptr, "rus", "bg", 1026, 13, 7},                     // 23
    {"Cyrillic", nullptr, "rus", "ru", 1, 13, 41},                        // 24
    {"Ukranian", nullptr, "rus", "uk", 1058, 13, 52},                     // 25
    {"Czech", nullptr, "csy", "cs", 1029, 26, 13},                        // 26
    {"Greek", nullptr, "ell", "el", 1032, 27, 20},                        // 27
    {"Hungarian", nullptr, "hun", "hu", 1038, 28, 23},                    // 28
    {"Icelandic", nullptr, "isl", "is", 1039, 29, 24},                    // 29
    {"Romanian", nullptr, "romanian", "ro", 1048, 30, 40},                // 30
    {"Latin", nullptr, "latin", "la", 1, 31, 30},                         // 31
    {"Slovak", nullptr, "sky", "sk", 1051, 32, 43},                       // 32
    {"Albanian", nullptr, "albanian", "al", 1052, 33, 1},                 // 33
    {"Turkish", nullptr, "trk", "tr", 1055, 34, 51},                      // 34
    {"Brazilian Portuguese", "Portugues", "ptb", "pt", 1046, 35, 6},      // 35
    {"Swiss French", nullptr, "frs", "fr", 1, 3, 47},                     // 36
    {"Canadian French", nullptr, "frc", "fr", 1, 3, 8},                   // 37
    {"Belgian French", nullptr, "frb", "fr", 1, 3, 5},                    // 38
    {"Swiss German", nullptr, "des", "gr", 1, 4, 47},                     // 39
    {"Swiss Italian", nullptr, "its", "it", 1, 5, 47},                    // 40
    {"Belgian Dutch", nullptr, "nlb", "nl", 1, 7, 5},                     // 41
    {"Mexican Spanish", nullptr, "esm", "sp", 2058, 6, 33},               // 42
    {"Tagalog", nullptr, "tagalog", "tl", 1, 43, 37},                     // 43
    {"Vietnamese", nullptr, "vietnamese", "vi", 1066, 44, 55},            // 44
};

struct sCountryRecord {
    // Null where the country has no code.
    const char* code;
    const char* name;
    uint32_t language;
};

// Indexed by country id - 1; "Hungray" and the empty name of 49 stand as the
// system has them.
const sCountryRecord kCountries[kJBCountryCount] = {
    {"al", "Albania", 0},          // 1
    {"ar", "Argentina", 6},        // 2
    {"au", "Australia", 2},        // 3
    {"at", "Austria", 4},          // 4
    {"be", "Belgium", 38},         // 5
    {"br", "Brazil", 35},          // 6
    {"bg", "Bulgaria", 23},        // 7
    {"ca", "Canada", 1},           // 8
    {"cl", "Chile", 6},            // 9
    {"cn", "China", 17},           // 10
    {"co", "Colombia", 6},         // 11
    {"cu", "Cuba", 6},             // 12
    {"cz", "Czech Republic", 26},  // 13
    {"dk", "Denmark", 8},          // 14
    {"eg", "Egypt", 1},            // 15
    {"fi", "Finland", 11},         // 16
    {"fr", "France", 0},           // 17
    {"ge", "Georgia", 13},         // 18
    {"de", "Germany", 4},          // 19
    {"gr", "Greece", 27},          // 20
    {nullptr, "Holy See", 0},      // 21
    {"hk", "Hong Kong", 18},       // 22
    {"hu", "Hungray", 28},         // 23
    {"is", "Iceland", 29},         // 24
    {"in", "India", 1},            // 25
    {"ir", "Iran", 22},            // 26
    {"iq", "Iraq", 22},            // 27
    {"ie", "Ireland", 2},          // 28
    {"il", "Israel", 12},          // 29
    {"it", "Italy", 5},            // 30
    {"jp", "Japan", 15},           // 31
    {"kr", "Korea", 20},           // 32
    {"mx", "Mexico", 42},          // 33
    {"nl", "Netherlands", 7},      // 34
    {"nz", "New Zealand", 2},      // 35
    {"no", "Norway", 10},          // 36
    {"ph", "Philippines", 43},     // 37
    {"pl", "Poland", 16},          // 38
    {"pt", "Portugal", 14},        // 39
    {"ro", "Romania", 30},         // 40
    {"ru", "Russia", 13},          // 41
    {"sg", "Singapore", 17},       // 42
    {"sk", "Slovakia", 32},        // 43
    {"si", "Slovenia", 1},         // 44
    {"es", "Spain", 6},            // 45
    {"se", "Sweden", 9},           // 46
    {"ch", "Switzerland", 2},      // 47
    {"sy", "Syria", 1},            // 48
    {"tw", "", 18},                // 49
    {"th", "Thailand", 19},        // 50
    {"tr", "Turkey", 0},           // 51
    {"ua", "Ukraine", 25},         // 52
    {"gb", "United Kingdom", 2},   // 53
    {"us", "United States", 1},    // 54
    {"vn", "Vietnam", 44},         // 55
    {"yu", "Yugoslavia", 32},      // 56
};

struct sLCIDRecord {
    uint16_t lcid;
    uint8_t language;
};

// The regional identifiers of a language all lead to the main language; no
// identifier leads to a regional variant (36 to 41), Cyrillic, Latin or
// Tagalog.
const sLCIDRecord kLanguagesOfLCID[] = {
    {2057, 2}, {3081, 2}, {5129, 2}, {6153, 2}, {7177, 2}, {8201, 2}, {9225, 2}, {10249, 2}, {11273, 2},
    {12297, 2}, {13321, 2},
    {1036, 3}, {2060, 3}, {3084, 3}, {4108, 3}, {5132, 3}, {6156, 3},
    {1031, 4}, {2055, 4}, {3079, 4}, {4103, 4}, {5127, 4},
    {1040, 5}, {2064, 5},
    {1034, 6}, {3082, 6}, {4106, 6}, {5130, 6}, {6154, 6}, {7178, 6}, {8202, 6}, {9226, 6}, {10250, 6},
    {11274, 6}, {12298, 6}, {13322, 6}, {14346, 6}, {15370, 6}, {16394, 6}, {17418, 6}, {18442, 6},
    {19466, 6}, {20490, 6},
    {1043, 7}, {2067, 7},
    {1030, 8},
    {1053, 9}, {2077, 9},
    {1044, 10}, {2068, 10},
    {1035, 11},
    {1037, 12},
    {1049, 13},
    {2070, 14},
    {1041, 15},
    {1045, 16},
    {2052, 17}, {4100, 17}, {5124, 17},
    {1028, 18}, {3076, 18},
    {1054, 19},
    {1042, 20}, {2066, 20},
    {1081, 21},
    {1025, 22}, {2049, 22}, {3073, 22}, {4097, 22}, {5121, 22}, {6145, 22}, {7169, 22}, {8193, 22},
    {9217, 22}, {10241, 22}, {11265, 22}, {12289, 22}, {13313, 22}, {14337, 22}, {15361, 22}, {16385, 22},
    {1026, 23},
    {1058, 25},
    {1029, 26},
    {1032, 27},
    {1038, 28},
    {1039, 29},
    {1048, 30},
    {1051, 32},
    {1052, 33},
    {1055, 34},
    {1046, 35},
    {2058, 42},
    {1066, 44},
};

const sLanguageRecord* FindLanguage(uint32_t language)
{
    if (language < 1 || language > kJBLanguageCount) {
        return nullptr;
    }
    return &kLanguages[language - 1];
}

const sCountryRecord* FindCountry(uint32_t country)
{
    if (country < 1 || country > kJBCountryCount) {
        return nullptr;
    }
    return &kCountries[country - 1];
}

// Assigns text (empty for null) and answers whether it is non-empty.
bool AssignName(const char* text, cIYXString& out)
{
    out.FromChar(text ? text : "");
    ConvertNameToStringCodePage(out);
    return text != nullptr;
}

// The code pages in the order the lookup asks them.
const uint32_t kCodePageOrder[] = {1252, 1250, 874, 932, 936, 950, 949, 1251, 1253, 1254, 1255, 1256, 1257};

} // namespace

void ConvertNameToStringCodePage(cIYXString& text)
{
    const int32_t codePage = JBGetStringCodePage();
    if (codePage == kJBCodePageUTF8 || codePage == kJBCodePageUTF16) {
        return;
    }
    char buffer[256];
    uint32_t written = sizeof(buffer);
    JBConvertText(text.Data(), text.Strlen(), kJBCodePageUTF8, buffer, written, codePage);
    text.FromChar(buffer, written);
}

bool JBLanguageTableName(uint32_t language, cIYXString& out)
{
    const sLanguageRecord* const record = FindLanguage(language);
    return AssignName(record ? record->name : nullptr, out);
}

bool JBLanguageTableNativeName(uint32_t language, cIYXString& out)
{
    const sLanguageRecord* const record = FindLanguage(language);
    if (record && record->nativeName) {
        out.FromChar(record->nativeName);
    }
    bool found = true;
    if (out.IsEmpty()) {
        out.FromChar("Untranslated");
        found = false;
    }
    ConvertNameToStringCodePage(out);
    return found;
}

bool JBLanguageTableLocaleName(uint32_t language, cIYXString& out)
{
    const sLanguageRecord* const record = FindLanguage(language);
    if (!record) {
        return false;
    }
    return AssignName(record->localeName, out);
}

bool JBLanguageTableCode(uint32_t language, cIYXString& out)
{
    const sLanguageRecord* const record = FindLanguage(language);
    return AssignName(record ? record->code : nullptr, out);
}

uint32_t JBLanguageTableLCID(uint32_t language)
{
    const sLanguageRecord* const record = FindLanguage(language);
    return record ? record->lcid : 1;
}

uint32_t JBLanguageTableBaseLanguage(uint32_t language)
{
    const sLanguageRecord* const record = FindLanguage(language);
    return record ? record->baseLanguage : language;
}

uint32_t JBLanguageTableCountry(uint32_t language)
{
    const sLanguageRecord* const record = FindLanguage(language);
    return record ? record->country : kJBDefaultCountry;
}

uint32_t JBLanguageTableFromLCID(uint16_t lcid)
{
    for (const sLCIDRecord& record : kLanguagesOfLCID) {
        if (record.lcid == lcid) {
            return record.language;
        }
    }
    return kJBDefaultLanguage;
}

bool JBLanguageTableHasCodePage(uint32_t language, uint32_t codePage)
{
    switch (codePage) {
    case 1252:
        return (language >= 1 && language <= 11) || language == 14 || (language >= 28 && language <= 31) ||
               (language >= 35 && language <= 42);
    case 1250:
        return language == 16 || language == 26 || language == 28 || language == 30 || language == 32 ||
               language == 33;
    case 874: return language == 19;
    case 932: return language == 15;
    case 936: return language == 17;
    case 949: return language == 20;
    case 950: return language == 18;
    case 1251: return language == 13 || language == 23 || language == 24;
    case 1253: return language == 27;
    case 1254: return language == 34;
    case 1255: return language == 12;
    case 1256: return language == 22;
    default: return false;
    }
}

uint32_t JBLanguageTableCodePage(uint32_t language)
{
    for (const uint32_t codePage : kCodePageOrder) {
        if (JBLanguageTableHasCodePage(language, codePage)) {
            return codePage;
        }
    }
    return 1252;
}

bool JBCountryTableCode(uint32_t country, cIYXString& out)
{
    const sCountryRecord* const record = FindCountry(country);
    return AssignName(record ? record->code : nullptr, out);
}

bool JBCountryTableName(uint32_t country, cIYXString& out)
{
    const sCountryRecord* const record = FindCountry(country);
    if (!record) {
        AssignName("UnitedStates", out);
        return false;
    }
    return AssignName(record->name, out);
}

uint32_t JBCountryTableLanguage(uint32_t country)
{
    const sCountryRecord* const record = FindCountry(country);
    return record ? record->language : 0;
}
