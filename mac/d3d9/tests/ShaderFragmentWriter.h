#pragma once

// Writes fragment files and constant-table comments for the tests: the
// layout the fragment linker and the constant table read.

#include "mac/include/Win32Types.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace nD3D9Test {

struct FragmentRegisterEntry {
    FragmentRegisterEntry(std::string registerName, uint16_t index, uint16_t reservedField,
                         std::vector<DWORD> defaultWords, uint16_t rowCount = 1, uint16_t columnCount = 4)
        : name(std::move(registerName)), registerIndex(index), reserved(reservedField),
          defaults(std::move(defaultWords)), rows(rowCount), columns(columnCount)
    {
    }

    std::string name;
    uint16_t registerIndex;
    uint16_t reserved;
    std::vector<DWORD> defaults;
    uint16_t rows;
    uint16_t columns;
};

struct FragmentEntry {
    std::string name;
    DWORD version;
    std::vector<FragmentRegisterEntry> registers;
    std::vector<DWORD> code;
};

inline void AppendTextWords(std::vector<DWORD>& words, const std::string& text)
{
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    while (bytes.size() % 4 != 0)
        bytes.push_back('\0');
    for (size_t at = 0; at < bytes.size(); at += 4) {
        DWORD word = 0;
        std::memcpy(&word, &bytes[at], 4);
        words.push_back(word);
    }
}

inline DWORD CommentToken(size_t words)
{
    return static_cast<DWORD>(words << 16) | 0xFFFE;
}

// The table data of a fragment: records from byte 28, the count in the
// fourth word, then the type records, defaults and names.
inline std::vector<DWORD> FragmentTableWords(const std::vector<FragmentRegisterEntry>& registers)
{
    const size_t count = registers.size();
    std::vector<DWORD> words(7 + count * 5 + count * 4, 0);
    words[3] = static_cast<DWORD>(count);
    words[4] = 28;
    for (size_t index = 0; index < count; ++index) {
        const FragmentRegisterEntry& entry = registers[index];
        DWORD* record = &words[7 + index * 5];
        const size_t typeWord = 7 + count * 5 + index * 4;
        record[1] = 2u | (static_cast<DWORD>(entry.registerIndex) << 16);
        record[2] = 1u | (static_cast<DWORD>(entry.reserved) << 16);
        record[3] = static_cast<DWORD>(typeWord * 4);
        words[typeWord] = 1u | (3u << 16);
        words[typeWord + 1] = entry.rows | (static_cast<DWORD>(entry.columns) << 16);
        words[typeWord + 2] = 1;
        if (!entry.defaults.empty()) {
            record[4] = static_cast<DWORD>(words.size() * 4);
            words.insert(words.end(), entry.defaults.begin(), entry.defaults.end());
        }
    }
    for (size_t index = 0; index < count; ++index) {
        words[7 + index * 5] = static_cast<DWORD>(words.size() * 4);
        AppendTextWords(words, registers[index].name);
    }
    return words;
}

// One fragment record: the header comment (name and version offsets), the
// version token, the constant-table comment, the code and the end token.
inline std::vector<DWORD> FragmentRecordWords(const FragmentEntry& entry)
{
    std::vector<DWORD> data = {0, 0};
    data[0] = 8;
    AppendTextWords(data, entry.name);
    data[1] = static_cast<DWORD>(data.size() * 4);
    std::vector<DWORD> record = {CommentToken(data.size() + 1), 0x47415246};
    record.insert(record.end(), data.begin(), data.end());
    record.push_back(entry.version);
    const std::vector<DWORD> table = FragmentTableWords(entry.registers);
    record.push_back(CommentToken(table.size() + 1));
    record.push_back(0x42415443);
    record.insert(record.end(), table.begin(), table.end());
    record.insert(record.end(), entry.code.begin(), entry.code.end());
    record.push_back(0x0000FFFF);
    return record;
}

inline std::vector<DWORD> FragmentFileWords(const std::vector<FragmentEntry>& fragments)
{
    std::vector<DWORD> file = {fragments.empty() ? 0x0000FFFFu : 0x00000001u};
    if (fragments.empty())
        return file;
    for (const FragmentEntry& entry : fragments) {
        const std::vector<DWORD> record = FragmentRecordWords(entry);
        file.insert(file.end(), record.begin(), record.end());
    }
    file.push_back(0x0000FFFF);
    return file;
}

// A compiled-shader constant table comment: header (creator, version,
// count, records at 28), one record per name with its register index.
inline std::vector<DWORD> ConstantTableComment(const std::string& creator, DWORD version,
                                               const std::vector<std::pair<std::string, uint16_t>>& constants)
{
    std::vector<FragmentRegisterEntry> registers;
    for (const auto& constant : constants)
        registers.push_back({constant.first, constant.second, 0, {}});
    std::vector<DWORD> table = FragmentTableWords(registers);
    table[0] = 28;
    table[2] = version;
    table[1] = static_cast<DWORD>(table.size() * 4);
    AppendTextWords(table, creator);
    std::vector<DWORD> comment = {CommentToken(table.size() + 1), 0x42415443};
    comment.insert(comment.end(), table.begin(), table.end());
    return comment;
}

} // namespace nD3D9Test
