#include "YXFrame/Dranny/Base/JBLineBreak.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"

#include <unordered_set>

namespace {

constexpr uint16_t kThaiAm = 0x0E33;
// The Thai repetition mark: a word always ends after it.
constexpr uint16_t kThaiRepetitionMark = 0x0E46;

// Characters that may not start a line: closing punctuation of several
// scripts, small kana and sound marks, box-drawing and other symbols of the
// East Asian code pages. The lists overlap; the set keeps each unit once.
const uint16_t kNoBeginUnits[] = {
    0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
    0x3001, 0x3002, 0x00B7, 0x2025, 0x2026, 0x00A8, 0x3003, 0x2019, 0x201D, 0x3015, 0x3009, 0x300B,
    0x300D, 0x300F, 0x3011, 0xFF09, 0xFF3D, 0xFF5D,
    0xFE4B, 0xFE34, 0xFE6B, 0xFE5F, 0xFE69, 0x222B, 0xFE6A, 0xFE3F, 0xFE3D, 0x039B, 0x2566, 0x252C,
    0x2565, 0xFE60, 0x203B, 0x2606, 0xFE35, 0x25CB, 0x25CF, 0xFE36, 0x02CD, 0xFE62, 0x2640, 0x2642,
    0x2295, 0x00B1, 0x253C, 0x256A, 0x256C, 0x256A, 0x256B, 0xFE31, 0xFE33, 0x2502, 0x2551, 0x2595,
    0x2191, 0xFE59, 0xFE5A, 0x2225, 0xFE37, 0xFE5B, 0xFE38, 0xFE5C, 0x201D, 0x301D, 0x3003, 0xFE54,
    0x3124, 0xFE50, 0x3001, 0xFE51, 0x311D, 0xFE64, 0x3008, 0x2266, 0x2190, 0x2220, 0x300A, 0xFE3D,
    0xFE3F, 0x2196, 0x25E3, 0x25E4, 0x0394, 0x250C, 0x256D, 0x2554, 0x2552, 0x2553, 0x256D, 0x221F,
    0x2199, 0x2514, 0x2570, 0x255A, 0x2558, 0x2559, 0x2570, 0x3002, 0xFE52, 0x2027, 0x00B7, 0x3121,
    0x00F7, 0x2252, 0x2235, 0x2234, 0x2299, 0x2026, 0x2025, 0xFE65, 0x3009, 0x2267, 0x2192, 0x300B,
    0xFE3E, 0x2518, 0x256F, 0x255D, 0x255B, 0x255C, 0x2198, 0x2197, 0xFE40, 0x22BF, 0x2524, 0x2561,
    0x2563, 0x2561, 0x2562, 0x25E2, 0x25E5, 0xFE56,
    0x3001, 0x3002, 0x00B7, 0x02C9, 0x02C7, 0x00A8, 0x3003, 0x3005, 0x2016, 0x2026, 0x2019, 0x201D,
    0x3015, 0x3009, 0x300B, 0x300D, 0x300F, 0x3017, 0x3011, 0x2236, 0xFF01, 0xFF02, 0xFF07, 0xFF09,
    0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF40, 0xFF5C, 0x2015,
    0x00B0, 0x2019, 0x201D, 0x2030, 0x2032, 0x2033, 0x2103, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B,
    0x300D, 0x300F, 0x3011, 0x3015, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
    0x3087, 0x308E, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
    0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF05,
    0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64, 0xFF65,
    0xFF67, 0xFF68, 0xFF69, 0xFF6A, 0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E, 0xFF6F, 0xFF70, 0xFF9E, 0xFF9F,
    0xFFE0,
};
static_assert(sizeof(kNoBeginUnits) / sizeof(kNoBeginUnits[0]) == 248, "every list entry is present");

// Characters that may not end a line: opening brackets and quotes, and the
// currency signs that precede their number.
const uint16_t kNoEndUnits[] = {
    0x0024, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5,
    0x2018, 0x201C, 0x3014, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0xFF08, 0xFF3B, 0xFF5B,
    0xFE5B, 0xFE5D, 0x2018, 0x201C, 0x301D, 0x2035,
    0x2018, 0x201C, 0x3014, 0x3008, 0x300A, 0x300C, 0x300E, 0x3016, 0x3010, 0xFF08, 0xFF3A,
    0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B,
    0xFF62, 0xFFE1, 0xFFE5,
};
static_assert(sizeof(kNoEndUnits) / sizeof(kNoEndUnits[0]) == 50, "every list entry is present");

const uint16_t kBreakUnits[] = {
    0x0082, 0x0020, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x200B,
    0x3000, 0x002D, 0x2010, 0x2012, 0x2013, 0x2014, 0x2015, 0x203E, 0x301C, 0xFE31, 0xFE32, 0xFE58,
};

typedef std::unordered_set<uint16_t> tUnitSet;

// Each set is built once, on first use, and lives for the whole run; the
// construction of a function-local static is thread-safe.
tUnitSet MakeSet(const uint16_t* units, size_t count)
{
    // The bucket count asked for matches how the sets are used: a few
    // hundred units at most.
    tUnitSet set(100);
    set.insert(units, units + count);
    return set;
}

const tUnitSet& NoBeginSet()
{
    static const tUnitSet set = MakeSet(kNoBeginUnits, sizeof(kNoBeginUnits) / sizeof(kNoBeginUnits[0]));
    return set;
}

const tUnitSet& NoEndSet()
{
    static const tUnitSet set = MakeSet(kNoEndUnits, sizeof(kNoEndUnits) / sizeof(kNoEndUnits[0]));
    return set;
}

const tUnitSet& BreakSet()
{
    static const tUnitSet set = MakeSet(kBreakUnits, sizeof(kBreakUnits) / sizeof(kBreakUnits[0]));
    return set;
}

const tUnitSet& ThaiCombiningSet()
{
    static const tUnitSet set = [] {
        tUnitSet marks(100);
        marks.insert(0x0E31);
        for (uint16_t unit = 0x0E34; unit <= 0x0E3A; ++unit) {
            marks.insert(unit);
        }
        for (uint16_t unit = 0x0E47; unit <= 0x0E4E; ++unit) {
            marks.insert(unit);
        }
        return marks;
    }();
    return set;
}

// The Thai classes of 0x0E00 to 0x0E7F, built once.
struct tThaiClasses {
    uint8_t mClass[0x80] = {};

