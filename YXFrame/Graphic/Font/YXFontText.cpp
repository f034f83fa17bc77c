#include "YXFrame/Graphic/Font/YXFontText.h"

#include "YXFrame/Dranny/Base/JBLineBreak.h"

namespace YXFontText {

namespace {

constexpr uint16_t kYoYing = 0x0E0D;
constexpr uint16_t kSaraAm = 0x0E33;
constexpr uint16_t kNikhahit = 0x0E4D;
constexpr uint16_t kSaraAa = 0x0E32;
constexpr uint16_t kThanthakhat = 0x0E4C;
constexpr uint16_t kYoYingWithoutTail = 0xF70F;

bool IsAscenderConsonant(uint16_t unit) {
    return unit == 0x0E1B || unit == 0x0E1D || unit == 0x0E1F || unit == 0x0E2C;
}

bool IsUpperMark(uint32_t thaiClass) {
    return thaiClass == 9 || thaiClass == 10 || thaiClass == 11 || thaiClass == 13 || thaiClass == 14 ||
           thaiClass == 15;
}

// The positional form of an upper mark. State 1 lifts a mark clear of an
// ascender; 2 and 3 lower a tone mark that has no upper vowel beneath it (3
// also shifting it left of an ascender). Marks without a form keep theirs.
uint16_t PositionalForm(uint16_t unit, int state) {
    if (unit >= 0x0E48 && unit <= kThanthakhat) {
        const uint16_t offset = static_cast<uint16_t>(unit - 0x0E48);
        switch (state) {
            case 1: return static_cast<uint16_t>(0xF713 + offset);
            case 2: return static_cast<uint16_t>(0xF70A + offset);
            case 3: return static_cast<uint16_t>(0xF705 + offset);
            default: return unit;
        }
    }
    if (state != 1) return unit;
    switch (unit) {
        case 0x0E31: return 0xF710;
        case 0x0E34: return 0xF701;
        case 0x0E35: return 0xF702;
        case 0x0E36: return 0xF703;
        case 0x0E37: return 0xF704;
        case 0x0E47: return 0xF712;
        case kNikhahit: return 0xF711;
        default: return unit;
    }
}

// Splits every SARA AM into NIKHAHIT + SARA AA. A tone mark already written
// before it stays above the NIKHAHIT, so the NIKHAHIT goes in front of it.
void SplitSaraAm(const uint16_t* text, uint32_t length, std::vector<uint16_t>& split,
                 std::vector<uint32_t>* indexMap) {
    split.clear();
    split.reserve(length + 8);
    if (indexMap) {
        indexMap->clear();
        indexMap->reserve(length + 9);
    }
    for (uint32_t index = 0; index < length; ++index) {
        const uint16_t unit = text[index];
        if (unit != kSaraAm) {
            split.push_back(unit);
            if (indexMap) indexMap->push_back(index);
            continue;
        }
        if (!split.empty() && JBThaiClass(split.back()) == 9) {
            split.insert(split.end() - 1, kNikhahit);
            if (indexMap) indexMap->insert(indexMap->end() - 1, index);
        } else {
            split.push_back(kNikhahit);
            if (indexMap) indexMap->push_back(index);
        }
        split.push_back(kSaraAa);
        if (indexMap) indexMap->push_back(index);
    }
    if (indexMap) indexMap->push_back(length);
}

}  // namespace

bool NeedsThaiShaping(const uint16_t* text, uint32_t length) {
    for (uint32_t index = 0; index < length; ++index) {
        const uint16_t unit = text[index];
        if (unit == kYoYing || unit == 0x0E31 || (unit >= kSaraAm && unit <= 0x0E37) ||
            (unit >= 0x0E47 && unit <= kNikhahit)) {
            return true;
        }
    }
    return false;
}

void ShapeThai(const uint16_t* text, uint32_t length, std::vector<uint16_t>& shaped,
               std::vector<uint32_t>* indexMap) {
    SplitSaraAm(text, length, shaped, indexMap);

    int state = 0;
    uint16_t previous = 0;
    uint32_t previousClass = 0;
    const std::size_t count = shaped.size();
    for (std::size_t index = 0; index < count; ++index) {
        const uint16_t unit = shaped[index];
        const uint32_t thaiClass = JBThaiClass(unit);
        const uint32_t nextClass = index + 1 < count ? JBThaiClass(shaped[index + 1]) : 0;
        if (unit == kYoYing && (nextClass == 6 || nextClass == 7 || nextClass == 8)) {
            // A lower vowel below YO YING needs the form without its tail.
            shaped[index] = kYoYingWithoutTail;
            state = 0;
        } else if (IsUpperMark(thaiClass)) {
            state = (state == 1 || IsAscenderConsonant(previous)) ? 1 : 0;
            if ((thaiClass == 9 || unit == kThanthakhat) && previousClass < 10) state += 2;
            if (state != 0) shaped[index] = PositionalForm(unit, state);
        } else if ((thaiClass == 6 || thaiClass == 7) && IsAscenderConsonant(previous)) {
            state = 1;
        } else {
            state = 0;
        }
        previous = unit;
        previousClass = thaiClass;
    }
}

}  // namespace YXFontText
