#pragma once

// Awnings: an id and the names of the twelve models an awning of any shape
// is assembled from, from "awnings.txt".

#include "QV/catalog/QVProductParser.h"

constexpr uint32_t kIID_cIQVProductAwning = 0x5036A9C9;
constexpr int32_t kQVAwningModelCount = 12;

// The model pieces, in the order of GetModel.
enum eQVAwningPiece : int32_t {
    kQVAwningTile = 0,
    kQVAwningHCross = 1,
    kQVAwningQCross = 2,
    kQVAwningQExt = 3,
    kQVAwningQT = 4,
    kQVAwningQCap = 5,
    kQVAwningHExt = 6,
    kQVAwningHT = 7,
    kQVAwningHCorner = 8,
    kQVAwningHCap = 9,
    kQVAwningHCapPole = 10,
    kQVAwningPole = 11,
};

class cIQVProductAwning : public virtual cIQVProduct32BitGUID {
public:
    virtual void SetAwningID(int32_t id) = 0;
    // Names are kept as written; null or empty clears.
    virtual void SetQCrossModel(const char* name) = 0;
    virtual void SetQExtModel(const char* name) = 0;
    virtual void SetQTModel(const char* name) = 0;
    virtual void SetQCapModel(const char* name) = 0;
    virtual void SetHCrossModel(const char* name) = 0;
    virtual void SetHExtModel(const char* name) = 0;
    virtual void SetHTModel(const char* name) = 0;
    virtual void SetHCapModel(const char* name) = 0;
    virtual void SetHCapPoleModel(const char* name) = 0;
    virtual void SetHCornerModel(const char* name) = 0;
    virtual void SetTileModel(const char* name) = 0;
    virtual void SetPoleModel(const char* name) = 0;
    virtual int32_t GetAwningID() = 0;
    // The stored names, never null.
    virtual const char* GetQCrossModel() = 0;
    virtual const char* GetQExtModel() = 0;
    virtual const char* GetQTModel() = 0;
    virtual const char* GetQCapModel() = 0;
    virtual const char* GetHCrossModel() = 0;
    virtual const char* GetHExtModel() = 0;
    virtual const char* GetHTModel() = 0;
    virtual const char* GetHCapModel() = 0;
    virtual const char* GetHCapPoleModel() = 0;
    virtual const char* GetHCornerModel() = 0;
    virtual const char* GetTileModel() = 0;
    // The piece's name, null when it is empty or the piece is not 0 to 11.
    virtual const char* GetModel(int32_t piece) = 0;
    virtual const char* GetPoleModel() = 0;

protected:
    ~cIQVProductAwning() = default;
};

class cQVProductAwning : public cQVProduct32BitGUID, public virtual cIQVProductAwning {
public:
    void SetAwningID(int32_t id) override;
    void SetQCrossModel(const char* name) override { SetPiece(kQVAwningQCross, name); }
    void SetQExtModel(const char* name) override { SetPiece(kQVAwningQExt, name); }
    void SetQTModel(const char* name) override { SetPiece(kQVAwningQT, name); }
    void SetQCapModel(const char* name) override { SetPiece(kQVAwningQCap, name); }
    void SetHCrossModel(const char* name) override { SetPiece(kQVAwningHCross, name); }
    void SetHExtModel(const char* name) override { SetPiece(kQVAwningHExt, name); }
    void SetHTModel(const char* name) override { SetPiece(kQVAwningHT, name); }
    void SetHCapModel(const char* name) override { SetPiece(kQVAwningHCap, name); }
    void SetHCapPoleModel(const char* name) override { SetPiece(kQVAwningHCapPole, name); }
    void SetHCornerModel(const char* name) override { SetPiece(kQVAwningHCorner, name); }
    void SetTileModel(const char* name) override { SetPiece(kQVAwningTile, name); }
    void SetPoleModel(const char* name) override { SetPiece(kQVAwningPole, name); }
    int32_t GetAwningID() override;
    const char* GetQCrossModel() override { return mModels[kQVAwningQCross].ToChar(); }
    const char* GetQExtModel() override { return mModels[kQVAwningQExt].ToChar(); }
    const char* GetQTModel() override { return mModels[kQVAwningQT].ToChar(); }
    const char* GetQCapModel() override { return mModels[kQVAwningQCap].ToChar(); }
    const char* GetHCrossModel() override { return mModels[kQVAwningHCross].ToChar(); }
    const char* GetHExtModel() override { return mModels[kQVAwningHExt].ToChar(); }
    const char* GetHTModel() override { return mModels[kQVAwningHT].ToChar(); }
    const char* GetHCapModel() override { return mModels[kQVAwningHCap].ToChar(); }
    const char* GetHCapPoleModel() override { return mModels[kQVAwningHCapPole].ToChar(); }
    const char* GetHCornerModel() override { return mModels[kQVAwningHCorner].ToChar(); }
    const char* GetTileModel() override { return mModels[kQVAwningTile].ToChar(); }
    const char* GetModel(int32_t piece) override;
    const char* GetPoleModel() override { return mModels[kQVAwningPole].ToChar(); }

protected:
    void* FaceFor(uint32_t iid) override;

private:
    void SetPiece(int32_t piece, const char* name);

    int32_t mAwningID = -1;
    cJBString mModels[kQVAwningModelCount];
};

class cQVProductAwningParser : public cQVProduct32BitGUIDParser {
public:
    bool Init(bool caseSensitive) override;
};