    tThaiClasses()
    {
        SetRange(0x0E01, 0x0E23, 1);
        Set(0x0E25, 1);
        SetRange(0x0E27, 0x0E2E, 1);
        SetRange(0x0E40, 0x0E44, 2);
        Set(0x0E30, 3);
        Set(0x0E32, 3);
        Set(0x0E33, 3);
        Set(0x0E45, 4);
        Set(0x0E24, 5);
        Set(0x0E26, 5);
        Set(0x0E38, 6);
        Set(0x0E39, 7);
        Set(0x0E3A, 8);
        SetRange(0x0E48, 0x0E4B, 9);
        Set(0x0E4C, 10);
        Set(0x0E4D, 10);
        Set(0x0E47, 11);
        Set(0x0E4E, 12);
        Set(0x0E34, 13);
        Set(0x0E31, 14);
        Set(0x0E36, 14);
        Set(0x0E35, 15);
        Set(0x0E37, 15);
        SetRange(0x0E50, 0x0E59, 16);
        for (const uint16_t unit : {0x0E2F, 0x0E3F, 0x0E46, 0x0E4F, 0x0E5A, 0x0E5B}) {
            Set(unit, 17);
        }
    }

    void Set(uint16_t unit, uint8_t value) { mClass[unit - 0x0E00] = value; }
    void SetRange(uint16_t first, uint16_t last, uint8_t value)
    {
        for (uint16_t unit = first; unit <= last; ++unit) {
            Set(unit, value);
        }
    }
};

bool IsIdeographic(uint16_t unit)
{
    if ((unit >= 0x3130 && unit <= 0x318F) || (unit >= 0xAC00 && unit <= 0xD7A3)) {
        // Hangul breaks between words, like alphabetic text.
        return false;
    }
    return (unit >= 0x2E80 && unit <= 0xE000) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0xFE30 && unit <= 0xFE4F) || (unit >= 0xFF10 && unit <= 0xFFEE);
}

