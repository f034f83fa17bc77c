#pragma once

// The save-type table of a lot: which object kind each 16-bit save type of
// the lot's objects stands for, with what the folder needs to tell whether a
// kind's behaviour changed since the lot was saved. Reading it gives the
// registered kinds their save types back and turns kinds that are missing
// (or changed shape) into missing-object records.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

class cQVObjectFolder;
class GUIDTranslation;

// Also the record type the table is stored under (instance 0).
constexpr uint32_t kQVObjectSaveTypeTableType = 0x6f626a74; // 'objt'
constexpr uint32_t kQVObjectSaveTypeTableVersion = 86;

class ObjectSaveTypeTable
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXSerializable, kIID_cIYXUnknown, kIID_cIYXSerializable>> {
public:
    // The translation may be null (no pairs).
    ObjectSaveTypeTable(cQVObjectFolder& folder, GUIDTranslation* translation);

    bool Write(cIYXOStream& stream) override;
    // Stops at the first failed read: false, and the entries read before it
    // keep their effect.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVObjectSaveTypeTableType; }

private:
    cQVObjectFolder& mFolder;
    GUIDTranslation* mTranslation;
};
