// Tree calls of the game object: pushes onto its thread, nested runs that
// keep the temps, and the named tree call, which finds a tree by a name
// from a string table and runs or pushes it.

#include "QV/QVMirlD/QVObject.h"

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kNamedCallStringType = 0x53545223;
constexpr uint32_t kNamedCallNameTable = 303;
constexpr uint32_t kNamedCallGlobalGroup = 0x7fd46cd0;
constexpr int16_t kNamedCallRunNowStart = 4;
constexpr int16_t kNamedCallPushStart = 1;
constexpr int32_t kNamedCallArgBlock = 256;
constexpr int32_t kNamedCallArgCount = 4;

// Operand bytes and flag bits.
constexpr int32_t kNamedCallFlagsAt = 2;
constexpr int32_t kNamedCallIndexAt = 4;
constexpr int32_t kNamedCallModeAt = 5;
constexpr int32_t kNamedCallFirstPairAt = 6;
constexpr uint16_t kNamedCallGlobalNames = 0x01;
constexpr uint16_t kNamedCallSemiGlobalNames = 0x02;
constexpr uint16_t kNamedCallFindOptionA = 0x04;
constexpr uint16_t kNamedCallFindOptionB = 0x08;
constexpr uint16_t kNamedCallResolvedArgs = 0x10;
constexpr uint16_t kNamedCallCallerArgs = 0x20;
constexpr uint16_t kNamedCallHighIndex = 0x40;

typedef std::array<int16_t, kNamedCallArgBlock> tNamedCallArgs;

cIQVObjectFolder* NamedCallObjectFolder()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIYXUnknown* const folder = globals ? globals->GetObjectFolder() : nullptr;
    cIQVObjectFolder* face = nullptr;
    if (!folder || !folder->QueryInterface(kIID_cIQVObjectFolder, reinterpret_cast<void**>(&face)) || !face) {
        return nullptr;
    }
    // The game globals keep the folder alive.
    face->Release();
    return face;
}

// The tree name at that entry of the group's name table, trailing blanks
// and tabs cut; empty when there is none.
std::string NamedCallTreeName(uint32_t group, int32_t index)
{
    cIQVMirlSystem* const system = QVSimulationSystem();
    cIQVStringSet* names = nullptr;
    const cYXPersistResourceKey key(kNamedCallStringType, group, kNamedCallNameTable, 0);
    if (!system || !system->GetBehaviorResource(key, kIID_cIQVStringSet, reinterpret_cast<void**>(&names)) || !names) {
        return std::string();
    }
    cJBString text;
    names->GetString(&text, index, kQVCurrentLanguage);
    names->Release();
    std::string name(text.ToChar(), text.Strlen());
    name.erase(name.find_last_not_of(" \t") + 1);
    return name;
}

} // namespace

cIQVBehavior* cQVObject::GetTreeSource()
{
    return mSelector ? mSelector->GetBehavior() : nullptr;
}

bool cQVObject::PushTree(cQVObject& stackObject, const int16_t* args, cIQVBehavior* behavior, int16_t treeId,
                         int32_t hookArgument, int16_t startKind)
{
    if (mObjectModule) {
        mObjectModule->RefreshMarker(GetObjectID());
    }
    if (!cQVTreeMirl::PushTree(behavior, args, treeId, 0, GetObjectID(), stackObject.GetObjectID(), startKind)) {
        return false;
    }
    GetTopFrame()->SetStackObjectId(stackObject.GetObjectID());
    HookH(stackObject, hookArgument);
    return true;
}

bool cQVObject::PushTreeFromObject(cQVObject& other, const int16_t* args, int16_t treeId, int32_t hookArgument,
                                   int16_t startKind)
{
    if (mObjectModule) {
        mObjectModule->RefreshMarker(GetObjectID());
    }
    const bool pushed =
        cQVTreeMirl::PushTree(other.GetTreeSource(), args, treeId, 0, GetObjectID(), other.GetObjectID(), startKind);
    if (pushed) {
        GetTopFrame()->SetStackObjectId(other.GetObjectID());
    }
    HookH(other, hookArgument);
    return pushed;
}

bool cQVObject::RunTreeWithTemps(cIQVBehavior* behavior, int16_t stackObjectId, int16_t treeId, const int16_t* args,
                                 int16_t runTag, uint8_t writeProtect, bool keepTemps)
{
    int16_t savedTemps[kQVObjectTempCount];
    std::copy(mTemps, mTemps + kQVObjectTempCount, savedTemps);
    const bool result = PushTreeFrame(behavior, stackObjectId, treeId, GetObjectID(), kNamedCallPushStart, args,
                                      runTag, writeProtect);
    if (keepTemps) {
        std::copy(savedTemps, savedTemps + kQVObjectTempCount, mTemps);
    }
    return result;
}