// The line-breaking classes of one unit.
struct tBreakFlags {
    bool mSeparator;
    bool mCanBegin;
    bool mCanEnd;
    bool mBreak;
    bool mIdeographic;

    explicit tBreakFlags(uint16_t unit)
        : mSeparator(JBIsLineSeparator(unit)),
          mCanBegin(JBCanBeginLine(unit)),
          mCanEnd(JBCanEndLine(unit)),
          mBreak(JBIsBreakChar(unit)),
          mIdeographic(IsIdeographic(unit))
    {
    }
};

int32_t ResolveCodePage(int32_t codePage)
{
    return (codePage == kJBCodePageSystem || codePage == kJBCodePageNone) ? JBGetSystemCodePage() : codePage;
}

} // namespace

bool JBIsLineSeparator(uint16_t unit)
{
    return unit == 0x000A || unit == 0x000D || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

bool JBCanBeginLine(uint16_t unit)
{
    return NoBeginSet().count(unit) == 0;
}

bool JBCanEndLine(uint16_t unit)
{
    return NoEndSet().count(unit) == 0;
}

bool JBIsBreakChar(uint16_t unit)
{
    if (unit <= 0x0020) {
        return unit != 0x000A && unit != 0x000D;
    }
    return BreakSet().count(unit) != 0;
}

uint32_t JBNextWordLength(const uint16_t* text, uint32_t length)
{
    if (length == 0) {
        return 0;
    }
    uint16_t previousUnit = text[0];
    tBreakFlags previous(previousUnit);
    uint32_t count = 1;
    while (count < length && previousUnit != kThaiRepetitionMark) {
        const uint16_t unit = text[count];
        const tBreakFlags current(unit);
        if (previous.mSeparator || current.mSeparator) {
            break;
        }
        if (current.mCanBegin && previous.mCanEnd &&
            (previous.mIdeographic || current.mIdeographic || (previous.mBreak && !current.mBreak))) {
            break;
        }
        ++count;
        previousUnit = unit;
        previous = current;
    }
    return count;
}

bool JBIsThaiCombining(uint16_t unit)
{
    if (unit < 0x0E31 || unit > 0x0E4E) {
        return false;
    }
    return ThaiCombiningSet().count(unit) != 0;
}

uint32_t JBThaiClass(uint16_t unit)
{
    static const tThaiClasses classes;
    if (unit < 0x0E00 || unit > 0x0E7F) {
        return 0;
    }
    return classes.mClass[unit - 0x0E00];
}

uint32_t JBThaiClusterLength(const uint16_t* text, uint32_t length)
{
    if (length == 0) {
        return 0;
    }
    if (length == 1) {
        return 1;
    }
    const uint16_t second = text[1];
    if (second == kThaiAm) {
        return 2;
    }
    if (!JBIsThaiCombining(second)) {
        return 1;
    }
    if (length == 2) {
        return 2;
    }
    const uint16_t third = text[2];
    if (third == kThaiAm) {
        return 3;
    }
    if (!JBIsThaiCombining(third)) {
        return 2;
    }
    // The fourth unit is looked at only when the text has one.
    return (length >= 4 && text[3] == kThaiAm) ? 4 : 3;
}

uint32_t JBClusterByteCount(const void* text, uint32_t available, int32_t codePage)
{
    if (available == 0) {
        return 0;
    }
    codePage = ResolveCodePage(codePage);
    if (codePage == kJBCodePageUTF8) {
        const uint8_t* const bytes = static_cast<const uint8_t*>(text);
        if (bytes[0] < 0x80) {
            return 1;
        }
        // Three units are converted into room for four: JBThaiClusterLength
        // may look at a fourth, which then reads as 0, never past the end.
        uint16_t units[4] = {};
        uint32_t unitCount = 3;
        JBConvertText(text, available, kJBCodePageUTF8, units, unitCount, kJBCodePageUTF16);
        if (unitCount > 0 && JBIsThai(units[0])) {
            // The bytes of the cluster's characters, counted one character
            // at a time within the bytes available.
            const uint32_t characters = JBThaiClusterLength(units, unitCount);
            uint32_t used = 0;
            for (uint32_t index = 0; index < characters && used < available; ++index) {
                used += JBCharByteCount(bytes + used, available - used, kJBCodePageUTF8);
            }
            return used;
        }
        return JBCharByteCount(text, available, kJBCodePageUTF8);
    }
    if (codePage == kJBCodePageUTF16) {
        const uint16_t* const units = static_cast<const uint16_t*>(text);
        return JBIsThai(units[0]) ? JBThaiClusterLength(units, available) : 1;
    }
    return JBCharByteCount(text, available, codePage);
}

uint32_t JBPrevClusterByteCount(const void* text, uint32_t available, int32_t codePage)
{
    if (available == 0) {
        return 0;
    }
    codePage = ResolveCodePage(codePage);
    if (codePage == kJBCodePageUTF8) {
        const uint8_t* const end = static_cast<const uint8_t*>(text);
        if (end[-1] < 0x80) {
            return 1;
        }
        // Step back over combining marks until the character they sit on.
        uint32_t stepped = 0;
        while (stepped < available) {
            uint32_t characterLength = available - stepped;
            const uint16_t unit = JBReadPrevChar(end - stepped, characterLength, kJBCodePageUTF8);
            if (characterLength == 0) {
                characterLength = JBPrevCharByteCount(end - stepped, available - stepped, kJBCodePageUTF8);
            }
            stepped += characterLength;
            if (!JBIsThaiCombining(unit)) {
                break;
            }
        }
        return stepped;
    }
    if (codePage == kJBCodePageUTF16) {
        const uint16_t* const end = static_cast<const uint16_t*>(text);
        if (end[-1] < 0x80) {
            return 1;
        }
        uint32_t marks = 0;
        while (marks < available && JBIsThaiCombining(end[-1 - static_cast<int64_t>(marks)])) {
            ++marks;
        }
        return marks + 1 < available ? marks + 1 : available;
    }
    return JBPrevCharByteCount(text, available, codePage);
}

uint32_t JBThaiInputCheck(uint16_t unit, uint16_t previous, uint16_t next)
{
    const uint32_t previousClass = JBThaiClass(previous);
    if (unit == kThaiAm) {
        return (previousClass == 1 || previousClass == 9) ? 4 : 0;
    }
    const bool afterAboveVowel = previousClass >= 13 && previousClass <= 15;
    switch (JBThaiClass(unit)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 16:
    case 17:
        return 4;
    case 6:
    case 7:
    case 8:
        return previousClass == 1 ? 5 : 0;
    case 9:
        if (afterAboveVowel) {
            return 2;
        }
        if (previousClass == 1) {
            return next == kThaiAm ? 2 : 3;
        }
        return (previousClass == 6 || previousClass == 7) ? 3 : 0;
    case 10:
    case 11:
        if (previousClass == 1 || previousClass == 6 || previousClass == 7) {
            return 3;
        }
        return afterAboveVowel ? 2 : 0;
    case 12:
    case 13:
    case 14:
    case 15:
        return previousClass == 1 ? 3 : 0;
    default:
        return 0;
    }
}
