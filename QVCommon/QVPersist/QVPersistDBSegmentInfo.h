#pragma once

// A description of a segment to open or create: where it is, what it is
// called, how it is stored, whether it belongs to the user or to the game's
// data, and which product it belongs to. Callers fill one and hand it to the
// game resource system, which opens the segment it describes.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

constexpr uint32_t kIID_cIQVPersistDBSegmentInfo = 0x51509de7;
constexpr uint32_t kCLSID_cQVPersistDBSegmentInfo = 0x51509ded;

// Segment kinds.
constexpr uint32_t kQVSegmentKindUndecided = 0;
constexpr uint32_t kQVSegmentKindUser = 1;
constexpr uint32_t kQVSegmentKindGameData = 2;

// Storage kinds.
constexpr int32_t kQVStorageDecideWhenOpening = 0;
constexpr int32_t kQVStoragePackage = 1;
constexpr int32_t kQVStorageFolder = 2;
constexpr int32_t kQVStorageSceneGraphFolder = 3;

// Flags.
constexpr uint32_t kQVSegmentInfoAddExtension = 1;
constexpr uint32_t kQVSegmentInfoStampProductID = 2;

// The product id of a path in no product's folder.
constexpr int32_t kQVNoProductID = 0xffff;

class cIQVPersistDBSegmentInfo : public cIYXUnknown {
public:
    virtual uint32_t GetSegmentKind() = 0;
    // The folder that holds the segment, or the whole path when no name is
    // used.
    virtual const cJBString& GetPath() = 0;
    // Without the extension when kQVSegmentInfoAddExtension is set.
    virtual const cJBString& GetName() = 0;
    virtual int32_t GetStorageKind() = 0;
    virtual int32_t GetProductID() = 0;
    virtual uint32_t GetFlags() = 0;
    // True when every bit of the mask is set.
    virtual bool HasFlags(uint32_t mask) = 0;
    // Takes the segment kind and the path as given, derives the product id
    // from the path, and sets the name, the storage kind and the extension
    // flag.
    virtual void Set(uint32_t segmentKind, const cIYXString& path, const cJBString& name, int32_t storageKind,
                     bool addExtension) = 0;
    virtual void Set(uint32_t segmentKind, const char* path, const char* name, int32_t storageKind,
                     bool addExtension) = 0;
    // Describes the file or folder at the path: its folder and name, the
    // segment kind and product id its place gives, and for a file with an
    // extension whether it is a package.
    virtual void SetFromFilePath(const cIYXString& filePath) = 0;
    virtual void SetSegmentKind(uint32_t kind) = 0;
    // With decideSegmentKind, a path inside the user's data folder makes a
    // user segment and any other a game data segment.
    virtual void SetPath(const cIYXString& path, bool decideSegmentKind) = 0;
    virtual void SetPath(const char* path, bool decideSegmentKind) = 0;
    // The folder of the file path as the path, its name without extension
    // as the name.
    virtual void SetFolderAndName(const cIYXString& filePath, bool decideSegmentKind) = 0;
    virtual void SetName(const cJBString& name) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetStorageKind(int32_t storageKind) = 0;
    virtual void SetProductID(int32_t productID) = 0;
    virtual void SetFlags(uint32_t mask, bool on) = 0;

protected:
    ~cIQVPersistDBSegmentInfo() = default;
};

JB_INTERFACE_ID(cIQVPersistDBSegmentInfo);

// Counted plainly; answers kIID_cIQVPersistDBSegmentInfo and the root id.
class cQVPersistDBSegmentInfo : public cJBUnknownT<cJBCountPlain, cIQVPersistDBSegmentInfo> {
public:
    cQVPersistDBSegmentInfo() = default;

    uint32_t GetSegmentKind() override;
    const cJBString& GetPath() override;
    const cJBString& GetName() override;
    int32_t GetStorageKind() override;
    int32_t GetProductID() override;
    uint32_t GetFlags() override;
    bool HasFlags(uint32_t mask) override;
    void Set(uint32_t segmentKind, const cIYXString& path, const cJBString& name, int32_t storageKind,
             bool addExtension) override;
    void Set(uint32_t segmentKind, const char* path, const char* name, int32_t storageKind,
             bool addExtension) override;
    void SetFromFilePath(const cIYXString& filePath) override;
    void SetSegmentKind(uint32_t kind) override;
    void SetPath(const cIYXString& path, bool decideSegmentKind) override;
    void SetPath(const char* path, bool decideSegmentKind) override;
    void SetFolderAndName(const cIYXString& filePath, bool decideSegmentKind) override;
    void SetName(const cJBString& name) override;
    void SetName(const char* name) override;
    void SetStorageKind(int32_t storageKind) override;
    void SetProductID(int32_t productID) override;
    void SetFlags(uint32_t mask, bool on) override;

private:
    // Product n's data folder holding the path gives n + 1 (the highest
    // such product wins); the user's or the shared data folder gives 0;
    // an empty path or any other place kQVNoProductID.
    void DeriveProductID();

    uint32_t mSegmentKind = kQVSegmentKindUndecided;
    cJBString mPath;
    cJBString mName;
    int32_t mStorageKind = kQVStorageDecideWhenOpening;
    int32_t mProductID = -1;
    uint32_t mFlags = kQVSegmentInfoAddExtension;
};
