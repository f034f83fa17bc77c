#pragma once

// Small helpers of the command language shared by the interpreter, its
// commands and the parsers built on it: (pointer, length) name views and
// their hash, the character classes, name case folding and the pool that
// keeps folded names, enumeration name tables, word and token counting,
// range-checked evaluation of arguments and typed reads of script variables.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace nYXCommandParser {

class cIBaseParser;

typedef nYXNumerics::cVector<2, nYXNumerics::cTypeTraits<float>> tVector2;
typedef nYXNumerics::cVector<3, nYXNumerics::cTypeTraits<float>> tVector3;
typedef nYXNumerics::cVector<4, nYXNumerics::cTypeTraits<float>> tVector4;

// ---- Name views -----------------------------------------------------------------

// A run of characters that lives elsewhere; not NUL-terminated.
struct cSubString {
    const char* text = nullptr;
    int32_t length = 0;

    cSubString() = default;
    cSubString(const char* text_, int32_t length_) : text(text_), length(length_) {}

    bool operator==(const cSubString& other) const;
};

// The end-around-carry sum of the bytes taken as signed values.
struct cSubStringHash {
    size_t operator()(const cSubString& key) const;
};

// Hash maps keyed by name views start with room for this many entries.
constexpr size_t kNameTableStartSize = 100;

// ---- Character classes ----------------------------------------------------------
//
// One fixed table, independent of the C library and the locale: whitespace
// is tab, line feed, carriage return and space; letters are A-Z and a-z;
// digits 0-9. Bytes above 127 belong to no class.

bool IsWhitespace(char character);
bool IsLetter(char character);
bool IsDigit(char character);
// A letter or a digit (the underscore is not one).
bool IsIdentifierChar(char character);

// ---- Names ------------------------------------------------------------------------

// Clears bit 0x20 of every byte in place, so that upper and lower case
// letters become equal. Other characters change as well, the same way for
// stored and looked-up names, so lookups stay consistent.
void FoldNameCase(char* text, int32_t length);

// Names that case-insensitive tables fold are looked up in a buffer of this
// size; longer names are never found.
constexpr int32_t kMaxFoldedNameLength = 127;

// Keeps copies of names in 4096-byte blocks. Stored names never move, so
// hash-map keys can point into the pool.
class NamePool {
public:
    static constexpr size_t kBlockSize = 4096;

    NamePool() = default;
    NamePool(const NamePool&) = delete;
    NamePool& operator=(const NamePool&) = delete;

    // Copies the text into the newest block, opening a new block first when
    // it does not fit; a text longer than a block gets a block of its own
    // length. Answers the stored copy.
    cSubString Add(const char* text, int32_t length);
    // Frees every block.
    void Clear();

private:
    std::vector<std::unique_ptr<char[]>> mBlocks;
    size_t mBlockLength = kBlockSize;
    // A new pool reports a full block, so the first name opens one.
    size_t mPosition = kBlockSize;
};

// ---- Enumeration tables -------------------------------------------------------------

struct cEnumValuePair {
    const char* name;
    uint32_t value;
};

// Shorter names first; names of equal length compare from their last
// character towards the first. Letter case matters.
struct cLessEnumValuePairString {
    bool operator()(const cEnumValuePair& a, const cEnumValuePair& b) const;
};

typedef std::vector<cEnumValuePair> tEnumTable;

// Empties the table, appends the pairs of the list up to its entry with a
// null name, then sorts.
void BuildEnumTable(tEnumTable& table, const cEnumValuePair* list);
// Stores the value and answers true when the name is in the table.
bool FindEnumValue(const tEnumTable& table, const char* name, uint32_t* value);
bool FindEnumValue(const tEnumTable& table, const char* name, int32_t length, uint32_t* value);
// As FindEnumValue, but an absent name throws "Unknown enum '%s'" with the
// text from the name's first character to the end of its string.
uint32_t LookupEnumValue(const tEnumTable& table, const char* name, int32_t length);
uint32_t LookupEnumValue(const tEnumTable& table, const char* name);

// ---- Words and tokens -----------------------------------------------------------------

// Skips blanks, tabs, line feeds and carriage returns, then measures the run
// up to the next of them. Null, length untouched, when the run is empty.
const char* NextWord(int* length, const char* text);

// The number of tokens the text splits into as a command line does: blanks
// separate tokens, a double-quoted run and a parenthesised run are one token.
int32_t CountArgs(const char* text);

// Takes the text before the first of the delimiters off the string and
// answers it; the string keeps what follows the delimiter. Without a
// delimiter in the text the whole text is answered and the string is left
// empty.
cJBString SplitAtFirstOf(cJBString& string, const char* delimiters);

// ---- Rounding -------------------------------------------------------------------------------

// The nearest integer, ties to even, at every magnitude; values outside the
// type's range saturate and a NaN gives 0.
int32_t RoundToInt32(float value);
uint32_t RoundToUint32(float value);

// ---- Evaluation with ranges ---------------------------------------------------------------

// The text as an integer expression; a value outside [minimum, maximum]
// throws "argument out of range: expecting [%d..%d], got %d".
int32_t EvalIntInRange(cIBaseParser* parser, const char* text, int32_t minimum, int32_t maximum);
// The same for a float: "argument out of range: expecting [%g..%g], got %g".
float EvalFloatInRange(cIBaseParser* parser, const char* text, float minimum, float maximum);
// A 3-vector whose every component must lie in [minimum, maximum].
tVector3 EvalVector3InRange(cIBaseParser* parser, const char* text, float minimum, float maximum);
// The first text as a float, and the second when count is 2 or more, else
// the first value again.
tVector2 EvalFloatPair(cIBaseParser* parser, const char* const* texts, uint32_t count);

// ---- Typed variable reads -------------------------------------------------------------------
//
// Each answers false and changes nothing when there is no parser, the
// variable is unknown or its value is not of the right size; otherwise it
// stores the value, tells through changed (when given) whether it differs
// from the one held, and answers true.

bool ReadBoolVariable(cIBaseParser* parser, const char* name, bool* value, bool* changed);
bool ReadFloatVariable(cIBaseParser* parser, const char* name, float* value, bool* changed);
bool ReadIntVariable(cIBaseParser* parser, const char* name, int32_t* value, bool* changed);
bool ReadUintVariable(cIBaseParser* parser, const char* name, uint32_t* value, bool* changed);
// Needs 3 or 4 components (a fourth is ignored); components compare by
// near-equality.
bool ReadVector3Variable(cIBaseParser* parser, const char* name, tVector3* value, bool* changed);

} // namespace nYXCommandParser
