#pragma once

// Floor and wall patterns: the surfaces the floor and wallpaper tools paint,
// identified by name, from "floorPatterns.txt" and "wallPatterns.txt" and
// from the custom pattern resources of packages.

#include "QV/catalog/QVProductParser.h"

constexpr uint32_t kIID_cIQVProductPattern = 0xE9DA450E;
constexpr uint32_t kCLSID_cQVProductPattern = 0x2AC90E94;

constexpr int32_t kQVPatternKindFloor = 1;
constexpr int32_t kQVPatternKindWall = 2;

class cIQVProductPattern : public virtual cIQVProductStringID {
public:
    virtual void SetPatternKind(int32_t kind) = 0;
    // As SetStringID.
    virtual void SetPatternName(const char* name) = 0;
    // Stored lower-cased; the id text becomes the text as given.
    virtual void SetMaterialName(const char* name) = 0;
    virtual void SetSurfaceType(const char* type) = 0;
    virtual void SetRoutingCost(float cost) = 0;
    virtual void SetFileName(const char* name) = 0;
    virtual int32_t GetPatternKind() = 0;
    virtual const char* GetPatternName() = 0;
    virtual const char* GetMaterialName() = 0;
    virtual const char* GetSurfaceType() = 0;
    virtual float GetRoutingCost() = 0;
    virtual const char* GetFileName() = 0;

protected:
    ~cIQVProductPattern() = default;
};

class cQVProductPattern : public cQVProductStringID, public virtual cIQVProductPattern {
public:
    void SetPatternKind(int32_t kind) override;
    void SetPatternName(const char* name) override;
    void SetMaterialName(const char* name) override;
    void SetSurfaceType(const char* type) override;
    void SetRoutingCost(float cost) override;
    void SetFileName(const char* name) override;
    int32_t GetPatternKind() override;
    const char* GetPatternName() override;
    const char* GetMaterialName() override;
    const char* GetSurfaceType() override;
    float GetRoutingCost() override;
    const char* GetFileName() override;

protected:
    void* FaceFor(uint32_t iid) override;

private:
    int32_t mPatternKind = 0;
    cJBString mMaterialName;
    cJBString mSurfaceType;
    float mRoutingCost = 1.0f;
    cJBString mFileName;
};

// Reads floor and wall pattern files: both start keywords are known in both.
class cQVProductPatternParser : public cQVProductStringIDParser {
public:
    bool Init(bool caseSensitive) override;
};

namespace nQVProductKeywords {

class cFloorPatternNameCommand : public nYXCommandParser::cCommandT<cQVProductPatternParser> {
public:
    const char* GetName() override { return "floorPattern"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cWallPatternNameCommand : public nYXCommandParser::cCommandT<cQVProductPatternParser> {
public:
    const char* GetName() override { return "wallPattern"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cMaterialNameCommand : public nYXCommandParser::cCommandT<cQVProductPatternParser> {
public:
    const char* GetName() override { return "material"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cSurfaceTypeCommand : public nYXCommandParser::cCommandT<cQVProductPatternParser> {
public:
    const char* GetName() override { return "surfaceType"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cRoutingCostCommand : public nYXCommandParser::cCommandT<cQVProductPatternParser> {
public:
    const char* GetName() override { return "routingCost"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

class cCrapScoreCommand : public nYXCommandParser::cCommandT<cQVProductPatternParser> {
public:
    const char* GetName() override { return "crapScore"; }
    void Execute(nYXCommandParser::cIArguments& arguments) override;
};

} // namespace nQVProductKeywords
