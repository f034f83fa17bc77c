// The headless run: a simulator double with its globals, a manual clock and
// a seeded number source; a behaviour that finds its trees by id in the
// package; an object module over the objects made; a message target that
// records what was sent; and the text dump.

#include "QV/QVMirlD/tests/harness/QVSimHarness.h"

#include "QV/QVMirlD/QVBehavior.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QVCommon/QVCommon/QVGameServices.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace nQVHarness {
namespace {

constexpr int32_t kHarnessGlobalCount = 60;
// The definition field that holds the kind's GUID.
constexpr int32_t kHarnessGUIDField = 202;

// Reads a stored record from memory.
class cHarnessByteIStream : public cJBIStream {
public:
    explicit cHarnessByteIStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

    bool Skip(uint32_t count) override
    {
        if (count > mBytes.size() - mPosition) {
            mError = true;
            return false;
        }
        mPosition += count;
        return true;
    }
    bool GetVoid(void* buffer, uint32_t size) override
    {
        if (size > mBytes.size() - mPosition) {
            mError = true;
            return false;
        }
        std::memcpy(buffer, mBytes.data() + mPosition, size);
        mPosition += size;
        return true;
    }
    bool HasError() const override { return mError; }

private:
    std::vector<uint8_t> mBytes;
    size_t mPosition = 0;
    bool mError = false;
};

// Collects the text a stack report writes.
class cHarnessTextStream : public cJBTextOStream {
public:
    bool Flush() override { return true; }
    bool SetString(const char* text) override
    {
        mText += text;
        return true;
    }

    std::string mText;
};

class cHarnessSimulator : public cJBUnknownT<cJBCountPlain, cIQVSimulator> {
public:
    explicit cHarnessSimulator(uint32_t seed) : mRandom(seed) {}

    int32_t FrameUpdate() override { return 0; }
    void Pause(bool) override {}
    bool IsPaused() override { return false; }
    int16_t GetGlobal(int16_t index) override { return index >= 0 && index < kHarnessGlobalCount ? mGlobals[index] : 0; }
    void SetGlobal(int16_t index, int16_t value) override
    {
        if (index >= 0 && index < kHarnessGlobalCount) {
            mGlobals[index] = value;
        }
    }
    int16_t* GetGlobalAddress(int16_t index) override
    {
        return index >= 0 && index < kHarnessGlobalCount ? &mGlobals[index] : nullptr;
    }
    bool IsRunningBehavior() override { return mRunningBehavior; }
    void SetRunningBehavior(bool running) override { mRunningBehavior = running; }
    uint16_t NextLinkID() override { return ++mLinkIDs; }

    // A number below range from the seeded source, for behaviour that draws
    // numbers; 0 for an empty range.
    uint32_t NextRandom(uint32_t range) { return range == 0 ? 0 : static_cast<uint32_t>(mRandom() % range); }

    int16_t mGlobals[kHarnessGlobalCount] = {};
    int32_t mClock = 0;

private:
    std::mt19937 mRandom;
    bool mRunningBehavior = false;
    uint16_t mLinkIDs = 0;
};

std::vector<uint8_t> HarnessRecordBytes(cIYXPersistDBSegment& package, const cYXPersistResourceKey& key)
{
    const uint32_t size = package.GetRecordSize(key);
    if (size == kYXPersistDBNoRecordSize) {
        return std::vector<uint8_t>();
    }
    std::vector<uint8_t> bytes(size);
    uint32_t read = size;
    package.ReadRecord(key, bytes.data(), read);
    bytes.resize(read);
    return bytes;
}

// Trees by id from the package's 'BHAV' records, read once each.
class cHarnessBehavior : public cQVBehavior {
public:
    explicit cHarnessBehavior(cIYXPersistDBSegment& package) : mPackage(package)
    {
        tYXPersistResourceKeyList keys;
        mPackage.GetResourceKeyList(&keys, nullptr);
        for (const cYXPersistResourceKey& key : keys) {
            if (key.mType == kQVBehaviorTreeType) {
                mTreeKeys.emplace(static_cast<int16_t>(key.mInstance), key);
            }
        }
    }

    cIQVBehaviorTree* FindTree(int16_t id) override
    {
        const auto loaded = mTrees.find(id);
        if (loaded != mTrees.end()) {
            return loaded->second;
        }
        const auto key = mTreeKeys.find(id);
        if (key == mTreeKeys.end()) {
            return nullptr;
        }
        cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
        cHarnessByteIStream in(HarnessRecordBytes(mPackage, key->second));
        if (!tree->Read(in)) {
            return nullptr;
        }
        mTrees[id] = tree;
        return tree;
    }
    void GetTreeName(int16_t id, cIYXString& out) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "tree %d", id);
        out.FromChar(text);
    }
    bool GetFileNameOfTree(int16_t, cIYXString&) override { return false; }

private:
    cIYXPersistDBSegment& mPackage;
    std::map<int16_t, cYXPersistResourceKey> mTreeKeys;
    std::map<int16_t, cJBAutoRefCount<cQVBehaviorTree>> mTrees;
};

// A game object whose caught errors stay pending in its thread, where the
// dump reads them.
class cHarnessObject : public cQVObject {
public:
    using cQVObject::cQVObject;
    void OnError(int16_t) override {}
};

