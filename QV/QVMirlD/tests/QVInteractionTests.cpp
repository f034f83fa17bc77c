#include "QV/QVMirlD/QVInteraction.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVSaveGameInfo.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using nQVMirlTest::AppendU16;
using nQVMirlTest::AppendU32;
using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::cTestPerson;
using nQVMirlTest::tBytes;

namespace {

constexpr int16_t kInteractionTestChairID = 7;

cJBAutoRefCount<cQVInteraction> NewInteraction()
{
    return cJBAutoRefCount<cQVInteraction>(new cQVInteraction());
}

// The game's doubles with a person (id 1) and a chair (id 7) whose tree
// table holds entries 3 ("Sit", debug only, joined by entry 5) and 5
// ("Watch").
struct sInteractionWorld {
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    cJBAutoRefCount<cTestPerson> person{new cTestPerson()};
    cJBAutoRefCount<cTestPerson> chair{new cTestPerson()};
    cJBAutoRefCount<cQVTreeTable> table{new cQVTreeTable()};

    sInteractionWorld()
    {
        person->mObjectID = 1;
        chair->mObjectID = kInteractionTestChairID;
        chair->mTreeTable = static_cast<cIQVTreeTable*>(table);
        table->AddEntry(0, 0x1001);
        table->AddEntry(0, 0x1002);
        cIQVTreeTableEntry* const sit = table->GetEntryAt(0);
        sit->SetID(3);
        sit->SetName(cJBString("Sit"));
        sit->SetDebugOnly(true);
        sit->SetJoinIndex(5);
        sit->SetCustomAttenuation(0.25f);
        sit->SetAutoFirstSelect(true);
        sit->SetAllowSubQueue(true);
        sit->SetUIDisplayType(4);
        sit->SetUseEntryIcon(true);
        sit->SetIconGUID(99);
        sit->SetIconTableIndex(2);
        cIQVTreeTableEntry* const watch = table->GetEntryAt(1);
        watch->SetID(5);
        watch->SetName(cJBString("Watch"));
        game.objects->mObjects = {person, chair};
        game.objects->mPersons = {person};
    }
};

// A record of version V: the fixed fields, then what the version adds.
tBytes InteractionRecordHead(uint32_t version, int32_t uniqueID, int16_t objectID, int32_t entryID)
{
    tBytes bytes;
    AppendU32(bytes, 0);  // joining
    AppendU32(bytes, static_cast<uint32_t>(uniqueID));
    AppendU16(bytes, 1);  // person
    AppendU16(bytes, static_cast<uint16_t>(objectID));
    AppendU16(bytes, static_cast<uint16_t>(objectID));
    if (version >= 166) {
        AppendU16(bytes, 0xFFFF);
    }
    AppendU32(bytes, static_cast<uint32_t>(entryID));
    for (int param = 0; param < 4; ++param) {
        AppendU16(bytes, static_cast<uint16_t>(param + 10));
    }
    AppendU32(bytes, 30);      // priority
    AppendU16(bytes, 0x1001);  // action tree
    AppendU32(bytes, 0);       // attenuation
    return bytes;
}

void SetStreamVersion(cByteIStream& in, uint32_t version)
{
    in.SetUserData(new cJBVariant(version));
}

} // namespace

TEST(Interaction, UniqueIdsNeverRepeatZeroOrGoNegative)
{
    const cJBAutoRefCount<cQVInteraction> interaction = NewInteraction();
    EXPECT_TRUE(interaction->IsEmpty());
    cQVInteraction::SetLastUniqueID(20);
    interaction->AssignUniqueID();
    EXPECT_FALSE(interaction->IsEmpty());
    EXPECT_EQ(interaction->GetUniqueID(), 21);

    for (const int32_t stored : {500, 0x7FFFFFFF}) {
        SCOPED_TRACE(stored);
        cQVInteraction::SetLastUniqueID(20);
        const cJBAutoRefCount<cQVInteraction> read = NewInteraction();
        tBytes bytes = InteractionRecordHead(61, stored, 7, 3);
        bytes.insert(bytes.end(), {0, 0, 0});
        cByteIStream record(bytes);
        SetStreamVersion(record, 61);
        ASSERT_TRUE(read->Read(record));
        const cJBAutoRefCount<cQVInteraction> next = NewInteraction();
        next->AssignUniqueID();
        EXPECT_EQ(next->GetUniqueID(), stored == 500 ? 501 : 1);
    }
    cQVInteraction::SetLastUniqueID(0);
}

