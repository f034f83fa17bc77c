// The want-tree document: a content handler of the XML parser that builds
// want nodes, hands each property set to the framework's property-set
// reader and takes control back when the set ends.

#include "QV/QVMirlD/QVWantTreeLoader.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

namespace {

constexpr int32_t kWantTreeNoAdKind = 7;

bool WantTreeSame(const char* a, const char* b)
{
    return a && std::strcmp(a, b) == 0;
}

// A C integer with base detection, held within 32 bits.
int32_t WantTreeNumber(const char* text)
{
    if (!text) {
        return 0;
    }
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 0);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

struct sWantTreeName {
    const char* name;
    int32_t code;
};

const sWantTreeName kWantTreeAdKinds[] = {
    {"age", kQVWantAdAge},
    {"aspiration", kQVWantAdAspiration},
    {"mood", kQVWantAdMood},
    {"personality", kQVWantAdPersonality},
    {"relationship", kQVWantAdRelationship},
    {"aspirationScore", kQVWantAdAspirationScore},
    {"personData", kQVWantAdPersonData},
};

// Every code name any bool element accepts; the kind of the latest ads
// decides which map takes it.
const sWantTreeName kWantTreeCodes[] = {
    {"Baby", 15},          {"Toddler", 2},        {"Child", 1},        {"Teen", 3},      {"Adult", 0},
    {"Elder", 4},          {"Family", 2},         {"Romance", 1},      {"Wealth", 4},    {"Fortune", 4},
    {"Knowledge", 32},     {"Reputation", 16},    {"Popularity", 16},  {"GrowUp", 64},   {"PleasureSeeker", 128},
    {"GrilledCheese", 256}, {"Mean", 2},          {"Nice", 1},         {"Sloppy", 12},   {"Neat", 11},
    {"Shy", 10},           {"Outgoing", 9},       {"Lazy", 4},         {"Active", 3},    {"Serious", 8},
    {"Playful", 7},
};

template <size_t N>
bool WantTreeLookup(const sWantTreeName (&table)[N], const char* name, int32_t& code)
{
    for (const sWantTreeName& entry : table) {
        if (WantTreeSame(name, entry.name)) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

// "True" and "False"; any other text leaves the value.
void WantTreeBool(const char* text, bool& value)
{
    if (WantTreeSame(text, "True")) {
        value = true;
    } else if (WantTreeSame(text, "False")) {
        value = false;
    }
}

cJBAutoRefCount<cIYXExpatXmlParser> WantTreeParser()
{
    cJBAutoRefCount<cIYXExpatXmlParser> parser;
    if (cIYXCOM* const registry = YXCOM()) {
        void* made = nullptr;
        if (registry->GetClassObject(kCLSID_cYXExpatXmlParser, kIID_cIYXExpatXmlParser, &made) && made) {
            parser = static_cast<cIYXExpatXmlParser*>(made);
            static_cast<cIYXExpatXmlParser*>(made)->Release();
        }
    }
    if (!parser) {
        // Without the class registry the framework's own parser serves.
        parser = static_cast<cIYXExpatXmlParser*>(new cYXExpatXmlParser());
    }
    return parser;
}

class cWantTreeLoader;

// The framework's property-set reader for one set, which gives control back
// to the tree loader when its root element ends.
class cWantPropertySetLoader : public cYXPropertySetSerializerXmlT<cKeyStringTraitsT> {
public:
    cWantPropertySetLoader(cIYXExpatXmlParser& parser, cWantTreeLoader& owner, cIYXPropertySetString& set)
        : mParser(parser), mOwner(owner)
    {
        mSet = &set;
    }
    ~cWantPropertySetLoader() override { mSet = nullptr; }

    bool HandleEndElement(const char* name) override;

private:
    cIYXExpatXmlParser& mParser;
    cWantTreeLoader& mOwner;
};

class cWantTreeLoader : public cJBUnknownT<cJBCountPlain, cIYXExpatContentHandler> {
public:
    cWantTreeLoader(cQVWantTrees& trees, cIYXExpatXmlParser& parser) : mTrees(trees), mParser(parser) {}

    bool HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                            uint32_t specifiedCount) override;
    bool HandleEndElement(const char* name) override;
    bool HandleCharData(const char*, uint32_t) override { return true; }
    bool HandleStartCdataSection() override { return true; }
    bool HandleEndCdataSection() override { return true; }
    bool HandleStartNamespaceDecl(const char*, const char*) override { return true; }
    bool HandleEndNamespaceDecl(const char*) override { return true; }
    bool HandleInternalEntityReference(const char*, const char*) override { return true; }
    bool HandleNotationDecl(const char*, const char*, const char*, const char*) override { return true; }

    // Drops what the loader holds once the document is parsed.
    void Finish();

private:
    void StartNode();
    void EndNode();
    void StartPropertySet(const char* name, const char** attributes, uint32_t entryCount, uint32_t specifiedCount);
    void EndPropertySet();
    void StartAds(const char** attributes, uint32_t entryCount);

    cQVWantTrees& mTrees;
    cIYXExpatXmlParser& mParser;
    int32_t mAdKind = kWantTreeNoAdKind;
    int32_t mAdWeight = 0;
    bool mAdSuperZero = false;
    int32_t mAdCode = 0;
    bool mAdValue = false;
    int32_t mRangeMinimum = 0;
    int32_t mRangeMaximum = 0;
    int32_t mRangeIndex = 0;
    uint32_t mTreeID = 0;
    int32_t mVersion = 0;
    bool mSkipping = false;
    bool mInNode = false;
    cJBAutoRefCount<cWantPropertySetLoader> mSetLoader;
    cJBAutoRefCount<cYXPropertySetString> mSet;
    cJBAutoRefCount<cQVWantNode> mCurrent;
    // Nodes taken out of their tree for a missing want, until their element
    // ends: the nodes inside them go with them.
    std::set<cQVWantNode*> mDetached;
};

bool cWantPropertySetLoader::HandleEndElement(const char* name)
{
    cYXPropertySetSerializerXmlT<cKeyStringTraitsT>::HandleEndElement(name);
    if (mState == kExpectRoot) {
        // The set's root ended: the tree loader handles the rest, this end
        // element included.
        mParser.PopHandlers();
        mOwner.HandleEndElement(name);
    }
    return true;
}

bool cWantTreeLoader::HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                                         uint32_t specifiedCount)
{
    if (mSkipping) {
        return true;
    }
    if (WantTreeSame(name, "editorValues")) {
        mSkipping = true;
    } else if (WantTreeSame(name, "tree")) {
        for (uint32_t index = 0; index + 1 < entryCount && attributes[index]; index += 2) {
            if (WantTreeSame(attributes[index], "version")) {
                mVersion = WantTreeNumber(attributes[index + 1]);
            }
        }
    } else if (WantTreeSame(name, "wantNode")) {
        StartNode();
    } else if (WantTreeSame(name, kPropertySetXmlRootString)) {
        StartPropertySet(name, attributes, entryCount, specifiedCount);
    } else if (WantTreeSame(name, "ads")) {
        StartAds(attributes, entryCount);
    } else if (WantTreeSame(name, "bool")) {
        for (uint32_t index = 0; index + 1 < entryCount && attributes[index]; index += 2) {
            if (WantTreeSame(attributes[index], "value")) {
                WantTreeBool(attributes[index + 1], mAdValue);
            } else if (WantTreeSame(attributes[index], "key")) {
                WantTreeLookup(kWantTreeCodes, attributes[index + 1], mAdCode);
            }
        }
    } else if (WantTreeSame(name, "range")) {
        for (uint32_t index = 0; index + 1 < entryCount && attributes[index]; index += 2) {
            if (WantTreeSame(attributes[index], "min")) {
                mRangeMinimum = WantTreeNumber(attributes[index + 1]);
            } else if (WantTreeSame(attributes[index], "max")) {
                mRangeMaximum = WantTreeNumber(attributes[index + 1]);
            } else if (WantTreeSame(attributes[index], "index")) {
                mRangeIndex = WantTreeNumber(attributes[index + 1]);
            }
        }
    }
    return true;
}

void cWantTreeLoader::StartNode()
{
    mInNode = true;
    cJBAutoRefCount<cQVWantNode> node(new cQVWantNode());
    if (mCurrent) {
        mCurrent->AddChild(node);
    } else if (!mTrees.AddRoot(mTreeID, node)) {
        // A second root under a tree id already held is discarded with
        // everything inside it.
        return;
    }
    node->SetParent(mCurrent);
    mCurrent = node;
}

void cWantTreeLoader::EndNode()
{
    if (!mCurrent) {
        return;
    }
    cJBAutoRefCount<cQVWantNode> ended = mCurrent;
    cIQVWantNode* const parent = ended->GetParent();
    mCurrent = static_cast<cQVWantNode*>(parent);
    if (mDetached.erase(ended) != 0) {
        ended->Clear();
    }
}

void cWantTreeLoader::StartPropertySet(const char* name, const char** attributes, uint32_t entryCount,
                                       uint32_t specifiedCount)
{
    mSet = new cYXPropertySetString();
    mSetLoader = new cWantPropertySetLoader(mParser, *this, *mSet);
    mParser.PushHandlers();
    mParser.SetContentHandler(static_cast<cIYXExpatContentHandler*>(mSetLoader));
    mSetLoader->HandleStartElement(name, attributes, entryCount, specifiedCount);
}

void cWantTreeLoader::EndPropertySet()
{
    if (!mSet) {
        return;
    }
    if (!mCurrent) {
        AnyUint32 id;
        if (!mInNode && mSet->GetProperty(ibasic_string("id"), id)) {
            mTreeID = id.mValue;
        }
        return;
    }
    mCurrent->SetTreeID(mTreeID);
    mCurrent->ReadProperties(*mSet);
    if (mCurrent->GetWantDefinition()) {
        return;
    }
    cIQVWantNode* const parent = mCurrent->GetParent();
    if (!parent) {
        // A root without a want: the next node of the document becomes the
        // root.
        mTrees.RemoveRoot(mTreeID, mCurrent);
        mCurrent->Clear();
        mCurrent = nullptr;
        return;
    }
    // Only this node and the nodes inside it go; at its end the current
    // node is its parent again.
    parent->RemoveChild(mCurrent);
    mDetached.insert(mCurrent);
}

void cWantTreeLoader::StartAds(const char** attributes, uint32_t entryCount)
{
    mAdKind = kWantTreeNoAdKind;
    mAdWeight = 0;
    mAdSuperZero = false;
    mAdCode = 0;
    mAdValue = false;
    mRangeMinimum = 0;
    mRangeMaximum = 0;
    mRangeIndex = 0;
    for (uint32_t index = 0; index + 1 < entryCount && attributes[index]; index += 2) {
        if (WantTreeSame(attributes[index], "key")) {
            WantTreeLookup(kWantTreeAdKinds, attributes[index + 1], mAdKind);
        } else if (WantTreeSame(attributes[index], "weight")) {
            mAdWeight = WantTreeNumber(attributes[index + 1]);
        } else if (WantTreeSame(attributes[index], "superZero")) {
            WantTreeBool(attributes[index + 1], mAdSuperZero);
        }
    }
    if (mAdKind != kWantTreeNoAdKind && mCurrent) {
        mCurrent->SetAd(mAdKind, mAdWeight, mAdSuperZero);
    }
}

bool cWantTreeLoader::HandleEndElement(const char* name)
{
    if (WantTreeSame(name, "editorValues")) {
        mSkipping = false;
        return true;
    }
    if (mSkipping) {
        return true;
    }
    if (WantTreeSame(name, "tree")) {
        mInNode = false;
    } else if (WantTreeSame(name, "wantNode")) {
        EndNode();
    } else if (WantTreeSame(name, kPropertySetXmlRootString)) {
        EndPropertySet();
    } else if (WantTreeSame(name, "bool")) {
        if (mCurrent) {
            mCurrent->SetFlag(mAdKind, mAdCode, mAdValue);
        }
    } else if (WantTreeSame(name, "range")) {
        if (mCurrent) {
            mCurrent->SetRange(mAdKind, mRangeMinimum, mRangeMaximum, mRangeIndex);
        }
    }
    mSetLoader = nullptr;
    mSet = nullptr;
    return true;
}

void cWantTreeLoader::Finish()
{
    mSetLoader = nullptr;
    mSet = nullptr;
    mCurrent = nullptr;
    // Nodes taken out whose element never ended (a cut document) still
    // break their cycles.
    const std::set<cQVWantNode*> detached = mDetached;
    mDetached.clear();
    for (cQVWantNode* const node : detached) {
        node->Clear();
    }
}

} // namespace

