// Font files from any bytes: the first byte chooses the pixel size and the
// anti-alias mode; the rest is the file, plain or scrambled. The font is
// opened, text is measured, broken and drawn into a small buffer, and the
// file is registered with a font system.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Font/YXFont.h"
#include "YXFrame/Graphic/Font/YXFontSys.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

using nFuzz::Require;

namespace {

void ExerciseFont(cYXFont* font)
{
    const char text[] = "Quill moor\n42 lines";
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    const int32_t width = font->GetTextWidth(text, length);
    Require(width >= 0 || font->GetCharAdvance("Q", 1) < 0, "widths come from the advances");
    uint32_t lineWidth = 0;
    const uint32_t line = font->BreakLine(text, length, 40, &lineWidth, 2);
    Require(line <= length, "a line lies inside the text");
    font->CountLines(text, length, 30);
    sYXRect box = {0, 0, 0, 0};
    font->FitTextBox(text, length, box, -1, -1, 60);
    cJBString truncated(text);
    font->TruncateText(truncated, cJBString("..."), sYXRect{0, 0, 50, 30}, true);

    cJBAutoRefCount<cIYXBuffer> target(new cYXBuffer());
    target->Init(32, 32, kYXColorTypeARGB8888, 32);
    sYXPoint pen = {0, 0};
    font->DrawText(target, -4, 2, text, length, 0xFFFFFFFF, kYXFontNoColor, nullptr, &pen);
    font->DrawTextRect(target, sYXRect{0, 0, 32, 32}, text, length, 1, 0xFF00FF00, 0, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/input.ttf";
    Require(nFuzz::WriteWholeFile(path, data + 1, size - 1), "the input can be written to a file");

    cJBAutoRefCount<cYXFont> font(new cYXFont());
    font->SetFileName(cJBString(path));
    font->SetSize(static_cast<uint32_t>(data[0] % 40) + 1);
    font->SetAntiAliasMode(data[0] >= 128 ? 1 : 3);
    font->SetCodePage(8);
    if (font->Open()) {
        cJBString family;
        font->GetFamilyName(family);
        Require(!family.IsEmpty(), "an open font has a family name");
        ExerciseFont(font);
    }

    cYXFontSys* const system = new cYXFontSys();
    system->AddRef();
    system->Init();
    system->AddFontFile(cJBString(path));
    system->Release();
    return 0;
}
