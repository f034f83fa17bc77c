#pragma once

// The table between resource type ids and the file extensions of loose
// resource files: a type may have several extensions (the first added names
// new files); an extension of eight hex digits with no mapping is taken as
// the type id itself.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <map>

constexpr uint32_t kIID_cIYXPersistRESIDtoExtensionMap = 0xa56c8cfd;

class cIYXPersistRESIDtoExtensionMap : public cIYXUnknown {
public:
    // Adds the pair, also when it is there already; true.
    virtual bool AddMapping(uint32_t type, const cIYXString& extension) = 0;
    // The extension may carry a leading dot. False on a miss, type untouched.
    virtual bool GetTypeForExtension(const cIYXString& extension, uint32_t& type) = 0;
    // The type's first extension; false when it has none, out untouched.
    virtual bool GetExtensionForType(uint32_t type, cIYXString& extension) = 0;
    virtual void Clear() = 0;
    virtual void CopyFrom(const cIYXPersistRESIDtoExtensionMap& other) = 0;

protected:
    ~cIYXPersistRESIDtoExtensionMap() = default;
};

JB_INTERFACE_ID(cIYXPersistRESIDtoExtensionMap);

class cYXRESIDtoExtensionMap : public cJBUnknownT<cJBCountPlain, cIYXPersistRESIDtoExtensionMap> {
public:
    typedef std::multimap<uint32_t, cJBString> tMappings;

    cYXRESIDtoExtensionMap() = default;
    virtual ~cYXRESIDtoExtensionMap() = default;

    bool AddMapping(uint32_t type, const cIYXString& extension) override;
    bool GetTypeForExtension(const cIYXString& extension, uint32_t& type) override;
    bool GetExtensionForType(uint32_t type, cIYXString& extension) override;
    void Clear() override;
    void CopyFrom(const cIYXPersistRESIDtoExtensionMap& other) override;

    virtual uint32_t GetCount() const;
    const tMappings& GetMappings() const { return mMappings; }

private:
    tMappings mMappings;
};
