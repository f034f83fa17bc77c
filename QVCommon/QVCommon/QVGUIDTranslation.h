#pragma once

// The GUID translation of a lot or neighbourhood package: pairs (old GUID,
// new GUID) that the package's object data is resolved through. Chains are
// followed and every pair is applied at most once per lookup, so cycles end.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <vector>

// Also the record type it is stored under (instance 1).
constexpr uint32_t kCLSID_GUIDTranslation = 0x47746162;
constexpr uint32_t kGUIDTranslationVersion = 86;
constexpr uint16_t kGUIDTranslationInstance = 1;

struct GUIDPair {
    int32_t from = 0;
    int32_t to = 0;
    bool used = false;
};

class GUIDTranslation
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXSerializable, kIID_cIYXUnknown, kIID_cIYXSerializable>> {
public:
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kCLSID_GUIDTranslation; }

    void AddTranslation(uint32_t from, uint32_t to);
    uint32_t Translate(uint32_t guid);
    const std::vector<GUIDPair>& GetPairs() const { return mPairs; }

private:
    std::vector<GUIDPair> mPairs;
};