bool cQVWantTrees::AddRoot(uint32_t treeId, cIQVWantNode* root)
{
    if (!root || HasRoot(treeId)) {
        return false;
    }
    mRoots[treeId] = root;
    return true;
}

void cQVWantTrees::RemoveRoot(uint32_t treeId, cIQVWantNode* root)
{
    const auto found = mRoots.find(treeId);
    if (found != mRoots.end() && found->second == root) {
        mRoots.erase(found);
    }
}

void cQVWantTrees::ClearAll()
{
    const tQVWantTreeMap roots = mRoots;
    mRoots.clear();
    for (const auto& entry : roots) {
        entry.second->Clear();
    }
}

bool QVLoadWantTreeDocument(const char* text, size_t length, cQVWantTrees& trees)
{
    if (!text || length == 0 || length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    const cJBAutoRefCount<cIYXExpatXmlParser> parser = WantTreeParser();
    if (!parser) {
        return false;
    }
    const cJBAutoRefCount<cWantTreeLoader> loader(new cWantTreeLoader(trees, *parser));
    parser->SetContentHandler(loader);
    const bool parsed = parser->Parse(text, static_cast<int32_t>(length), true);
    // The parser must not keep the loader, nor the loader its nodes, past
    // the document.
    parser->SetContentHandler(nullptr);
    loader->Finish();
    return parsed;
}
