#include "YXFrame/Graphic/Font/YXFontEngineContext.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Graphic/Font/YXFontName.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace nYXFontEngine;

namespace {

constexpr uint32_t kFontReadBuffer = 4096;

std::string LowerCopy(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

cYXFontFileReader::cYXFontFileReader(const cJBString& path) : mFile(new cJBFile(path))
{
    mFile->AddRef();
}

cYXFontFileReader::~cYXFontFileReader()
{
    mFile->Close();
    mFile->Release();
}

bool cYXFontFileReader::Open()
{
    if (!mFile->Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, cJBFile::kShareRead)) {
        return false;
    }
    mFile->SetBuffering(kFontReadBuffer, 0);
    const uint32_t length = mFile->Length();
    mHeaderLength = 0;
    mScrambledLength = 0;
    mKey = 0;
    if (length >= 10) {
        uint8_t header[kHeaderLength] = {};
        mFile->SeekToBegin();
        if (mFile->Read(header, kHeaderLength) && std::memcmp(header, "KVFN", 4) == 0) {
            mHeaderLength = kHeaderLength;
            mScrambledLength = (uint32_t(header[4]) << 24) | (uint32_t(header[5]) << 16) |
                               (uint32_t(header[6]) << 8) | uint32_t(header[7]);
            mKey = header[8];
        }
    }
    mDataLength = length - mHeaderLength;
    return true;
}

bool cYXFontFileReader::Read(uint32_t offset, void* destination, uint32_t count)
{
    if (uint64_t(offset) + count > mDataLength) {
        return false;
    }
    if (mFile->SeekToPosition(mHeaderLength + offset) == cIYXFile::kNoPosition) {
        return false;
    }
    if (!mFile->Read(destination, count)) {
        return false;
    }
    uint8_t* const bytes = static_cast<uint8_t*>(destination);
    for (uint32_t index = 0; index < count && uint64_t(offset) + index < mScrambledLength; ++index) {
        bytes[index] ^= mKey;
    }
    return true;
}

int32_t cYXFontFileReader::ReadCallback(void* context, void* destination, uint32_t offset, int32_t count)
{
    if (count < 0) {
        return -1;
    }
    auto* const reader = static_cast<cYXFontFileReader*>(context);
    return reader->Read(offset, destination, static_cast<uint32_t>(count)) ? count : -1;
}

FontEngineContext::~FontEngineContext()
{
    Close();
}

bool FontEngineContext::Open(const cJBString& path)
{
    // Whatever the context holds goes first.
    Close();
    int32_t error = 0;
    memory = CreateFontMemory(&error);
    if (memory == nullptr || error != 0) {
        Forget();
        return false;
    }
    // The reader and the stream over it.
    reader.reset(new cYXFontFileReader(path));
    if (!reader->Open()) {
        Close();
        return false;
    }
    stream = OpenCallbackStream(memory, reader.get(), cYXFontFileReader::ReadCallback, reader->DataLength(), &error);
    if (error != 0) {
        Forget();
        return false;
    }
    // The format decides the kind.
    const int16_t format = DetectFontFormat(stream, &error);
    if (error != 0) {
        Forget();
        return false;
    }
    switch (format) {
        case kFontFormatTrueType: kind = kYXFontKindTrueType; break;
        case kFontFormatType1: kind = kYXFontKindType1; break;
        case kFontFormatCff: kind = kYXFontKindCff; break;
        case kFontFormatOpenType: kind = kYXFontKindOpenTypeCff; break;
        default:
            Close();
            return false;
    }
    // The face reads the file stream as it is; the engine answers
    // for the formats it can open.
    face = CreateFace(memory, format, 0, stream, 0, nullptr, &error);
    if (error != 0) {
        Forget();
        return false;
    }
    scaler = CreateScaler(memory, face, &error);
    if (error != 0) {
        Forget();
        return false;
    }
    face->cmapPlatform = 3;
    face->cmapEncoding = 1;
    scaler->fullGreyRange = true;
    if (kind == kYXFontKindTrueType || kind == kYXFontKindOpenTypeCff) {
        commandFlags |= kRenderHint;
    } else {
        commandFlags |= 1;
    }
    return IsOpen();
}

void FontEngineContext::Close()
{
    int32_t error = 0;
    if (scaler != nullptr) {
        DestroyScaler(scaler, &error);
        scaler = nullptr;
        if (error != 0) {
            Forget();
            return;
        }
    }
    if (face != nullptr) {
        DestroyFace(face, &error);
        face = nullptr;
        if (error != 0) {
            Forget();
            return;
        }
    }
    if (stream != nullptr) {
        CloseStream(stream, &error);
        stream = nullptr;
        if (error != 0) {
            Forget();
            return;
        }
    }
    reader.reset();
    if (memory != nullptr) {
        DestroyFontMemory(memory);
        memory = nullptr;
    }
    Forget();
}

void FontEngineContext::Forget()
{
    memory = nullptr;
    face = nullptr;
    scaler = nullptr;
    stream = nullptr;
    reader.reset();
    kind = kYXFontKindNone;
    commandFlags = 10;
    glyphsByCharacter.clear();
}

bool FontEngineContext::TryName(uint16_t languageId, uint16_t nameId, int16_t encoding, std::string& out)
{
    if (scaler == nullptr) {
        return false;
    }
    face->cmapEncoding = encoding;
    int32_t error = 0;
    GetFaceName(scaler, languageId, nameId, &error);
    if (error != 0) {
        Forget();
        return false;
    }
    face->cmapEncoding = 1;
    cJBString converted;
    if (scaler->name16 != nullptr) {
        uint32_t length = 0;
        while (scaler->name16[length] != 0) {
            ++length;
        }
        JBConvertFromBuffer(scaler->name16, length, kJBCodePageUTF16, converted);
    } else if (scaler->name8 != nullptr) {
        JBConvertFromBuffer(scaler->name8, static_cast<uint32_t>(std::strlen(scaler->name8)), 1252, converted);
    } else {
        return false;
    }
    out.assign(converted.Data(), converted.Strlen());
    return true;
}

std::string FontEngineContext::ReadNameRecord(uint16_t nameId)
{
    std::string name;
    for (const uint16_t id : {nameId, uint16_t(4)}) {
        if (TryName(0x409, id, 1, name) || TryName(0x409, id, 0, name) || TryName(0, id, 1, name) ||
            TryName(0, id, 0, name)) {
            return name;
        }
    }
    return std::string();
}

std::string FontEngineContext::ReadFamilyName()
{
    return YXFontName::FamilyPart(ReadNameRecord(1));
}

int32_t FontEngineContext::ReadStyleBits()
{
    int32_t bits = 0;
    if (face != nullptr && face->head != nullptr) {
        bits = face->head->macStyle & 3;
    }
    const std::string subfamily = LowerCopy(ReadNameRecord(2));
    if (subfamily.find("bold") != std::string::npos) {
        bits |= 1;
    }
    if (subfamily.find("italic") != std::string::npos) {
        bits |= 2;
    }
    return bits;
}

int32_t FontEngineContext::ReadPitch() const
{
    return scaler != nullptr && scaler->isFixedPitch != 0 ? 2 : 1;
}
