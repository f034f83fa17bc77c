#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

namespace nYXFontEngineTest {

using namespace nYXFontEngine;

ByteWriter& ByteWriter::U8(uint32_t value)
{
    mBytes.push_back(uint8_t(value));
    return *this;
}

ByteWriter& ByteWriter::U16(uint32_t value)
{
    return U8(value >> 8).U8(value);
}

ByteWriter& ByteWriter::U32(uint32_t value)
{
    return U16(value >> 16).U16(value);
}

ByteWriter& ByteWriter::Append(const Bytes& bytes)
{
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count)
{
    mBytes.insert(mBytes.end(), count, 0);
    return *this;
}

namespace {

size_t AlignFour(size_t value)
{
    return (value + 3) & ~size_t(3);
}

// Writes one font's directory at the writer's end and its tables after it;
// table offsets count from the start of the whole file.
void AppendSfnt(ByteWriter& file, const std::vector<TableData>& tables, uint32_t sfntVersion)
{
    const size_t start = file.Size();
    const uint16_t count = uint16_t(tables.size());
    uint16_t power = 1;
    uint16_t selector = 0;
    while (power * 2 <= count) {
        power = uint16_t(power * 2);
        ++selector;
    }
    file.U32(sfntVersion).U16(count).U16(power * 16).U16(selector).U16(count * 16 - power * 16);
    size_t offset = AlignFour(start + 12 + 16 * size_t(count));
    for (const TableData& table : tables) {
        file.U32(table.tag).U32(0).U32(uint32_t(offset)).U32(uint32_t(table.bytes.size()));
        offset = AlignFour(offset + table.bytes.size());
    }
    for (const TableData& table : tables) {
        file.Zeros(AlignFour(file.Size()) - file.Size());
        file.Append(table.bytes);
    }
    file.Zeros(AlignFour(file.Size()) - file.Size());
}

void WriteBox(ByteWriter& writer, const std::vector<std::vector<GlyphPoint>>& contours)
{
    int16_t xMin = 0x7FFF;
    int16_t yMin = 0x7FFF;
    int16_t xMax = -0x8000;
    int16_t yMax = -0x8000;
    for (const auto& contour : contours) {
        for (const GlyphPoint& point : contour) {
            xMin = std::min(xMin, point.x);
            yMin = std::min(yMin, point.y);
            xMax = std::max(xMax, point.x);
            yMax = std::max(yMax, point.y);
        }
    }
    writer.I16(xMin).I16(yMin).I16(xMax).I16(yMax);
}

}  // namespace

Bytes BuildSfnt(const std::vector<TableData>& tables, uint32_t sfntVersion)
{
    ByteWriter file;
    AppendSfnt(file, tables, sfntVersion);
    return file.Get();
}

Bytes BuildCollection(const std::vector<std::vector<TableData>>& fonts)
{
    // Each font's directory follows the previous font's tables, so the
    // header's offsets are known only once the fonts are laid out.
    std::vector<Bytes> laidOut;
    std::vector<uint32_t> offsets;
    size_t next = 12 + 4 * fonts.size();
    ByteWriter body;
    body.Zeros(next);
    for (const auto& tables : fonts) {
        offsets.push_back(uint32_t(body.Size()));
        AppendSfnt(body, tables, 0x00010000);
    }
    Bytes file = body.Get();
    ByteWriter header;
    header.U32(MakeTag('t', 't', 'c', 'f')).U32(0x00010000).U32(uint32_t(fonts.size()));
    for (const uint32_t offset : offsets) {
        header.U32(offset);
    }
    std::copy(header.Get().begin(), header.Get().end(), file.begin());
    return file;
}

Bytes SimpleGlyph(const std::vector<std::vector<GlyphPoint>>& contours, const Bytes& instructions)
{
    ByteWriter writer;
    writer.I16(int16_t(contours.size()));
    WriteBox(writer, contours);
    int32_t end = -1;
    for (const auto& contour : contours) {
        end += int32_t(contour.size());
        writer.U16(uint32_t(end));
    }
    writer.U16(uint32_t(instructions.size())).Append(instructions);
    for (const auto& contour : contours) {
        for (const GlyphPoint& point : contour) {
            writer.U8(point.onCurve ? 1 : 0);
        }
    }
    int16_t previous = 0;
    for (const auto& contour : contours) {
        for (const GlyphPoint& point : contour) {
            writer.I16(point.x - previous);
            previous = point.x;
        }
    }
    previous = 0;
    for (const auto& contour : contours) {
        for (const GlyphPoint& point : contour) {
            writer.I16(point.y - previous);
            previous = point.y;
        }
    }
    return writer.Get();
}

Bytes CompositeGlyph(const std::vector<ComponentLayout>& components, const Bytes& instructions)
{
    ByteWriter writer;
    writer.I16(-1).I16(0).I16(0).I16(0).I16(0);
    for (size_t index = 0; index < components.size(); ++index) {
        const ComponentLayout& component = components[index];
        uint16_t flags = component.flags;
        if (index + 1 < components.size()) {
            flags |= 0x0020;
        } else if (!instructions.empty()) {
            flags |= 0x0100;
        }
        writer.U16(flags).U16(component.glyph);
        if ((flags & 0x0001) != 0) {
            writer.I16(component.arg1).I16(component.arg2);
        } else {
            writer.U8(uint32_t(component.arg1)).U8(uint32_t(component.arg2));
        }
        for (const int16_t scale : component.scales) {
            writer.I16(scale);
        }
    }
    if (!instructions.empty()) {
        writer.U16(uint32_t(instructions.size())).Append(instructions);
    }
    return writer.Get();
}

Bytes Format4Subtable(const std::vector<Format4Segment>& segments, const std::vector<uint16_t>& glyphIds)
{
    const uint16_t segCount = uint16_t(segments.size());
    ByteWriter writer;
    writer.U16(4).U16(uint32_t(16 + 8 * segCount + 2 * glyphIds.size())).U16(0);
    writer.U16(segCount * 2).U16(0).U16(0).U16(0);
    for (const Format4Segment& segment : segments) {
        writer.U16(segment.endCode);
    }
    writer.U16(0);
    for (const Format4Segment& segment : segments) {
        writer.U16(segment.startCode);
    }
    for (const Format4Segment& segment : segments) {
        writer.I16(segment.idDelta);
    }
    for (size_t index = 0; index < segments.size(); ++index) {
        const Format4Segment& segment = segments[index];
        writer.U16(segment.useGlyphIds ? uint32_t(2 * (segCount - index) + 2 * segment.glyphIdStart) : 0);
    }
    for (const uint16_t glyph : glyphIds) {
        writer.U16(glyph);
    }
    return writer.Get();
}

Bytes Format0Subtable(const std::vector<uint8_t>& glyphs)
{
    ByteWriter writer;
    writer.U16(0).U16(262).U16(0);
    for (size_t code = 0; code < 256; ++code) {
        writer.U8(code < glyphs.size() ? glyphs[code] : 0);
    }
    return writer.Get();
}

Bytes Format6Subtable(uint16_t firstCode, const std::vector<uint16_t>& glyphs)
{
    ByteWriter writer;
    writer.U16(6).U16(uint32_t(10 + 2 * glyphs.size())).U16(0).U16(firstCode).U16(uint32_t(glyphs.size()));
    for (const uint16_t glyph : glyphs) {
        writer.U16(glyph);
    }
    return writer.Get();
}

Bytes Format2Subtable(const Format2SubHeader& oneByte, const std::vector<std::pair<uint8_t, Format2SubHeader>>& leads)
{
    std::vector<const Format2SubHeader*> subHeaders{&oneByte};
    std::vector<uint16_t> keys(256, 0);
    for (const auto& lead : leads) {
        keys[lead.first] = uint16_t(8 * subHeaders.size());
        subHeaders.push_back(&lead.second);
    }
    const size_t subHeaderStart = 518;
    size_t arrayStart = subHeaderStart + 8 * subHeaders.size();
    size_t length = arrayStart;
    for (const Format2SubHeader* subHeader : subHeaders) {
        length += 2 * subHeader->glyphs.size();
    }
    ByteWriter writer;
    writer.U16(2).U16(uint32_t(length)).U16(0);
    for (const uint16_t key : keys) {
        writer.U16(key);
    }
    for (size_t index = 0; index < subHeaders.size(); ++index) {
        const Format2SubHeader* subHeader = subHeaders[index];
        const size_t rangeOffsetAt = subHeaderStart + 8 * index + 6;
        writer.U16(subHeader->firstCode).U16(uint32_t(subHeader->glyphs.size())).I16(subHeader->idDelta);
        writer.U16(uint32_t(arrayStart - rangeOffsetAt));
        arrayStart += 2 * subHeader->glyphs.size();
    }
    for (const Format2SubHeader* subHeader : subHeaders) {
        for (const uint16_t glyph : subHeader->glyphs) {
            writer.U16(glyph);
        }
    }
    return writer.Get();
}

Bytes CmapTable(const std::vector<CmapEncoding>& encodings)
{
    ByteWriter writer;
    writer.U16(0).U16(uint32_t(encodings.size()));
    uint32_t offset = uint32_t(4 + 8 * encodings.size());
    for (const CmapEncoding& encoding : encodings) {
        writer.U16(encoding.platform).U16(encoding.encoding).U32(offset);
        offset += uint32_t(encoding.subtable.size());
    }
    for (const CmapEncoding& encoding : encodings) {
        writer.Append(encoding.subtable);
    }
    return writer.Get();
}

Bytes MaxpBytes(uint32_t version, uint16_t numGlyphs, const std::vector<uint16_t>& fields)
{
    ByteWriter writer;
    writer.U32(version).U16(numGlyphs);
    if (!fields.empty()) {
        for (const uint16_t field : fields) {
            writer.U16(field);
        }
    } else if (version == 0x00010000) {
        for (const uint16_t field : {64, 8, 64, 8, 2, 0, 0, 0, 0, 0, 0, 0, 0}) {
            writer.U16(field);
        }
    }
    return writer.Get();
}

Bytes NameBytes(const std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, Bytes>>& records)
{
    ByteWriter writer;
    writer.U16(0).U16(uint32_t(records.size())).U16(uint32_t(6 + 12 * records.size()));
    uint32_t offset = 0;
    for (const auto& record : records) {
        const Bytes& text = std::get<4>(record);
        writer.U16(std::get<0>(record)).U16(std::get<1>(record)).U16(std::get<2>(record)).U16(std::get<3>(record));
        writer.U16(uint32_t(text.size())).U16(offset);
        offset += uint32_t(text.size());
    }
    for (const auto& record : records) {
        writer.Append(std::get<4>(record));
    }
    return writer.Get();
}

std::vector<TableData> BuildFontTables(const FontLayout& layout)
{
    const size_t glyphCount = layout.glyphs.size();
    const uint16_t numGlyphs = layout.numGlyphs.value_or(uint16_t(glyphCount));
    const uint16_t longMetrics = layout.numberOfLongMetrics != 0 ? layout.numberOfLongMetrics : uint16_t(glyphCount);

    ByteWriter glyf;
    std::vector<uint32_t> offsets;
    for (const Bytes& glyph : layout.glyphs) {
        offsets.push_back(uint32_t(glyf.Size()));
        glyf.Append(glyph);
        glyf.Zeros(AlignFour(glyf.Size()) - glyf.Size());
    }
    offsets.push_back(uint32_t(glyf.Size()));
    if (!layout.locaOffsets.empty()) {
        offsets = layout.locaOffsets;
    }
    ByteWriter loca;
    for (const uint32_t offset : offsets) {
        if (layout.indexToLocFormat == 0) {
            loca.U16(offset / 2);
        } else {
            loca.U32(offset);
        }
    }

    ByteWriter head;
    head.U32(layout.headVersion).U32(0x00010000).U32(0).U32(layout.headMagic).U16(0).U16(layout.unitsPerEm);
    head.U32(0).U32(0).U32(0).U32(0).I16(0).I16(0).I16(0).I16(0).U16(0).U16(8).I16(2);
    head.I16(layout.indexToLocFormat).I16(layout.glyphDataFormat);

    const auto lineMetrics = [&](uint16_t advanceMax) {
        ByteWriter table;
        table.U32(0x00010000).I16(layout.ascender).I16(layout.descender).I16(layout.lineGap).U16(advanceMax);
        table.I16(0).I16(0).I16(0).I16(1).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).U16(longMetrics);
        return table.Get();
    };
    const auto advanceOf = [&](size_t glyph) { return glyph < layout.advances.size() ? layout.advances[glyph] : 500; };
    const auto bearingOf = [&](size_t glyph) { return glyph < layout.bearings.size() ? layout.bearings[glyph] : 0; };
    ByteWriter hmtx;
    ByteWriter vmtx;
    for (size_t glyph = 0; glyph < glyphCount; ++glyph) {
        if (glyph < longMetrics) {
            hmtx.U16(advanceOf(glyph));
            vmtx.U16(1000);
        }
        hmtx.I16(bearingOf(glyph));
        vmtx.I16(100);
    }