TEST(Interaction, RecordsOfEveryVersion)
{
    // Up to version 61 state bytes stand for the flag word: bit 2, bit 5,
    // bits 3 and 4 when bit 2 is set, and from 60 bit 1.
    struct {
        uint32_t version;
        std::vector<uint8_t> stateBytes;
        uint32_t flags;
    } const cases[] = {
        {61, {1, 0, 0, 1, 1}, 0x16},
        {59, {1, 0, 0, 1}, 0x14},
        {61, {0, 1, 1}, 0x22},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.version);
        tBytes bytes = InteractionRecordHead(test.version, 4, 7, 3);
        bytes.insert(bytes.end(), test.stateBytes.begin(), test.stateBytes.end());
        cByteIStream in(bytes);
        SetStreamVersion(in, test.version);
        const cJBAutoRefCount<cQVInteraction> read = NewInteraction();
        ASSERT_TRUE(read->Read(in));
        EXPECT_EQ(read->GetStateFlags(), test.flags);
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_EQ(read->GetParams()[3], 13);
        EXPECT_EQ(read->GetIconObjectID(), -1);
    }

    // The newest form writes and reads back whole; a cut record fails.
    sInteractionWorld world;
    const cJBAutoRefCount<cQVInteraction> written = NewInteraction();
    written->Init(world.person, world.chair, 3, 40, world.chair);
    written->SetTestValue(-6);
    written->SetUIPriority(9);
    written->AssignUniqueID();
    cByteOStream out;
    ASSERT_TRUE(written->Write(out));
    cByteIStream in(out.mBytes);
    SetStreamVersion(in, 187);
    const cJBAutoRefCount<cQVInteraction> read = NewInteraction();
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_EQ(read->GetUniqueID(), written->GetUniqueID());
    EXPECT_EQ(read->GetIconObjectID(), kInteractionTestChairID);
    EXPECT_EQ(read->GetTestValue(), -6);
    EXPECT_EQ(read->GetUIPriority(), 0) << "never saved";
    EXPECT_EQ(read->GetStateFlags(), written->GetStateFlags());
    EXPECT_STREQ(read->GetName().ToChar(), "Sit");
    tBytes cut = out.mBytes;
    cut.resize(cut.size() - 3);
    cByteIStream shortIn(cut);
    SetStreamVersion(shortIn, 187);
    EXPECT_FALSE(NewInteraction()->Read(shortIn));
}

TEST(Interaction, NamesComeFromTheEntryWhenNoneWasSaved)
{
    sInteractionWorld world;
    tBytes bytes = InteractionRecordHead(150, 4, kInteractionTestChairID, 3);
    AppendU32(bytes, 0);  // flags
    AppendU16(bytes, 0);  // UI display type
    AppendU16(bytes, 0);
    AppendU16(bytes, 0);
    AppendU16(bytes, 0);  // link ids
    AppendU16(bytes, 0);
    cByteIStream in(bytes);
    SetStreamVersion(in, 150);
    const cJBAutoRefCount<cQVInteraction> read = NewInteraction();
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_STREQ(read->GetName().ToChar(), "*Sit");
}

