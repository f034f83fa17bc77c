#pragma once

// The image a texture shows when its picture is missing: white, two red
// diagonals from the top corners, and the texture's name written over and
// over in black and blue, shifted two characters on each line, so the
// missing texture can be named from a screenshot.

class cIYXBuffer;
class cIYXFont;

namespace nYXGraphic4 {
class cIPixelFormat;
}

namespace nYXSceneGraph {

// Paints into a locked pixel buffer of the given format; the name is
// written with the font system's fixed-pitch face at size 14.
void PaintMissingTexture(cIYXBuffer* buffer, const nYXGraphic4::cIPixelFormat* format, const char* name);

// The same with the font given; without a font (or a name) only the fill
// and the diagonals are painted.
void PaintMissingTextureWithFont(cIYXBuffer* buffer, const nYXGraphic4::cIPixelFormat* format, const char* name,
                                 cIYXFont* font);

} // namespace nYXSceneGraph