    std::vector<TableData> tables{
        {MakeTag('h', 'e', 'a', 'd'), head.Get()},
        {MakeTag('h', 'h', 'e', 'a'), lineMetrics(500)},
        {MakeTag('m', 'a', 'x', 'p'), layout.maxp.value_or(MaxpBytes(0x00010000, numGlyphs))},
        {MakeTag('l', 'o', 'c', 'a'), loca.Get()},
        {MakeTag('g', 'l', 'y', 'f'), glyf.Get()},
        {MakeTag('h', 'm', 't', 'x'), hmtx.Get()},
    };
    if (layout.hasVhea) {
        tables.push_back({MakeTag('v', 'h', 'e', 'a'), lineMetrics(1000)});
        tables.push_back({MakeTag('v', 'm', 't', 'x'), vmtx.Get()});
    }
    if (layout.cmap) {
        tables.push_back({MakeTag('c', 'm', 'a', 'p'), *layout.cmap});
    }
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [&](const TableData& table) { return layout.omit.count(table.tag) != 0; }),
                 tables.end());
    tables.insert(tables.end(), layout.extraTables.begin(), layout.extraTables.end());
    return tables;
}

Bytes BuildFont(const FontLayout& layout)
{
    return BuildSfnt(BuildFontTables(layout));
}

Bytes ReadSystemFont()
{
    std::ifstream file(kSystemFontPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

OpenedFace OpenFace(const Bytes& bytes, int16_t formatCode, int32_t fontIndex)
{
    OpenedFace opened;
    opened.memory = CreateFontMemory(&opened.error);
    if (opened.error == 0) {
        opened.stream = OpenMemoryStream(opened.memory, bytes.data(), uint32_t(bytes.size()), &opened.error);
    }
    if (opened.error == 0) {
        opened.face = CreateFace(opened.memory, formatCode, fontIndex, opened.stream, 0, nullptr, &opened.error);
    }
    if (opened.error != 0) {
        const int32_t error = opened.error;
        opened = OpenedFace{};
        opened.error = error;
    }
    return opened;
}

void CloseFace(OpenedFace& opened)
{
    if (opened.memory == nullptr) {
        return;
    }
    int32_t error = 0;
    DestroyFace(opened.face, &error);
    CloseStream(opened.stream, &error);
    DestroyFontMemory(opened.memory);
    opened = OpenedFace{};
}

}  // namespace nYXFontEngineTest
