#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTypeMusic = 0x1234;
constexpr uint32_t kTypeOther = 0x5678;

// What one target was told.
struct cNotice {
    std::string target;
    uint32_t type;
    std::string key;
    const cIYXAny* value;
    // The value's type when the notice arrived (the holder may be gone now).
    uint32_t valueType;
};

class cTarget : public cIYXMessageTarget2 {
public:
    cTarget(const char* name, std::vector<cNotice>* log) : mName(name), mLog(log) {}
    virtual ~cTarget() = default;

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_cIYXUnknown && iid != kIID_cIYXMessageTarget2) {
            return false;
        }
        *out = static_cast<cIYXMessageTarget2*>(this);
        AddRef();
        return true;
    }
    uint32_t AddRef() override { return ++mRefCount; }
    uint32_t Release() override
    {
        if (mRefCount <= 1) {
            delete this;
            return 0;
        }
        return --mRefCount;
    }
    bool DoMessage(cIYXMessage2* message) override
    {
        void* standard = nullptr;
        EXPECT_TRUE(message->QueryInterface(kIID_cIYXMessage2Standard, &standard));
        auto* const fields = static_cast<cIYXMessage2Standard*>(standard);
        const auto* const key = static_cast<const ibasic_string*>(fields->GetVoid1());
        const auto* const value = static_cast<const cIYXAny*>(fields->GetVoid2());
        mLog->push_back(
            {mName, message->GetType(), std::string(key->c_str(), key->size()), value, value ? value->GetTypeID() : 0});
        fields->Release();
        if (onMessage) {
            onMessage();
        }
        return false;
    }

    std::function<void()> onMessage;
    uint32_t mRefCount = 0;

private:
    std::string mName;
    std::vector<cNotice>* mLog;
};

class PropertyManager : public ::testing::Test {
protected:
    cTarget* Target(const char* name)
    {
        auto* const target = new cTarget(name, &log);
        held.push_back(target);
        return target;
    }

    std::vector<cNotice> log;
    cJBAutoRefCount<cYXPropertyManager> manager{new cYXPropertyManager()};
    std::vector<cJBAutoRefCount<cTarget>> held;
};

TEST_F(PropertyManager, StoreOfTheStoredTypeTellsTheTargetAndAClashTellsNobody)
{
    cTarget* const target = Target("t");
    manager->SetProperty("SoundMasterGroupMusicEnabled", AnyBoolean(false));
    log.clear();
    ASSERT_TRUE(manager->AddNotification(target, kTypeMusic, "SoundMasterGroupMusicEnabled", nullptr));
    log.clear();

    EXPECT_TRUE(manager->SetProperty("SoundMasterGroupMusicEnabled", AnyBoolean(true)));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(kTypeMusic, log[0].type);
    EXPECT_EQ("SoundMasterGroupMusicEnabled", log[0].key);
    // The second data word is the stored holder itself.
    EXPECT_EQ(manager->GetPropertyValue("SoundMasterGroupMusicEnabled"), log[0].value);
    EXPECT_EQ(AnyBoolean::kTypeID, log[0].valueType);

    EXPECT_FALSE(manager->SetProperty("SoundMasterGroupMusicEnabled", AnyUint32(1)));
    EXPECT_EQ(1u, log.size());
}

TEST_F(PropertyManager, RegisteringForAnExistingValueTellsOnlyTheNewcomer)
{
    cTarget* const first = Target("first");
    cTarget* const second = Target("second");
    manager->SetProperty("Volume", AnyFloat32(0.5f));
    manager->AddNotification(first, kTypeMusic, "Volume", nullptr);
    log.clear();
    AnyFloat32 unused(9.0f);
    ASSERT_TRUE(manager->AddNotification(second, kTypeOther, "VOLUME", &unused));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("second", log[0].target);
    EXPECT_EQ(kTypeOther, log[0].type);
    // The key as the manager holds it, not the newcomer's spelling.
    EXPECT_EQ("Volume", log[0].key);
    // The default is not stored when a value exists.
    EXPECT_EQ(0.5f, static_cast<const AnyFloat32*>(log[0].value)->mValue);
}

