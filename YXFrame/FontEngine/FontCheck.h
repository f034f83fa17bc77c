#pragma once

// One call that takes untrusted font bytes through everything the engine
// reads: detection, the face and its tables, the character map, the face's
// names, every glyph's outline and every glyph rendered through a scaler. It
// is what a fuzzing harness calls.

#include <cstddef>
#include <cstdint>

namespace nYXFontEngine {

// Opens the bytes as a face (font index 0) and loads every glyph, the glyphs
// of a spread of character codes and the face's names, then renders every
// glyph at 12 pixels per em. Answers 0, or the
// error code the first failing entry point reported. Releases everything it
// made either way.
int32_t OpenFaceAndLoadEveryGlyph(const uint8_t* bytes, size_t length);

}  // namespace nYXFontEngine
