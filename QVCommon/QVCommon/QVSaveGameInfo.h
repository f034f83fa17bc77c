#pragma once

// The save-game record: stamps a saved package group with the application
// that wrote it (its name, its file version and the interface language).
// The values live in a text-keyed property-set resource whose keys are
// unsigned numbers written as text; the record is stored beside the saved
// data under (0xebfee342, group, instance) and can print itself as a short
// text report.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetResource.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kCLSID_cQVSaveGameInfo = 0xcdcbe0e3;
constexpr uint32_t kIID_cIQVSaveGameInfo = 0xcdcbe0dd;
constexpr uint32_t kQVSaveGameInfoType = 0xebfee342;

// The known keys.
constexpr uint32_t kQVSaveGameAppName = 0;
constexpr uint32_t kQVSaveGameAppVersion = 1;
constexpr uint32_t kQVSaveGameLanguage = 2;

class cIQVSaveGameInfo : public cIYXUnknown {
public:
    // Stores the application's name, its file version and, with a language
    // manager, the current language.
    virtual void Collect() = 0;
    virtual void SetString(uint32_t key, const char* text) = 0;
    virtual void SetUint32(uint32_t key, uint32_t value) = 0;
    // False without a record or the key.
    virtual bool GetString(uint32_t key, cIYXString& out) = 0;
    virtual bool GetUint32(uint32_t key, uint32_t& out) = 0;
    // Appends every key, in the record's order.
    virtual void GetKeys(std::vector<uint32_t>& out) = 0;
    virtual void WriteReport(cIYXOStream& stream) = 0;
    virtual bool Save(uint32_t group, uint32_t instance) = 0;
    virtual bool Load(uint32_t group, uint32_t instance) = 0;

protected:
    ~cIQVSaveGameInfo() = default;
};

JB_INTERFACE_ID(cIQVSaveGameInfo);

class cQVSaveGameInfo : public cJBUnknownT<cJBCountPlain, cIQVSaveGameInfo> {
public:
    cQVSaveGameInfo();
    ~cQVSaveGameInfo() override;

    void Collect() override;
    void SetString(uint32_t key, const char* text) override;
    void SetUint32(uint32_t key, uint32_t value) override;
    bool GetString(uint32_t key, cIYXString& out) override;
    bool GetUint32(uint32_t key, uint32_t& out) override;
    void GetKeys(std::vector<uint32_t>& out) override;
    void WriteReport(cIYXOStream& stream) override;
    bool Save(uint32_t group, uint32_t instance) override;
    bool Load(uint32_t group, uint32_t instance) override;

    // The record's property set; null until one was made or loaded.
    cIYXPropertySetString* GetPropertySet() { return mSet; }
    cIYXPersistResource* GetResource() { return mResource; }

private:
    bool MakeSet();

    cJBAutoRefCount<cIYXPersistResource> mResource;
    cJBAutoRefCount<cIYXPropertySetString> mSet;
};

void QVInstallSaveGameInfo();