TEST_F(PropertyManager, DefaultValueIsStoredAndEveryTargetOfTheKeyIsTold)
{
    cTarget* const early = Target("early");
    cTarget* const late = Target("late");
    ASSERT_TRUE(manager->AddNotification(early, kTypeMusic, "Speed", nullptr));
    EXPECT_TRUE(log.empty());
    AnySint32 fallback(3);
    ASSERT_TRUE(manager->AddNotification(late, kTypeOther, "speed", &fallback));
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(3, static_cast<const AnySint32*>(manager->GetPropertyValue("Speed"))->mValue);
    // A copy was stored, not the caller's holder.
    EXPECT_NE(static_cast<const cIYXAny*>(&fallback), log[0].value);
}

TEST_F(PropertyManager, ATargetIsRegisteredOncePerKeyWhateverItsType)
{
    cTarget* const target = Target("t");
    ASSERT_TRUE(manager->AddNotification(target, kTypeMusic, "Key", nullptr));
    EXPECT_FALSE(manager->AddNotification(target, kTypeOther, "KEY", nullptr));
    EXPECT_FALSE(manager->AddNotification(nullptr, kTypeOther, "Key", nullptr));
    manager->SetProperty("key", AnyUint32(1));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(kTypeMusic, log[0].type);
    EXPECT_EQ("Key", log[0].key);
}

TEST_F(PropertyManager, RemovingRegistrations)
{
    cTarget* const target = Target("t");
    cTarget* const stranger = Target("stranger");
    EXPECT_FALSE(manager->RemoveNotification(target, kTypeMusic, "Nothing"));
    manager->AddNotification(target, kTypeMusic, "A", nullptr);
    manager->AddNotification(target, kTypeMusic, "B", nullptr);
    EXPECT_TRUE(manager->RemoveNotification(stranger, kTypeMusic, "A"));
    manager->SetProperty("A", AnyUint32(1));
    EXPECT_EQ(1u, log.size());

    // The type given to RemoveNotification is not compared.
    EXPECT_TRUE(manager->RemoveNotification(target, kTypeOther, "a"));
    EXPECT_FALSE(manager->RemoveNotification(target, kTypeMusic, "A"));
    EXPECT_TRUE(manager->RemoveAllNotifications(target));
    EXPECT_FALSE(manager->RemoveAllNotifications(target));
    manager->SetProperty("A", AnyUint32(2));
    manager->SetProperty("B", AnyUint32(2));
    EXPECT_EQ(1u, log.size());
    // Only the test's own reference is left.
    EXPECT_EQ(1u, target->mRefCount);
}

TEST_F(PropertyManager, SilentStoresRemovalsAndCopies)
{
    cTarget* const target = Target("t");
    manager->AddNotification(target, kTypeMusic, "A", nullptr);
    manager->AddNotification(target, kTypeMusic, "B", nullptr);
    EXPECT_TRUE(manager->SetPropertySilent("A", AnyUint32(1)));
    EXPECT_TRUE(manager->RemoveProperty("A"));
    EXPECT_TRUE(log.empty());

    cYXPropertySetString source;
    source.SetProperty("A", AnyUint32(1));
    source.SetProperty("B", AnyUint32(2));
    source.SetProperty("C", AnyUint32(3));
    manager->CopyFrom(source);
    EXPECT_EQ(2u, log.size());
    EXPECT_EQ(3u, manager->GetPropertyCount());
}