class cHarnessModule : public cJBUnknownT<cJBCountPlain, cIQVObjectModule> {
public:
    cIQVObject* GetObjectByID(int16_t objectId) override
    {
        const auto found = mObjects.find(objectId);
        return found == mObjects.end() ? nullptr : static_cast<cIQVObject*>(found->second);
    }
    void GetObjects(std::vector<cIQVObject*>& out) override
    {
        out.clear();
        for (const auto& entry : mObjects) {
            out.push_back(entry.second);
        }
    }
    void GetPersons(std::vector<cIQVPerson*>& out) override { out.clear(); }

    // By id, so that a walk over the map is in ascending id order.
    std::map<int16_t, cQVObject*> mObjects;
};

class cHarnessMessageLog : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        if (message) {
            mTypes.push_back(message->GetType());
        }
        return false;
    }

    std::vector<uint32_t> mTypes;
};

// Every 'OBJD' record of the package by its GUID.
std::map<uint32_t, cJBAutoRefCount<cMarloObjectDefinition>> HarnessDefinitions(cIYXPersistDBSegment& package)
{
    std::map<uint32_t, cJBAutoRefCount<cMarloObjectDefinition>> definitions;
    tYXPersistResourceKeyList keys;
    package.GetResourceKeyList(&keys, nullptr);
    for (const cYXPersistResourceKey& key : keys) {
        if (key.mType != kQVObjectDefinitionType) {
            continue;
        }
        cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
        cHarnessByteIStream in(HarnessRecordBytes(package, key));
        if (definition->Read(in)) {
            definitions[static_cast<uint32_t>(definition->GetFieldValue(kHarnessGUIDField))] = definition;
        }
    }
    return definitions;
}

void HarnessAppend(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void HarnessAppend(std::string& out, const char* format, ...)
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    out += line;
}

void HarnessDumpObject(std::string& out, cQVObject& object)
{
    HarnessAppend(out, "object %d\n  temps:", object.GetObjectID());
    for (int32_t temp = 0; temp < kQVObjectTempCount; ++temp) {
        HarnessAppend(out, " %d", object.GetTemp(temp));
    }
    out += "\n  data:";
    for (int32_t word = 0; word < kQVObjectDataCount; ++word) {
        if (object.GetObjectData(word) != 0) {
            HarnessAppend(out, " %d=%d", word, object.GetObjectData(word));
        }
    }
    out += "\n  attributes:";
    for (int32_t attribute = 0; attribute < object.GetAttributeCount(); ++attribute) {
        HarnessAppend(out, " %d", object.GetAttribute(attribute));
    }
    HarnessAppend(out, "\n  error: %d\n", object.GetErrorCode());
    cHarnessTextStream report;
    object.WriteStackReport(&report);
    out += report.mText;
}

} // namespace

std::string RunHarness(const sHarnessInput& input)
{
    std::string out;
    if (!input.package) {
        return out;
    }
    const cJBAutoRefCount<cHarnessSimulator> simulator(new cHarnessSimulator(input.seed));
    const cJBAutoRefCount<cHarnessBehavior> behavior(new cHarnessBehavior(*input.package));
    const cJBAutoRefCount<cHarnessModule> module(new cHarnessModule());
    const cJBAutoRefCount<cHarnessMessageLog> messages(new cHarnessMessageLog());
    cIYXMessageServer2* const server = YXMessageServer2();
    if (server) {
        server->AddNotification(messages, 0);
    }

    const auto definitions = HarnessDefinitions(*input.package);
    std::vector<cJBAutoRefCount<cQVObjectSelector>> selectors;
    std::vector<cJBAutoRefCount<cQVObject>> objects;
    std::vector<uint32_t> missing;
    int16_t nextId = 1;
    for (const sHarnessObject& wanted : input.objects) {
        const int16_t id = nextId++;
        const auto definition = definitions.find(wanted.guid);
        if (definition == definitions.end()) {
            missing.push_back(wanted.guid);
            continue;
        }
        cJBAutoRefCount<cQVObjectSelector> selector(new cQVObjectSelector());
        selector->SetObjectDefinition(definition->second);
        selector->SetBehavior(behavior);
        cJBAutoRefCount<cQVObject> object(new cHarnessObject(selector, module));
        object->SetObjectID(id);
        object->SetSimulator(simulator);
        object->StartTree(behavior, wanted.startTree, id);
        module->mObjects[id] = object;
        selectors.push_back(selector);
        objects.push_back(object);
    }

    for (int32_t tick = 0; tick < input.ticks; ++tick) {
        simulator->mClock = tick;
        for (const auto& entry : module->mObjects) {
            entry.second->RunBehavior(tick, true, true);
        }
    }

    HarnessAppend(out, "seed %" PRIu32 " ticks %d\n", input.seed, input.ticks);
    for (const uint32_t guid : missing) {
        HarnessAppend(out, "missing 0x%08" PRIx32 "\n", guid);
    }
    for (const auto& entry : module->mObjects) {
        HarnessDumpObject(out, *entry.second);
    }
    out += "globals:";
    for (int16_t index = 0; index < kHarnessGlobalCount; ++index) {
        if (simulator->mGlobals[index] != 0) {
            HarnessAppend(out, " %d=%d", index, simulator->mGlobals[index]);
        }
    }
    out += "\nmessages:";
    for (const uint32_t type : messages->mTypes) {
        HarnessAppend(out, " 0x%08" PRIx32, type);
    }
    out += "\n";

    if (server) {
        server->RemoveNotification(messages, 0);
    }
    module->mObjects.clear();
    for (const cJBAutoRefCount<cQVObject>& object : objects) {
        object->ReleaseAll();
    }
    return out;
}

} // namespace nQVHarness
