#include "QV/QVWorld/tests/WorldTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <cstring>

namespace nWorldTest {

using namespace nQVWorld;

bool cByteOStream::SetVoid(const void* buffer, uint32_t size)
{
    const auto* const bytes = static_cast<const uint8_t*>(buffer);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
    return true;
}

bool cByteIStream::Skip(uint32_t count)
{
    if (mFailed || mBytes.size() - mPosition < count) {
        mFailed = true;
        return false;
    }
    mPosition += count;
    return true;
}

bool cByteIStream::GetVoid(void* buffer, uint32_t size)
{
    if (mFailed || mBytes.size() - mPosition < size) {
        mFailed = true;
        return false;
    }
    if (size > 0) {
        std::memcpy(buffer, mBytes.data() + mPosition, size);
    }
    mPosition += size;
    return true;
}

tBytes BytesOf(cIYXSerializable& object)
{
    cByteOStream stream;
    object.Write(stream);
    return stream.mBytes;
}

void AppendU32(tBytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void AppendString(tBytes& bytes, const std::string& text)
{
    bytes.push_back(static_cast<uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

bool cRecordingTarget::DoMessage(cIYXMessage2* message)
{
    void* standard = nullptr;
    cJBAutoRefCount<cIYXUnknown> record;
    if (message->QueryInterface(kIID_cIYXMessage2Standard, &standard)) {
        auto* const asStandard = static_cast<cIYXMessage2Standard*>(standard);
        record = asStandard->GetIYXUnknown();
        asStandard->Release();
    }
    mSeen.push_back(sSeenMessage{message->GetType(), record});
    return true;
}

std::vector<uint32_t> cRecordingTarget::Types() const
{
    std::vector<uint32_t> types;
    for (const sSeenMessage& seen : mSeen) {
        types.push_back(seen.type);
    }
    return types;
}

std::vector<std::string>& ManagerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

sManagerAnswers& ManagerAnswers()
{
    static sManagerAnswers answers;
    return answers;
}

namespace {

bool gManagersMissing = false;

void Call(const char* manager, const std::string& operation)
{
    ManagerCalls().push_back(std::string(manager) + "." + operation);
}

class cTerrainDouble : public cJBUnknownT<cJBCountMT, cIWorldTerrain> {
public:
    bool Init() override { return Call("terrain", "Init"), true; }
    bool Shutdown() override { return Call("terrain", "Shutdown"), true; }
    bool Save(cIYXPersistDBSegment*) override { return true; }
    bool Load(cIYXPersistDBSegment*, cIYXUnknown*) override { return true; }
    bool ResetForLot(cIYXUnknown*) override { return true; }
    void Resize(int32_t x, int32_t y) override
    {
        Call("terrain", "Resize " + std::to_string(x) + " " + std::to_string(y));
    }
    bool IsUnderWater(int32_t x, int32_t) override { return x == 1; }
    bool IsLava(int32_t x, int32_t) override { return x == 1; }
    bool IsPond(int32_t, int32_t) override { return false; }
    bool IsSwamp(int32_t, int32_t) override { return false; }
    int32_t GetWaterType(int32_t x, int32_t y) override { return x * 100 + y; }
    void SetWaterType(int32_t x, int32_t y, int32_t type) override
    {
        Call("terrain", "SetWaterType " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(type));
    }
    void ApplyLot(cIYXUnknown*) override {}
};

template <class Interface>
class cLotPartDouble : public cJBUnknownT<cJBCountMT, Interface> {
public:
    explicit cLotPartDouble(const char* name) : mName(name) {}
    bool Init() override { return Call(mName, "Init"), true; }
    bool Shutdown() override { return Call(mName, "Shutdown"), true; }
    bool Save(cIYXPersistDBSegment*) override { return true; }
    bool Load(cIYXPersistDBSegment*) override { return true; }
    bool Reset() override { return true; }

private:
    const char* mName;
};

class cRoofsDouble : public cLotPartDouble<cIWorldRoof> {
public:
    cRoofsDouble() : cLotPartDouble<cIWorldRoof>("roofs") {}
    tRoofObject* GetRoof(int32_t id) override
    {
        const auto found = ManagerAnswers().roofs.find(id);
        return found == ManagerAnswers().roofs.end() ? nullptr : found->second;
    }
};

class cPartitionsDouble : public cJBUnknownT<cJBCountMT, cIPartitionManager> {
public:
    bool Init() override { return Call("partitions", "Init"), true; }
    bool Shutdown() override { return Call("partitions", "Shutdown"), true; }
    bool Save(cIYXPersistDBSegment*) override { return true; }
    bool Load(cIYXPersistDBSegment*) override { return true; }
    bool Reset() override { return true; }
    void SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) override
    {
        Call("partitions", "SetBounds " + std::to_string(minX) + " " + std::to_string(minY) + " " +
                               std::to_string(maxX) + " " + std::to_string(maxY));
    }
    void SetLevelRange(int32_t minLevel, int32_t maxLevel) override
    {
        Call("partitions", "SetLevelRange " + std::to_string(minLevel) + " " + std::to_string(maxLevel));
    }
    void AddLevels(int32_t count, bool atTop) override
    {
        Call("partitions", "AddLevels " + std::to_string(count) + (atTop ? " top" : " bottom"));
    }
    void SetTopLevel(int32_t) override {}
    void Resize() override { Call("partitions", "Resize"); }
    int32_t GetWallType(const cWallLocator& wall) override
    {
        ManagerAnswers().askedWalls.push_back(wall);
        return ManagerAnswers().wallType;
    }
    bool HasWallOrFenceAtTiled(const tWallLocatorTiled&) override { return false; }
    bool IsBlockingPartition(const tWallLocatorTiled&) override { return false; }
    bool HasDoorAt(const tWallLocatorTiled&) override { return false; }
};

class cOutsideSupportDouble : public cJBUnknownT<cJBCountMT, cIWorldOutsideSupport> {
public:
    bool Init() override { return Call("outside", "Init"), true; }
    bool Shutdown() override { return Call("outside", "Shutdown"), true; }
    void Invalidate() override {}
};

void BindManagerDoubles()
{
    nQVWorld::cDllCOMDirector* const director = nQVWorld::GetDllCOMDirector();
    director->BindCls(kCLSID_cWorldTerrain, []() -> cIYXUnknown* { return gManagersMissing ? nullptr : static_cast<cIWorldTerrain*>(new cTerrainDouble()); });
    director->BindCls(kCLSID_cWorldRoof, []() -> cIYXUnknown* {
        return gManagersMissing ? nullptr : static_cast<cIWorldRoof*>(new cRoofsDouble());
    });
    director->BindCls(kCLSID_cWorldPool, []() -> cIYXUnknown* {
        return gManagersMissing ? nullptr : static_cast<cIWorldPool*>(new cLotPartDouble<cIWorldPool>("pools"));
    });
    director->BindCls(kCLSID_cWorldCurvedPool, []() -> cIYXUnknown* {
        return gManagersMissing ? nullptr : static_cast<cIWorldCurvedPool*>(new cLotPartDouble<cIWorldCurvedPool>("curvedPools"));
    });
    director->BindCls(kCLSID_cPartitionManager,
                      []() -> cIYXUnknown* {
        return gManagersMissing ? nullptr : static_cast<cIPartitionManager*>(new cPartitionsDouble());
    });
    director->BindCls(kCLSID_cWorldOutsideSupport,
                      []() -> cIYXUnknown* {
        return gManagersMissing ? nullptr : static_cast<cIWorldOutsideSupport*>(new cOutsideSupportDouble());
    });
}

} // namespace

cWorldFramework::cWorldFramework()
{
    YXSetFrameWork(&mFrameWork);
    mFrameWork.GetCOM()->Init();
    BindManagerDoubles();
    YXRootCOMDirector()->AddDirector(nQVWorld::GetDllCOMDirector());
    mServer = new cYXMessageServer2();
    mServer->AddRef();
    mFrameWork.AddSystemService(mServer);
    mProperties = new cYXPropertyManager();
    mProperties->AddRef();
    mFrameWork.AddSystemService(mProperties);
}

cWorldFramework& WorldFramework()
{
    // Made once and kept for the whole program: the class registry and the
    // root director hold on to the framework's registry.
    static cWorldFramework* const framework = new cWorldFramework();
    return *framework;
}

cManagersMissing::cManagersMissing()
{
    gManagersMissing = true;
}

cManagersMissing::~cManagersMissing()
{
    gManagersMissing = false;
}

cListeners::~cListeners()
{
    for (const sRegistration& registration : mRegistrations) {
        for (const uint32_t type : registration.types) {
            WorldFramework().Server().RemoveNotification(registration.target, type);
        }
    }
}

cRecordingTarget& cListeners::Listen(std::initializer_list<uint32_t> types)
{
    cJBAutoRefCount<cRecordingTarget> target(new cRecordingTarget());
    for (const uint32_t type : types) {
        WorldFramework().Server().AddNotification(target, type);
    }
    mRegistrations.push_back(sRegistration{target, types});
    return *target;
}

cJBAutoRefCount<cWorldDB> MakeWorld(int32_t tilesX, int32_t tilesY, bool loaded)
{
    WorldFramework();
    cJBAutoRefCount<cWorldDB> world(new cWorldDB());
    world->Init();
    world->SetLotBounds(0, 0, tilesX - 1, tilesY - 1);
    world->SetLoaded(loaded);
    return world;
}

} // namespace nWorldTest