TEST_F(PropertyManager, TargetsMayChangeRegistrationsAndPropertiesWhileBeingTold)
{
    cTarget* const first = Target("first");
    cTarget* const second = Target("second");
    cTarget* const third = Target("third");
    cTarget* const newcomer = Target("newcomer");
    manager->AddNotification(first, kTypeMusic, "Key", nullptr);
    manager->AddNotification(second, kTypeMusic, "Key", nullptr);
    manager->AddNotification(third, kTypeMusic, "Key", nullptr);
    // Whichever target is told first pulls every registration of the key,
    // adds a newcomer and replaces the property with one of another type.
    bool changed = false;
    const auto meddle = [&] {
        if (changed) {
            return;
        }
        changed = true;
        manager->RemoveAllNotifications(first);
        manager->RemoveAllNotifications(second);
        manager->RemoveAllNotifications(third);
        manager->RemoveProperty("Key");
        manager->SetPropertySilent("Key", AnyString("replaced"));
        manager->AddNotification(newcomer, kTypeOther, "Key", nullptr);
    };
    first->onMessage = meddle;
    second->onMessage = meddle;
    third->onMessage = meddle;
    manager->SetProperty("Key", AnyUint32(1));

    // The three were told (the delivery works on a copy); the newcomer only
    // on registering. Every notice carries the holder stored at its time:
    // the first told saw the number, everybody after it the string.
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(AnyUint32::kTypeID, log[0].valueType);
    size_t toldOfTheString = 0;
    for (const cNotice& notice : log) {
        EXPECT_EQ("Key", notice.key);
        if (notice.valueType == AnyString::kTypeID) {
            ++toldOfTheString;
        }
    }
    EXPECT_EQ(3u, toldOfTheString);
    log.clear();
    manager->SetProperty("Key", AnyString("again"));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("newcomer", log[0].target);
}

TEST_F(PropertyManager, TargetWhoseLastReferenceGoesDuringDeliveryLivesToTheEndOfIt)
{
    auto* const lonely = new cTarget("lonely", &log);
    manager->AddNotification(lonely, kTypeMusic, "Key", nullptr);
    lonely->onMessage = [&] { manager->RemoveAllNotifications(lonely); };
    manager->SetProperty("Key", AnyUint32(1));
    EXPECT_EQ(1u, log.size());
}

TEST_F(PropertyManager, ServiceFacesAndShutdown)
{
    EXPECT_EQ(0x0ac1887eu, manager->GetServiceID());
    EXPECT_EQ(0, manager->GetServicePriority());
    EXPECT_EQ(0, manager->GetServiceTickPriority());
    EXPECT_TRUE(manager->Init());

    void* out = nullptr;
    ASSERT_TRUE(manager->QueryInterface(kIID_cIYXPropertyManagerString, &out));
    auto* const asManager = static_cast<cIYXPropertyManagerString*>(out);
    EXPECT_EQ(static_cast<cIYXPropertySetString*>(manager), asManager->AsPropertySet());
    asManager->Release();
    ASSERT_TRUE(manager->QueryInterface(kIID_cIYXPropertySetString, &out));
    EXPECT_EQ(static_cast<cIYXPropertySetString*>(manager), out);
    static_cast<cIYXPropertySetString*>(out)->Release();
    ASSERT_TRUE(manager->QueryInterface(kIID_cIYXSystemService, &out));
    EXPECT_EQ(static_cast<cIYXSystemService*>(manager), out);
    static_cast<cIYXSystemService*>(out)->Release();
    EXPECT_FALSE(manager->QueryInterface(kIID_cIYXPropertySetUint32, &out));

    cTarget* const target = Target("t");
    manager->AddNotification(target, kTypeMusic, "Key", nullptr);
    manager->SetProperty("Key", AnyUint32(1));
    EXPECT_EQ(2u, target->mRefCount);
    EXPECT_TRUE(manager->Shutdown());
    EXPECT_EQ(1u, target->mRefCount);
    EXPECT_EQ(0u, manager->GetPropertyCount());
}

TEST(PropertyManagerLifetime, LastReleaseThroughAnyFaceDeletesTheManager)
{
    auto* const manager = new cYXPropertyManager();
    void* out = nullptr;
    ASSERT_TRUE(manager->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    ASSERT_TRUE(manager->QueryInterface(kIID_cIYXPropertyManagerString, &out));
    auto* const asManager = static_cast<cIYXPropertyManagerString*>(out);
    EXPECT_EQ(1u, service->Release());
    EXPECT_EQ(0u, asManager->Release());
}

} // namespace
