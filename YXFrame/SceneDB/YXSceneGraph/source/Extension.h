#pragma once

// Node extensions: the base every extension type derives from, and the tag
// and skin extensions. An extension is on at most one node's chain; its
// owner link is plain and its next link counted.

#include "YXFrame/SceneDB/YXSceneGraph/source/ObjectGraphNode.h"

#include <vector>

namespace nYXSceneGraph {

constexpr uint32_t kCLSID_cTagExtension = 0x9a809646;
constexpr uint32_t kCLSID_cSkinExtension = 0xfca0e8b3;

class cExtensionV : public virtual cIExtension {
protected:
    ~cExtensionV() = default;
};

class cExtension : public nYXEvent::cAbstractBehaviorTypeT<cExtensionV, nYXEvent::cRefSingleThreaded>,
                   public cIYXPersistSerializableReferent {
    typedef nYXEvent::cAbstractBehaviorTypeT<cExtensionV, nYXEvent::cRefSingleThreaded> tBehavior;

public:
    cExtension() = default;
    // Releases the next link.
    ~cExtension() override;

    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    cIYXPersistSerializableReferent* AsSerializableReferent() override { return this; }
    cIObjectGraphNode* Owner() override { return mOwner; }
    cIExtension* Next() override { return mNext; }
    void SetOwner(cIObjectGraphNode* owner) override { mOwner = owner; }
    void SetNext(cIExtension* next) override { mNext = next; }
    const cIObjectGraphNode* Owner() const override { return mOwner; }
    const cIExtension* Next() const override { return mNext; }
    bool Supports(uint32_t iid) const override;
    bool IsPersistent() const override { return true; }
    void Describe(cIYXString& out) const override { out.FromChar(""); }

    // The record of the base: its type record only.
    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cExtension", 0, 3); }
    void WriteTo(cIYXPersistWriter& writer) override;
    // The owner's resource: an extension is always written with its node.
    cIYXPersistResource2* Resource() override;

protected:
    void* FindInterface(uint32_t iid) override;

private:
    cIObjectGraphNode* mOwner = nullptr;
    cJBAutoRefCount<cIExtension> mNext;
};

class cITagExtension : public virtual cIExtension {
public:
    virtual void SetTag(const char* text) = 0;
    // The empty text when no tag is set.
    virtual const char* Tag() const = 0;
    virtual uint32_t TagHash() const = 0;

protected:
    ~cITagExtension() = default;
};

// A pooled text (case kept) and the CRC-32 of its lower-cased form.
class cTagExtension : public cExtension, public virtual cITagExtension {
public:
    cTagExtension() = default;

    cIExtension* Clone() override;
    bool Supports(uint32_t iid) const override;
    const char* TypeName() const override { return "tag"; }

    void SetTag(const char* text) override;
    const char* Tag() const override { return mTag.GetString(); }
    uint32_t TagHash() const override { return mTagHash; }

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cTagExtension", kCLSID_cTagExtension, 2); }
    void WriteTo(cIYXPersistWriter& writer) override;

protected:
    void* FindInterface(uint32_t iid) override;

private:
    nJBSceneGraph::cStringHandleRef mTag;
    uint32_t mTagHash = 0;
};

class cISkinExtension : public virtual cIExtension {
public:
    virtual void SetName(const char* name) = 0;
    virtual void SetSkinID(uint32_t id) = 0;
    virtual cIObjectGraphNode* BindingNode(uint32_t index) = 0;
    virtual cIYXUnknown* BindingShape(uint32_t index) = 0;
    virtual void AddBinding(cIObjectGraphNode* node, cIYXUnknown* shape) = 0;
    virtual void RemoveBinding(uint32_t index) = 0;
    virtual void SetBindingShape(uint32_t index, cIYXUnknown* shape) = 0;
    // Value and key are kept lower-cased; a null key replaces every override
    // by one with an empty key.
    virtual void SetOverride(const char* value, const char* key) = 0;
    virtual cIExtension* LinkedExtension(uint32_t index) = 0;
    virtual void AddLinkedExtension(cIExtension* extension) = 0;
    virtual void RemoveLinkedExtension(uint32_t index) = 0;
    virtual const char* Name() const = 0;
    virtual uint32_t SkinID() const = 0;
    virtual const cIObjectGraphNode* BindingNode(uint32_t index) const = 0;
    virtual const cIYXUnknown* BindingShape(uint32_t index) const = 0;
    virtual uint32_t NumBindings() const = 0;
    virtual const char* OverrideValue(uint32_t index) const = 0;
    virtual const char* OverrideKey(uint32_t index) const = 0;
    virtual uint32_t NumOverrides() const = 0;
    virtual uint32_t NumLinkedExtensions() const = 0;

protected:
    ~cISkinExtension() = default;
};

// A skin's name and id, the shapes bound to nodes, the override texts and
// further extensions it keeps alive. Only the name and id are saved and
// cloned; owners rebuild the rest at run time. Index-based calls with an
// index beyond the count do nothing and answer null.
class cSkinExtension : public cExtension, public virtual cISkinExtension {
public:
    struct cBinding {
        cJBAutoRefCount<cIObjectGraphNode> mNode;
        // The shape's root interface: the shape interface belongs to the
        // shape layer above this one.
        cJBAutoRefCount<cIYXUnknown> mShape;
    };
    struct cOverride {
        cJBString mValue;
        cJBString mKey;
    };

    cSkinExtension() = default;

    cIExtension* Clone() override;
    bool Supports(uint32_t iid) const override;
    const char* TypeName() const override { return "skin"; }

    void SetName(const char* name) override { mName.FromChar(name ? name : ""); }
    void SetSkinID(uint32_t id) override { mSkinID = id; }
    cIObjectGraphNode* BindingNode(uint32_t index) override;
    cIYXUnknown* BindingShape(uint32_t index) override;
    void AddBinding(cIObjectGraphNode* node, cIYXUnknown* shape) override;
    void RemoveBinding(uint32_t index) override;
    void SetBindingShape(uint32_t index, cIYXUnknown* shape) override;
    void SetOverride(const char* value, const char* key) override;
    cIExtension* LinkedExtension(uint32_t index) override;
    void AddLinkedExtension(cIExtension* extension) override;
    void RemoveLinkedExtension(uint32_t index) override;
    const char* Name() const override { return mName.ToChar(); }
    uint32_t SkinID() const override { return mSkinID; }
    const cIObjectGraphNode* BindingNode(uint32_t index) const override;
    const cIYXUnknown* BindingShape(uint32_t index) const override;
    uint32_t NumBindings() const override { return static_cast<uint32_t>(mBindings.size()); }
    const char* OverrideValue(uint32_t index) const override;
    const char* OverrideKey(uint32_t index) const override;
    uint32_t NumOverrides() const override { return static_cast<uint32_t>(mOverrides.size()); }
    uint32_t NumLinkedExtensions() const override { return static_cast<uint32_t>(mLinked.size()); }

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override
    {
        return cYXPersistTypeInfo("cSkinExtension", kCLSID_cSkinExtension, 1);
    }
    void WriteTo(cIYXPersistWriter& writer) override;

protected:
    void* FindInterface(uint32_t iid) override;

private:
    cJBString mName;
    uint32_t mSkinID = 0;
    std::vector<cBinding> mBindings;
    std::vector<cOverride> mOverrides;
    std::vector<cJBAutoRefCount<cIExtension>> mLinked;
};

} // namespace nYXSceneGraph
