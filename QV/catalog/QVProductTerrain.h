#pragma once

// The terrain tools' products, identified by name: ground paints from
// "terrainPaints.txt" and sculpting brushes from "terrainSculptBrushes.txt".

#include "QV/catalog/QVProductParser.h"

constexpr uint32_t kIID_cIQVProductTerrainPaint = 0x8B8D69B7;
constexpr uint32_t kIID_cIQVProductTerrainSculptBrush = 0x8B968389;

// Paint flags.
constexpr uint8_t kQVPaintWildSurface = 0x01;
constexpr uint8_t kQVPaintHasSoundSuffix = 0x02;

class cIQVProductTerrainPaint : public virtual cIQVProductStringID {
public:
    // As SetStringID.
    virtual void SetPaintName(const char* name) = 0;
    // Kept as written.
    virtual void SetSoundSuffix(const char* suffix) = 0;
    virtual void SetBrushWidth(float width) = 0;
    // ORs the bits into the flags.
    virtual void AddFlags(uint8_t flags) = 0;
    virtual const char* GetPaintName() = 0;
    // Null when there is none.
    virtual const char* GetSoundSuffix() = 0;
    virtual float GetBrushWidth() = 0;
    // Whether any bit of the mask is set.
    virtual bool HasFlag(uint8_t mask) = 0;

protected:
    ~cIQVProductTerrainPaint() = default;
};

class cIQVProductTerrainSculptBrush : public virtual cIQVProductStringID {
public:
    // As SetStringID.
    virtual void SetBrushName(const char* name) = 0;
    virtual void SetProfileTextureID(uint32_t id) = 0;
    // Names are kept as written.
    virtual void SetOperationName(const char* name) = 0;
    virtual void SetCursorName(const char* name) = 0;
    virtual void SetBrushWidth(float width) = 0;
    virtual void SetBrushStrength(float strength) = 0;
    virtual const char* GetBrushName() = 0;
    virtual uint32_t GetProfileTextureID() = 0;
    virtual const char* GetOperationName() = 0;
    virtual const char* GetCursorName() = 0;
    virtual float GetBrushWidth() = 0;
    virtual float GetBrushStrength() = 0;

protected:
    ~cIQVProductTerrainSculptBrush() = default;
};

class cQVProductTerrainPaint : public cQVProductStringID, public virtual cIQVProductTerrainPaint {
public:
    void SetPaintName(const char* name) override { SetStringID(name); }
    void SetSoundSuffix(const char* suffix) override { mSoundSuffix = suffix ? suffix : ""; }
    void SetBrushWidth(float width) override { mBrushWidth = width; }
    void AddFlags(uint8_t flags) override { mPaintFlags = uint8_t(mPaintFlags | flags); }
    const char* GetPaintName() override { return GetStringID(); }
    const char* GetSoundSuffix() override { return mSoundSuffix.IsEmpty() ? nullptr : mSoundSuffix.ToChar(); }
    float GetBrushWidth() override { return mBrushWidth; }
    bool HasFlag(uint8_t mask) override { return (mPaintFlags & mask) != 0; }

protected:
    void* FaceFor(uint32_t iid) override;

private:
    cJBString mSoundSuffix;
    float mBrushWidth = 0.5f;
    uint8_t mPaintFlags = 0;
};

class cQVProductTerrainSculptBrush : public cQVProductStringID, public virtual cIQVProductTerrainSculptBrush {
public:
    void SetBrushName(const char* name) override { SetStringID(name); }
    void SetProfileTextureID(uint32_t id) override { mProfileTextureID = id; }
    void SetOperationName(const char* name) override { mOperationName = name ? name : ""; }
    void SetCursorName(const char* name) override { mCursorName = name ? name : ""; }
    void SetBrushWidth(float width) override { mBrushWidth = width; }
    void SetBrushStrength(float strength) override { mBrushStrength = strength; }
    const char* GetBrushName() override { return GetStringID(); }
    uint32_t GetProfileTextureID() override { return mProfileTextureID; }
    const char* GetOperationName() override { return mOperationName.ToChar(); }
    const char* GetCursorName() override { return mCursorName.ToChar(); }
    float GetBrushWidth() override { return mBrushWidth; }
    float GetBrushStrength() override { return mBrushStrength; }

protected:
    void* FaceFor(uint32_t iid) override;

private:
    // 0 until the product file sets it.
    uint32_t mProfileTextureID = 0;
    cJBString mOperationName;
    cJBString mCursorName;
    float mBrushWidth = 0.5f;
    float mBrushStrength = 1.0f;
};

class cQVProductTerrainPaintParser : public cQVProductStringIDParser {
public:
    bool Init(bool caseSensitive) override;
};

class cQVProductTerrainSculptBrushParser : public cQVProductStringIDParser {
public:
    bool Init(bool caseSensitive) override;
};