int32_t cQVObject::CallNamedTree(cQVTreeStackElem& frame, XPrimParam& operands)
{
    // Back at the node after the pushed tree returned.
    if (frame.IsReentry()) {
        return LastReturnWasTrue() ? kQVPrimTrue : kQVPrimFalse;
    }
    // The tree name.
    const uint16_t flags = operands.GetWordAt(kNamedCallFlagsAt);
    const int32_t nameIndex = operands.GetByte(kNamedCallIndexAt) + ((flags & kNamedCallHighIndex) ? 256 : 0);
    cIQVBehavior* const ownBehavior = frame.GetBehavior();
    uint32_t group = kNamedCallGlobalGroup;
    if ((flags & kNamedCallGlobalNames) == 0) {
        if (!ownBehavior) {
            return kQVPrimFalse;
        }
        group = static_cast<uint32_t>((flags & kNamedCallSemiGlobalNames) ? ownBehavior->GetSemiGlobalGroup()
                                                                          : ownBehavior->GetGroupOfTree(frame.GetTreeId()));
    }
    const std::string name = NamedCallTreeName(group, nameIndex);
    if (name.empty()) {
        return kQVPrimFalse;
    }
    // The target.
    const uint8_t mode = operands.GetByte(kNamedCallModeAt);
    cQVObject* const stackObject = FindObjectByID(frame.GetStackObjectId());
    cIQVBehavior* behavior = nullptr;
    if (mode <= 2) {
        if (!stackObject) {
            QVThrowBehaviorError(21);
        }
        behavior = stackObject->GetTreeSource();
    } else if (mode == 3) {
        const uint32_t guid = static_cast<uint16_t>(GetTemp(0)) | (static_cast<uint32_t>(static_cast<uint16_t>(GetTemp(1))) << 16);
        cIQVObjectFolder* const folder = NamedCallObjectFolder();
        cIQVObjectSelector* const selector = folder ? folder->GetObjectByGUID(guid) : nullptr;
        if (!selector) {
            QVThrowBehaviorError(122);
        }
        selector->SetKeepLoaded(true);
        behavior = selector->GetBehavior();
    } else {
        QVThrowBehaviorError(44);
    }
    // The tree.
    const int16_t treeId = behavior ? behavior->FindTreeIdByName(name.c_str(), (flags & kNamedCallFindOptionA) != 0,
                                                                 (flags & kNamedCallFindOptionB) != 0)
                                    : 0;
    if (treeId == 0) {
        return kQVPrimFalse;
    }
    // The arguments, in a full block so that a tree with more arguments
    // reads zeros.
    tNamedCallArgs args{};
    if (flags & kNamedCallCallerArgs) {
        const int32_t count = std::min<int32_t>(frame.GetParamCount(), kNamedCallArgCount);
        for (int32_t index = 0; index < count; ++index) {
            args[static_cast<size_t>(index)] = frame.GetParam(index);
        }
    } else if (flags & kNamedCallResolvedArgs) {
        for (int32_t pair = 0; pair < 3; ++pair) {
            const int32_t at = kNamedCallFirstPairAt + pair * 3;
            args[static_cast<size_t>(pair)] =
                ResolveValue(static_cast<int8_t>(operands.GetByte(at)), static_cast<int16_t>(operands.GetWordAt(at + 1)),
                             nullptr, nullptr, nullptr, false, 0);
        }
    }
    // Run at once.
    if (mode <= 1) {
        cQVObject& target = mode == 0 ? *this : *stackObject;
        return target.PushTreeFrame(behavior, stackObject->GetObjectID(), treeId, target.GetObjectID(),
                                    kNamedCallRunNowStart, args.data(), 0, 0)
                   ? kQVPrimTrue
                   : kQVPrimFalse;
    }
    // Push, and come back to this node when the tree returns.
    const bool pushed = mode == 2 ? PushTreeFromObject(*stackObject, args.data(), treeId, 0, kNamedCallPushStart)
                                  : PushTree(stackObject ? *stackObject : *this, args.data(), behavior, treeId, 0,
                                             kNamedCallPushStart);
    if (!pushed) {
        return kQVPrimFalse;
    }
    frame.SetReentry(true);
    return kQVPrimContinue;
}

bool cQVObject::RunTreeByName(cIQVBehavior* behavior, int16_t stackObjectId, const char* name, const int16_t* args,
                              int16_t runTag, uint8_t writeProtect, bool keepTemps)
{
    const int16_t treeId = behavior && name ? behavior->FindTreeIdByName(name, false, false) : 0;
    if (treeId == 0) {
        return false;
    }
    return RunTreeWithTemps(behavior, stackObjectId, treeId, args, runTag, writeProtect, keepTemps);
}

bool cQVObject::RunFunctionByName(const char* name, int16_t parameter, int16_t& temp0)
{
    tNamedCallArgs args{};
    args[0] = parameter;
    const bool result = RunTreeByName(GetTreeSource(), 0, name, args.data(), 0, 0, false);
    temp0 = GetTemp(0);
    return result;
}

bool cQVObject::RunPrivateTree(uint16_t treeId, const std::vector<int16_t>& arguments)
{
    tNamedCallArgs args{};
    const size_t count = std::min<size_t>(arguments.size(), kNamedCallArgBlock);
    std::copy(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(count), args.begin());
    return RunTreeWithTemps(GetTreeSource(), 0, static_cast<int16_t>(treeId), args.data(), 0, 0, false);
}

cIQVTreeTable* cQVObject::GetTreeTable()
{
    if (mInteractionTable) {
        return mInteractionTable;
    }
    return mSelector ? mSelector->GetTreeTable(false) : nullptr;
}

bool cQVObject::Write(cIYXOStream&)
{
    return false;
}

bool cQVObject::Read(cIYXIStream&)
{
    return false;
}
