#include "YXFrame/Graphic/Font/YXFontName.h"

#include <algorithm>
#include <cctype>

namespace YXFontName {

namespace {

std::string Lowered(const std::string& text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::string TrimmedOfBlanks(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::string::size_type last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Where the style words begin: the earlier of the last "bold" and the last
// "italic", or npos when the name holds neither.
std::string::size_type StyleWordsStart(const std::string& name) {
    const std::string lowered = Lowered(name);
    const std::string::size_type bold = lowered.rfind("bold");
    const std::string::size_type italic = lowered.rfind("italic");
    if (bold == std::string::npos) return italic;
    if (italic == std::string::npos) return bold;
    return std::min(bold, italic);
}

}  // namespace

std::string FamilyPart(const std::string& name) {
    const std::string::size_type start = StyleWordsStart(name);
    return TrimmedOfBlanks(start == std::string::npos ? name : name.substr(0, start));
}

std::string StylePart(const std::string& name) {
    const std::string::size_type start = StyleWordsStart(name);
    return TrimmedOfBlanks(start == std::string::npos ? name : name.substr(start));
}

int32_t StyleBitsOf(const std::string& styleName) {
    const std::string lowered = Lowered(styleName);
    int32_t style = 0;
    if (lowered.find("bold") != std::string::npos) style |= 1;
    if (lowered.find("italic") != std::string::npos) style |= 2;
    return style;
}

}  // namespace YXFontName