TEST(Interaction, InitTakesTheEntryAndJoiningFollowsTheJoinIndex)
{
    sInteractionWorld world;
    const cJBAutoRefCount<cQVInteraction> interaction = NewInteraction();
    ASSERT_TRUE(interaction->Init(world.person, world.chair, 3, 40, nullptr));
    EXPECT_EQ(interaction->GetActionTreeID(), 0x1001);
    EXPECT_FLOAT_EQ(interaction->GetAttenuation(), 0.25f);
    EXPECT_TRUE(interaction->GetStateFlag(kQVInteractionAutoFirstSelect));
    EXPECT_EQ(interaction->GetAllowSubQueue(), 1);
    EXPECT_EQ(interaction->GetUIDisplayType(), 4);
    EXPECT_EQ(interaction->GetStackObjectID(), kInteractionTestChairID);
    EXPECT_EQ(interaction->GetIconObjectID(), -1);
    int32_t guid = 0;
    int32_t index = 0;
    interaction->GetIcon(guid, index);
    EXPECT_EQ(guid, 99);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(interaction->GetStateFlag(kQVInteractionNameChanged));
    EXPECT_STREQ(interaction->GetName().ToChar(), "Sit");
    EXPECT_FALSE(interaction->GetStateFlag(kQVInteractionNameChanged));
    EXPECT_TRUE(interaction->HasIcon());

    const cJBAutoRefCount<cQVInteraction> nowhere = NewInteraction();
    ASSERT_TRUE(nowhere->Init(world.person, nullptr, 3, 40, nullptr));
    EXPECT_EQ(nowhere->GetEntryID(), -1);
    EXPECT_EQ(nowhere->GetActionTreeID(), 0);
    EXPECT_EQ(nowhere->GetEntry(), nullptr);

    // Joining the sitting person runs entry 5, "Watch".
    const cJBAutoRefCount<cTestPerson> other(new cTestPerson());
    other->mCurrent = static_cast<cIQVInteraction*>(interaction);
    const cJBAutoRefCount<cQVInteraction> joining = NewInteraction();
    ASSERT_TRUE(joining->InitJoin(world.person, other));
    EXPECT_EQ(joining->GetJoining(), 1);
    EXPECT_EQ(joining->GetPriority(), 50);
    EXPECT_EQ(joining->GetEntryID(), 5);
    EXPECT_EQ(joining->GetActionTreeID(), 0x1002);
    EXPECT_STREQ(joining->GetName().ToChar(), "Watch");

    // A join index that names no entry leaves no object and no name.
    world.table->GetEntryAt(0)->SetJoinIndex(8);
    const cJBAutoRefCount<cQVInteraction> lost = NewInteraction();
    ASSERT_TRUE(lost->InitJoin(world.person, other));
    EXPECT_EQ(lost->GetObject(), nullptr);
    EXPECT_EQ(lost->GetEntry(), nullptr);
    EXPECT_STREQ(lost->GetName().ToChar(), "???");
    EXPECT_EQ(lost->GetActionTreeID(), 0);
}

TEST(Interaction, CancellingALinkedChainReleasesQueuedInteractionsSafely)
{
    sInteractionWorld world;
    const cJBAutoRefCount<cTestPerson> second(new cTestPerson());
    const cJBAutoRefCount<cTestPerson> third(new cTestPerson());
    world.game.objects->mPersons = {world.person, second, third};

    const cJBAutoRefCount<cQVInteraction> first = NewInteraction();
    first->AssignLinkID();
    const uint16_t firstLink = first->GetLinkID();
    EXPECT_NE(firstLink, 0);
    // Links 2 and 3 live only in the queues of the other two persons.
    uint16_t link = firstLink;
    for (cTestPerson* const holder : {static_cast<cTestPerson*>(second), static_cast<cTestPerson*>(third)}) {
        cQVInteraction* const queued = new cQVInteraction();
        queued->AssignLinkID();
        queued->AssignUniqueID();
        holder->mQueues[1].push_back(static_cast<cIQVInteraction*>(queued));
        if (link == firstLink) {
            first->SetNextLinkID(queued->GetLinkID());
        } else {
            second->mQueues[1][0]->SetNextLinkID(queued->GetLinkID());
        }
        link = queued->GetLinkID();
    }
    // A running interaction at the end of the chain marks its person.
    const cJBAutoRefCount<cQVInteraction> running = NewInteraction();
    running->AssignLinkID();
    third->mQueues[1][0]->SetNextLinkID(running->GetLinkID());
    world.person->mCurrent = static_cast<cIQVInteraction*>(running);

    EXPECT_EQ(first->FindByLinkID(link), third->mQueues[1][0]);
    EXPECT_EQ(first->FindByLinkID(9999), nullptr);
    EXPECT_EQ(first->FindByLinkID(0), nullptr);

    first->CancelLinkedChain(nullptr);
    EXPECT_EQ(first->GetNextLinkID(), 0);
    EXPECT_TRUE(second->mQueues[1].empty());
    EXPECT_TRUE(third->mQueues[1].empty());
    EXPECT_EQ(world.person->mPersonData[110], 1);
    world.person->mCurrent = nullptr;
}

