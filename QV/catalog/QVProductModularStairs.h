#pragma once

// Modular stairs (the five objects a staircase is assembled from, from
// "modularStairs.txt") and user-tool proxies (catalog entries that stand for
// a user tool, from "userToolProxies.txt").

#include "QV/catalog/QVProductParser.h"

#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kIID_cIQVProductModularStairs = 0x2B394006;
constexpr uint32_t kIID_cIQVProductUserToolProxy = 0xEC716B82;
constexpr uint32_t kQVStairsPieceCount = 5;

class cIQVProductModularStairs : public virtual cIQVProduct32BitGUID {
public:
    // Pieces above 4 are ignored.
    virtual void SetPieceObjectID(uint32_t objectID, uint32_t piece) = 0;
    // 0 for a piece above 4.
    virtual uint32_t GetPieceObjectID(uint32_t piece) = 0;

protected:
    ~cIQVProductModularStairs() = default;
};

class cQVProductModularStairs : public cQVProduct32BitGUID, public virtual cIQVProductModularStairs {
public:
    void SetPieceObjectID(uint32_t objectID, uint32_t piece) override;
    uint32_t GetPieceObjectID(uint32_t piece) override;

protected:
    void* FaceFor(uint32_t iid) override;

private:
    uint32_t mPieceObjectIDs[kQVStairsPieceCount] = {};
};

class cIQVProductUserToolProxy : public virtual cIQVProduct {
public:
    // The printable id becomes the class id's lower-case hexadecimal.
    virtual void SetToolClassID(uint32_t classID) = 0;
    virtual uint32_t GetToolClassID() = 0;

protected:
    ~cIQVProductUserToolProxy() = default;
};

class cQVProductUserToolProxy : public cQVProduct, public virtual cIQVProductUserToolProxy {
public:
    void SetToolClassID(uint32_t classID) override;
    uint32_t GetToolClassID() override;

protected:
    void* FaceFor(uint32_t iid) override;

private:
    uint32_t mToolClassID = 0;
};

// Accepts script version 1 only.
class cQVProductModularStairsParser : public cQVProduct32BitGUIDParser {
public:
    cQVProductModularStairsParser();
    bool Init(bool caseSensitive) override;

    // The piece index of a (lower-case) piece word; an unknown word raises
    // "Unknown enum '<word>'".
    uint32_t LookupStairsPiece(const char* word);

private:
    nYXCommandParser::tEnumTable mPieces;
};

// A proxy is a duplicate when another proxy of the file has its class id.
class cQVProductUserToolProxyParser : public cQVProductParser {
public:
    bool Init(bool caseSensitive) override;
    bool IsIDInFile(cIQVProduct* product) override;
    bool HasDuplicateIDs() override;
};

// A user tool's class id as proxy files write it: blanks, an optional 0x or
// 0X, then at most eight hexadecimal digits; reading stops at anything else.
uint32_t QVReadToolClassID(const char* text);
