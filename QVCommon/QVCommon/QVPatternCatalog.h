#pragma once

// The pattern catalog: the service that knows every build-mode pattern in
// the mounted packages. It registers the pattern resource factory at start,
// indexes the pattern resources on the first query and serves the entries
// of one kind ordered by resource instance; it also stores an entry as a new
// resource and removes the user package that holds one.

#include "QVCommon/QVCommon/QVPatternEntries.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <cstdint>
#include <map>
#include <vector>

class cIYXPersistDBSegment;

constexpr uint32_t kServiceID_cQVPatternCatalog = 0x8c8cc5ed;
constexpr int32_t kServicePriority_cQVPatternCatalog = -3000000;
constexpr uint32_t kCLSID_cQVPatternCatalog = 0x4c8cc5b8;
constexpr uint32_t kIID_cIQVPatternCatalog = 0x4c8cc5ab;
// The resource factory that makes and fills the pattern entries.
constexpr uint32_t kCLSID_cQVProductPatternFactory = 0xaca74f79;
constexpr uint32_t kPatternGroupDefault = 0x4c8cc5c0;

class cIQVPatternCatalog : public cIYXUnknown {
public:
    virtual bool SavePattern(cIQVPatternEntryBase* entry, cIYXPersistDBSegment* segment) = 0;
    virtual bool DeletePattern(cIQVPatternEntryBase* entry) = 0;
    virtual uint32_t LoadPatterns() = 0;
    virtual void ClearPatterns() = 0;
    // The lists hold borrowed pointers, valid until ClearPatterns or
    // shutdown. Kind selector 0 lists floors, 1 walls.
    virtual void GetProductPatterns(std::vector<cIQVProductPatternEntry*>& out, int32_t kind) = 0;
    virtual void GetRoofPatterns(std::vector<cIQVRoofPatternEntry*>& out) = 0;
    virtual void GetFences(std::vector<cIQVFenceEntry*>& out) = 0;
    virtual void GetDunlaEntries(std::vector<cIQVDunlaEntry*>& out) = 0;
    virtual void GetTerrainPaints(std::vector<cIQVTerrainPaintEntry*>& out) = 0;

protected:
    ~cIQVPatternCatalog() = default;
};

JB_INTERFACE_ID(cIQVPatternCatalog);

class cQVPatternCatalog : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIQVPatternCatalog> {
public:
    cQVPatternCatalog();
    ~cQVPatternCatalog() override;

    // Registers the pattern factory for the five pattern types; true only
    // when every registration succeeds.
    bool Init() override;
    bool Shutdown() override;

    bool SavePattern(cIQVPatternEntryBase* entry, cIYXPersistDBSegment* segment) override;
    bool DeletePattern(cIQVPatternEntryBase* entry) override;
    uint32_t LoadPatterns() override;
    void ClearPatterns() override;
    void GetProductPatterns(std::vector<cIQVProductPatternEntry*>& out, int32_t kind) override;
    void GetRoofPatterns(std::vector<cIQVRoofPatternEntry*>& out) override;
    void GetFences(std::vector<cIQVFenceEntry*>& out) override;
    void GetDunlaEntries(std::vector<cIQVDunlaEntry*>& out) override;
    void GetTerrainPaints(std::vector<cIQVTerrainPaintEntry*>& out) override;

private:
    void AddPatternResource(const cYXPersistResourceKey& key);
    void EnsureLoaded();

    uint32_t mCount = 0;
    bool mLoaded = false;
    std::map<uint32_t, cJBAutoRefCount<cIQVProductPatternEntry>> mFloors;
    std::map<uint32_t, cJBAutoRefCount<cIQVProductPatternEntry>> mWalls;
    std::map<uint32_t, cJBAutoRefCount<cIQVRoofPatternEntry>> mRoofs;
    std::map<uint32_t, cJBAutoRefCount<cIQVFenceEntry>> mFences;
    std::map<uint32_t, cJBAutoRefCount<cIQVDunlaEntry>> mDunlas;
    std::map<uint32_t, cJBAutoRefCount<cIQVTerrainPaintEntry>> mTerrainPaints;
};

// The resource type that holds entries of the kind; 0 for an unknown kind.
uint32_t QVPatternTypeOfKind(int32_t kind);

void QVInstallPatternCatalog();