TEST(InteractionContainer, SortsByEitherPriorityHighestFirst)
{
    const cJBAutoRefCount<cQVInteractionContainer> container(new cQVInteractionContainer());
    const int16_t uiPriorities[] = {3, 9, -1};
    const int32_t priorities[] = {20, 10, 30};
    for (int index = 0; index < 3; ++index) {
        const cJBAutoRefCount<cQVInteraction> interaction = NewInteraction();
        interaction->SetUIPriority(uiPriorities[index]);
        interaction->Init(nullptr, nullptr, -1, priorities[index], nullptr);
        container->Add(interaction);
    }
    container->Add(nullptr);
    container->Sort(2);
    EXPECT_EQ(container->GetAt(0)->GetUIPriority(), 3);
    container->Sort(0);
    EXPECT_EQ(container->GetAt(0)->GetUIPriority(), 9);
    EXPECT_EQ(container->GetAt(1)->GetUIPriority(), 3);
    EXPECT_EQ(container->GetAt(2)->GetUIPriority(), -1);
    EXPECT_EQ(container->GetAt(3), nullptr);
    container->Sort(1);
    EXPECT_EQ(container->GetAt(0)->GetPriority(), 30);
    EXPECT_EQ(container->GetAt(2)->GetPriority(), 10);
    EXPECT_EQ(container->GetCount(), 4);
    EXPECT_EQ(container->GetAt(4), nullptr);
}

namespace {

int32_t gInteractionTestSaveLanguage = 1;

class cTestSaveGameInfo : public cJBUnknownT<cJBCountPlain, cIQVSaveGameInfo> {
public:
    void Collect() override {}
    void SetString(uint32_t, const char*) override {}
    void SetUint32(uint32_t, uint32_t) override {}
    bool GetString(uint32_t, cIYXString&) override { return false; }
    bool GetUint32(uint32_t key, uint32_t& out) override
    {
        if (key != 2) {
            return false;
        }
        out = static_cast<uint32_t>(gInteractionTestSaveLanguage);
        return true;
    }
    void GetKeys(std::vector<uint32_t>&) override {}
    void WriteReport(cIYXOStream&) override {}
    bool Save(uint32_t, uint32_t) override { return false; }
    bool Load(uint32_t group, uint32_t) override
    {
        mGroup = group;
        return true;
    }
    uint32_t mGroup = 0;
};

cIYXUnknown* NewTestSaveGameInfo()
{
    return static_cast<cIQVSaveGameInfo*>(new cTestSaveGameInfo());
}

} // namespace

TEST(Interaction, NamesSavedInAnotherLanguageAreRebuilt)
{
    sInteractionWorld world;
    static const bool bound = [] {
        YXRootCOMDirector()->AddDirector(QVCommonCOMDirector());
        return QVCommonCOMDirector()->BindCls(kCLSID_cQVSaveGameInfo, NewTestSaveGameInfo);
    }();
    ASSERT_TRUE(bound);
    const cJBAutoRefCount<cQVInteraction> written = NewInteraction();
    written->Init(world.person, world.chair, 3, 40, nullptr);
    written->SetName(cJBString("Sitzen"));
    cByteOStream out;
    ASSERT_TRUE(written->Write(out));
    for (const int32_t language : {1, 3}) {
        SCOPED_TRACE(language);
        gInteractionTestSaveLanguage = language;
        const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
        static_cast<cIQVPersistDBRecord*>(record)->SetKey(cYXPersistResourceKey(0x1234, 0x7f00cafe, 1));
        record->Write(out.mBytes.data(), static_cast<uint32_t>(out.mBytes.size()));
        record->AsIStream()->SetUserData(new cJBVariant(uint32_t{187}));
        const cJBAutoRefCount<cQVInteraction> read = NewInteraction();
        ASSERT_TRUE(read->Read(*record->AsIStream()));
        EXPECT_EQ(read->GetEntryID(), 3);
        EXPECT_NE(read->GetObject(), nullptr);
        EXPECT_EQ(read->GetUniqueID(), written->GetUniqueID());
        EXPECT_STREQ(read->GetName().ToChar(), language == 1 ? "Sitzen" : "*Sit");
    }
    gInteractionTestSaveLanguage = 1;
}
