#pragma once

// The system's own byte compressor: an LZ77-family coder that turns a byte
// buffer into a self-describing compressed block and back. Package records,
// preloaded records and pixel buffers are stored as such blocks.
//
// Block layout (everything the compressor writes and the decompressor reads):
//   0  u32 little-endian: total block length, these 4 bytes included
//   4  u8 header flags: 0x10 as written; bit 0 set means a 3-byte compressed
//      size follows the signature byte (the 0x11FB form; skipped on reading)
//   5  u8 signature 0xFB
//   6  (only with flag bit 0) 24-bit big-endian compressed size, unused
//   6 or 9: 24-bit big-endian decompressed size
//   then the command stream, ending with a command 0xFC-0xFF.
//
// This is not the codec of the image library, whose blocks carry another
// header and stop matching earlier; the two are deliberately separate.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXCompressor = 0x8359908E;
// The class id the framework's class registry creates the fast compressor
// under.
constexpr uint32_t kCLSID_cJBFastCompression3 = 0x035990A3;

// A byte compressor. Blocks carry their own lengths, so a block can be
// inspected before a destination is allocated for it.
class cIYXCompressor : public cIYXUnknown {
public:
    // Writes a whole block for the source into the destination, which must
    // hold GetMaxCompressedSize(sourceLength) bytes (not checked), and sets
    // outLength to the block's length. On failure answers false with
    // outLength 0.
    virtual bool Compress(const void* source, uint32_t sourceLength, void* destination,
                          uint32_t& outLength) = 0;
    // Decodes the block into at most capacity bytes. On success outLength is
    // the block's declared decompressed size; on failure it is unchanged and
    // the destination may hold partial output.
    virtual bool Decompress(const void* block, uint32_t blockLength, void* destination,
                            uint32_t capacity, uint32_t& outLength) = 0;
    // sourceLength * 15 / 10 + 1024, in 32-bit unsigned arithmetic.
    virtual uint32_t GetMaxCompressedSize(uint32_t sourceLength) = 0;
    // The block's 4-byte length prefix. The block must hold at least 4 bytes.
    virtual uint32_t GetCompressedSize(const void* block) = 0;
    // The 24-bit decompressed size of the header. The block must hold its
    // whole header: run IsValidCompressedData on untrusted blocks first.
    virtual uint32_t GetDecompressedSize(const void* block) = 0;
    // The codec's version text.
    virtual void GetVersion(cIYXString& version) = 0;

protected:
    ~cIYXCompressor() = default;
};

JB_INTERFACE_ID(cIYXCompressor);

// The fast compressor: a greedy coder that takes at each position the copy
// from within a 131,071-byte window that saves the most bytes, the nearest
// of equal ones. Its output is fixed byte for byte: packages written by one
// build are read and compared by another.
//
// Reference counting is plain (not atomic): an object shared between threads
// needs outside locking for AddRef and Release. Compress allocates its work
// tables per call, so calls on distinct objects may run on any threads.
class cJBFastCompression3 : public cJBUnknownT<cJBCountPlain, cIYXCompressor> {
public:
    // The largest source a block can describe: its size field has 24 bits.
    static constexpr uint32_t kMaxSourceLength = 0xFFFFFF;
    // The largest sizes IsValidCompressedData lets through.
    static constexpr uint32_t kMaxValidSize = 0x1000000;

    cJBFastCompression3() = default;
    cJBFastCompression3(const cJBFastCompression3&) = delete;
    cJBFastCompression3& operator=(const cJBFastCompression3&) = delete;
    virtual ~cJBFastCompression3();

    // Also fails, before writing anything, for a source longer than
    // kMaxSourceLength: the header could not state its size and the block
    // would never decode.
    bool Compress(const void* source, uint32_t sourceLength, void* destination,
                  uint32_t& outLength) override;
    // Fails when the capacity is exceeded, a command or its bytes run past the
    // block, a copy reaches before the start of the output, or the bytes
    // produced differ from the size the header declares.
    bool Decompress(const void* block, uint32_t blockLength, void* destination, uint32_t capacity,
                    uint32_t& outLength) override;
    uint32_t GetMaxCompressedSize(uint32_t sourceLength) override;
    uint32_t GetCompressedSize(const void* block) override;
    // Reads the size after the 0x10FB signature, or after the skipped
    // compressed size for any other signature.
    uint32_t GetDecompressedSize(const void* block) override;
    // "0.90".
    void GetVersion(cIYXString& version) override;

    // Only bit 0 is used. With it set, Compress enters into its hash chains
    // only literal positions and the starts of matches, which keeps the
    // chains short on large sources at some cost in ratio.
    void SetFastMode(uint8_t fastMode);

    // The gate for untrusted blocks: true when blockLength is over 6, the
    // signature is 0x10FB or 0x11FB, the whole header lies within blockLength
    // and both the length prefix and the decompressed size are at most
    // kMaxValidSize.
    bool IsValidCompressedData(const void* block, uint32_t blockLength);

private:
    uint8_t mFastMode = 0;
};
