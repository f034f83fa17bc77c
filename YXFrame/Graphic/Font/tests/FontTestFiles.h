#pragma once

// Font files of the font tests: Debian's DejaVu faces (fonts-dejavu-core,
// installed by scripts/setup) and copies of them made by the tests.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Graphic/Font/YXFont.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nFontTest {

constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

inline std::string DejaVu(const char* file)
{
    return std::string(kDejaVuFolder) + file;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A font on the file at the size, opened; the test holds one reference.
inline cJBAutoRefCount<cYXFont> OpenFont(const std::string& path, uint32_t size, int32_t codePage = 8)
{
    cJBAutoRefCount<cYXFont> font(new cYXFont());
    font->SetFileName(cJBString(path));
    font->SetSize(size);
    font->SetCodePage(codePage);
    font->Open();
    return font;
}

} // namespace nFontTest
