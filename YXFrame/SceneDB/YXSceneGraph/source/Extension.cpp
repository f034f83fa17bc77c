#include "YXFrame/SceneDB/YXSceneGraph/source/Extension.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include <cstring>

namespace nYXSceneGraph {

// ---- cExtension ----------------------------------------------------------------------------

cExtension::~cExtension() = default;

bool cExtension::Supports(uint32_t iid) const
{
    return iid == kIID_cIYXUnknown || iid == nYXEvent::kYXIID_cIAbstractBehaviorType ||
           iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent ||
           iid == kIID_cIExtension;
}

void* cExtension::FindInterface(uint32_t iid)
{
    if (iid == kIID_cIExtension) {
        return static_cast<cIExtension*>(this);
    }
    if (iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent) {
        return static_cast<cIYXPersistSerializableReferent*>(this);
    }
    return tBehavior::FindInterface(iid);
}

void cExtension::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
}

void cExtension::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(cExtension::TypeInfo());
}

cIYXPersistResource2* cExtension::Resource()
{
    if (!mOwner) {
        return nullptr;
    }
    cIYXPersistSerializableReferent* const referent = mOwner->AsIYXPersistSerializableReferent();
    return referent ? referent->Resource() : nullptr;
}

// ---- cTagExtension ----------------------------------------------------------------------------

bool cTagExtension::Supports(uint32_t iid) const
{
    return iid == kIID_cITagExtension || cExtension::Supports(iid);
}

void* cTagExtension::FindInterface(uint32_t iid)
{
    if (iid == kIID_cITagExtension) {
        return static_cast<cITagExtension*>(this);
    }
    return cExtension::FindInterface(iid);
}

cIExtension* cTagExtension::Clone()
{
    cTagExtension* const clone = new cTagExtension();
    clone->SetTag(Tag());
    clone->AddRef();
    return clone;
}

void cTagExtension::SetTag(const char* text)
{
    nJBSceneGraph::cStringHandleRef tag;
    if (text) {
        tag.SetString(text, true);
    }
    mTag = tag;
    mTagHash = (text && text[0] != '\0') ? JBHashStringCRC32(text, true) : 0;
}

void cTagExtension::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    cExtension::ReadFrom(reader);
    cJBString text;
    reader.GetYXString(text);
    SetTag(text.ToChar());
}

void cTagExtension::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    cExtension::WriteTo(writer);
    writer.SetString(Tag());
}

// ---- cSkinExtension ----------------------------------------------------------------------------

bool cSkinExtension::Supports(uint32_t iid) const
{
    return iid == kIID_cISkinExtension || cExtension::Supports(iid);
}

void* cSkinExtension::FindInterface(uint32_t iid)
{
    if (iid == kIID_cISkinExtension) {
        return static_cast<cISkinExtension*>(this);
    }
    return cExtension::FindInterface(iid);
}

cIExtension* cSkinExtension::Clone()
{
    cSkinExtension* const clone = new cSkinExtension();
    clone->mName.FromChar(mName.ToChar());
    clone->mSkinID = mSkinID;
    clone->AddRef();
    return clone;
}

cIObjectGraphNode* cSkinExtension::BindingNode(uint32_t index)
{
    return index < mBindings.size() ? static_cast<cIObjectGraphNode*>(mBindings[index].mNode) : nullptr;
}

cIYXUnknown* cSkinExtension::BindingShape(uint32_t index)
{
    return index < mBindings.size() ? static_cast<cIYXUnknown*>(mBindings[index].mShape) : nullptr;
}

const cIObjectGraphNode* cSkinExtension::BindingNode(uint32_t index) const
{
    return index < mBindings.size() ? static_cast<const cIObjectGraphNode*>(mBindings[index].mNode) : nullptr;
}

const cIYXUnknown* cSkinExtension::BindingShape(uint32_t index) const
{
    return index < mBindings.size() ? static_cast<const cIYXUnknown*>(mBindings[index].mShape) : nullptr;
}

void cSkinExtension::AddBinding(cIObjectGraphNode* node, cIYXUnknown* shape)
{
    cBinding binding;
    binding.mNode = node;
    binding.mShape = shape;
    mBindings.push_back(binding);
}

void cSkinExtension::RemoveBinding(uint32_t index)
{
    if (index < mBindings.size()) {
        mBindings.erase(mBindings.begin() + index);
    }
}

void cSkinExtension::SetBindingShape(uint32_t index, cIYXUnknown* shape)
{
    if (index < mBindings.size()) {
        mBindings[index].mShape = shape;
    }
}

void cSkinExtension::SetOverride(const char* value, const char* key)
{
    cJBString lowerValue(value ? value : "");
    lowerValue.MakeLower();
    if (!key) {
        mOverrides.clear();
        cOverride only;
        only.mValue = lowerValue;
        mOverrides.push_back(only);
        return;
    }
    cJBString lowerKey(key);
    lowerKey.MakeLower();
    for (cOverride& existing : mOverrides) {
        if (existing.mKey.Strlen() == lowerKey.Strlen() &&
            std::memcmp(existing.mKey.ToChar(), lowerKey.ToChar(), lowerKey.Strlen()) == 0) {
            existing.mValue = lowerValue;
            return;
        }
    }
    cOverride added;
    added.mValue = lowerValue;
    added.mKey = lowerKey;
    mOverrides.push_back(added);
}

const char* cSkinExtension::OverrideValue(uint32_t index) const
{
    return index < mOverrides.size() ? mOverrides[index].mValue.ToChar() : nullptr;
}

const char* cSkinExtension::OverrideKey(uint32_t index) const
{
    return index < mOverrides.size() ? mOverrides[index].mKey.ToChar() : nullptr;
}

cIExtension* cSkinExtension::LinkedExtension(uint32_t index)
{
    return index < mLinked.size() ? static_cast<cIExtension*>(mLinked[index]) : nullptr;
}

void cSkinExtension::AddLinkedExtension(cIExtension* extension)
{
    mLinked.emplace_back(extension);
}

void cSkinExtension::RemoveLinkedExtension(uint32_t index)
{
    if (index < mLinked.size()) {
        mLinked.erase(mLinked.begin() + index);
    }
}

void cSkinExtension::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    cExtension::ReadFrom(reader);
    reader.GetYXString(mName);
    mSkinID = reader.GetUint32();
}

void cSkinExtension::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    cExtension::WriteTo(writer);
    writer.SetString(mName.ToChar());
    writer.SetUint32(mSkinID);
}

} // namespace nYXSceneGraph
