// Writes the seed corpus of every fuzz target with the project's own
// writers, into CORPUS/<target>/ (existing seeds of the same names are
// replaced):
//
//   FuzzSeedMaker CORPUS
//
// The seeds are small on purpose: each shows its reader one well-formed
// input of a kind, and the fuzzer mutates from there.

#include "QV/QVMirlD/QVDataExchangeContexts.h"
#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVFamilyHistory.h"

#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QV/QVMirlD/QVInteraction.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFolder.h"
#include "QV/QVMirlD/QVObjectSaveTypeTable.h"
#include "QVCommon/QVCommon/QVGUIDTranslation.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVTreeStack.h"
#include "QV/QVMirlD/QVWantInstance.h"
#include "QV/QVMirlD/QVLotInfo.h"
#include "QV/QVMirlD/QVMirlModule.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "QV/QVMirlD/QVWeatherInfo.h"
#include "QV/QVMirlD/QVTreeProperties.h"
#include "QV/QVMirlD/QVRelationshipTable.h"
#include "QVCommon/QVPersist/QVPersistAttributeCache.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVPersistGroupRecords.h"
#include "QVCommon/QVPersist/QVPersistResKeyList.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Base/JBStringResource.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Imbro/Imbro.h"
#include "YXFrame/Imbro/ShapeBlocks.h"
#include "YXFrame/Imbro/ShapeDct.h"
#include "YXFrame/Imbro/ShapeLz77.h"
#include "YXFrame/Net/JBNetwork/HTTPMessage.h"
#include "YXFrame/Net/JBNetwork/JBCookieManager.h"
#include "YXFrame/Net/JBNetwork/JBNetClock.h"
#include "YXFrame/Net/JBNetwork/NetworkFileCache.h"
#include "YXFrame/Persist/PackageCompression.h"
#include "YXFrame/Persist/PackageFormat.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"
#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "mac/include/D3DX9Shader.h"
#include "YXFrame/Persist/YXSerializableStream.h"
#include "YXFrame/Persist/YXTokenRecord.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResource.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimTarget.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/EventKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/IKChain.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SceneDBAnimClasses.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelCubicKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelFunctionHair.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"
#include "YXFrame/Sound/System/YXSndDataSources.h"
#include "platform/PlatformPropertyList.h"
#include "QV/QVWorld/WorldArrays.h"
#include "QV/QVWorld/WorldDB.h"
#include "QV/QVWorld/WorldStringMap.h"
#include "QV/QVWorld/WorldVertexLayer.h"

#include "fuzz/FuzzSceneGraph.h"
#include "platform/PlatformMovie.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using nFuzz::Require;
using nFuzz::tBytes;

namespace {

const cYXPersistResourceKey kRecordKey(0x5EED0010, 0, 1);

std::string gCorpus;

void WriteSeed(const char* target, const char* name, const tBytes& bytes)
{
    const std::string folder = gCorpus + "/" + target;
    mkdir(folder.c_str(), 0777);
    const std::string path = folder + "/" + name;
    Require(nFuzz::WriteWholeFile(path, bytes.data(), bytes.size()), "a seed can be written");
}

tBytes WithChoice(uint8_t choice, const tBytes& bytes)
{
    tBytes chosen(1, choice);
    chosen.insert(chosen.end(), bytes.begin(), bytes.end());
    return chosen;
}

tBytes TextBytes(const std::string& text)
{
    return tBytes(text.begin(), text.end());
}

tBytes CountingBytes(size_t count)
{
    tBytes bytes(count);
    for (size_t index = 0; index < count; ++index) {
        bytes[index] = uint8_t(index * 7 + index / 13);
    }
    return bytes;
}

const std::string kSentence = "The kettle sang on the stove while the lamps of the lane came on one by one. ";

// ---- The codec -------------------------------------------------------------------------------

tBytes Compress(const tBytes& source, uint8_t fastMode)
{
    cJBFastCompression3 codec;
    codec.SetFastMode(fastMode);
    tBytes block(codec.GetMaxCompressedSize(uint32_t(source.size())));
    uint32_t length = 0;
    Require(codec.Compress(source.data(), uint32_t(source.size()), block.data(), length), "a seed compresses");
    block.resize(length);
    return block;
}

void MakeCodecSeeds()
{
    const tBytes text = TextBytes(kSentence + kSentence + kSentence);
    WriteSeed("CodecDecode", "text.block", Compress(text, 0));
    WriteSeed("CodecDecode", "counting-fast.block", Compress(CountingBytes(600), nFuzz::kFastMode));
    WriteSeed("CodecDecode", "empty.block", Compress(tBytes(), 0));
    WriteSeed("CodecRoundTrip", "text", WithChoice(0, text));
    WriteSeed("CodecRoundTrip", "counting-fast", WithChoice(nFuzz::kFastMode, CountingBytes(600)));
}

// ---- Packages --------------------------------------------------------------------------------

typedef cJBAutoRefCount<cYXDBSegmentPackedFile> tPackage;

tPackage OpenPackage(const std::string& path)
{
    tPackage package(new cYXDBSegmentPackedFile());
    Require(package->Init(), "a package starts");
    Require(package->SetPath(cJBString(path.c_str())), "a package takes its path");
    Require(package->Open(true, true), "a package opens");
    return package;
}

void Store(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key, const tBytes& bytes)
{
    Require(package.WriteRecord(key, bytes.data(), uint32_t(bytes.size())), "a seed record is stored");
}

tBytes ClosePackage(tPackage& package, const std::string& path)
{
    Require(package->Close(), "a package closes");
    package->Shutdown();
    return nFuzz::ReadWholeFile(path);
}

void MakePackageSeeds()
{
    const std::string folder = nFuzz::ScratchFolder();
    const cYXPersistResourceKey first(0x5EED0020, 1, 1);
    const cYXPersistResourceKey second(0x5EED0020, 1, 2);
    const cYXPersistResourceKey third(0x5EED0021, 2, 3);
    {
        const std::string path = folder + "/empty.package";
        tPackage package = OpenPackage(path);
        WriteSeed("Package", "empty.package", ClosePackage(package, path));
    }
    {
        // A compressed record, plain ones and an empty one, so the index
        // has a compression directory.
        const std::string path = folder + "/mixed.package";
        tPackage package = OpenPackage(path);
        Store(*package, first, TextBytes(kSentence + kSentence));
        Store(*package, second, CountingBytes(40));
        Store(*package, third, tBytes());
        WriteSeed("Package", "mixed.package", ClosePackage(package, path));
    }
    {
        // Holes: a record deleted and another rewritten after a flush, with
        // compaction off so the hole table stays.
        const std::string path = folder + "/holes.package";
        tPackage package = OpenPackage(path);
        Require(package->SetOptions(kDBPFDefaultOptions & ~kDBPFOptionAutoCompact), "options are set");
        Store(*package, first, CountingBytes(120));
        Store(*package, second, CountingBytes(90));
        Store(*package, third, CountingBytes(60));
        Require(package->Flush(), "a package flushes");
        Require(package->DeleteRecord(second), "a record is deleted");
        Store(*package, third, CountingBytes(30));
        WriteSeed("Package", "holes.package", ClosePackage(package, path));
    }
    {
        // An instance-high word makes the index use its long entries.
        const std::string path = folder + "/long-entries.package";
        tPackage package = OpenPackage(path);
        Store(*package, cYXPersistResourceKey(0x5EED0022, 3, 4, 5), TextBytes(kSentence + kSentence + kSentence));
        Store(*package, first, CountingBytes(20));
        WriteSeed("Package", "long-entries.package", ClosePackage(package, path));
    }
    {
        // A package standing inside a larger file, behind the marker.
        const std::string path = folder + "/inner.package";
        tPackage package = OpenPackage(path);
        Store(*package, first, CountingBytes(50));
        const tBytes inner = ClosePackage(package, path);
        tBytes outer = TextBytes("leading bytes of another file ");
        uint8_t marker[kDBPFMarkerSize];
        YXDBPFGetPackageMarker(marker);
        outer.insert(outer.end(), marker, marker + kDBPFMarkerSize);
        outer.insert(outer.end(), inner.begin(), inner.end());
        WriteSeed("Package", "inside-another-file.bin", outer);
    }
}

// ---- Property sets ---------------------------------------------------------------------------

template <class tSet, class tKeyOf>
void FillSet(tSet& set, tKeyOf keyOf)
{
    AnyStringSet members;
    members.mValue.insert(ibasic_string("first member"));
    members.mValue.insert(ibasic_string("second"));
    set.SetProperty(keyOf(1), AnyBoolean(true));
    set.SetProperty(keyOf(2), AnyUint32(0xDEADBEEF));
    set.SetProperty(keyOf(3), AnySint32(-42));
    set.SetProperty(keyOf(4), AnyFloat32(0.1f));
    set.SetProperty(keyOf(5), AnyString("a string value"));
    set.SetProperty(keyOf(6), members);
}

uint32_t NumericKey(int index)
{
    return 0x1000u + uint32_t(index);
}

ibasic_string TextKey(int index)
{
    static const char* const kNames[] = {"", "enabled", "count", "offset", "scale", "title", "tags"};
    return ibasic_string(kNames[index]);
}

template <class K, class tSet>
tBytes WriteBinary(tSet& set)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    cYXPropertySetSerializerBinaryT<K> serializer;
    Require(serializer.Write(*record, set, true), "a set is written in binary");
    return record->Bytes();
}

template <class K, class tSet>
tBytes WriteXml(tSet& set)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    cJBAutoRefCount<cYXPropertySetSerializerXmlT<K>> serializer(new cYXPropertySetSerializerXmlT<K>());
    Require(serializer->Write(*record, set, false), "a set is written as XML");
    return record->Bytes();
}

void MakePropertySetSeeds()
{
    cJBAutoRefCount<cYXPropertySetUint32> numeric(new cYXPropertySetUint32());
    FillSet(*numeric, NumericKey);
    cJBAutoRefCount<cYXPropertySetString> text(new cYXPropertySetString());
    FillSet(*text, TextKey);
    cJBAutoRefCount<cYXPropertySetUint32> empty(new cYXPropertySetUint32());

    const tBytes numericBinary = WriteBinary<cKeyUint32TraitsT>(*numeric);
    const tBytes textBinary = WriteBinary<cKeyStringTraitsT>(*text);
    WriteSeed("PropertySetBinary", "numeric-keys", WithChoice(0, numericBinary));
    WriteSeed("PropertySetBinary", "numeric-keys-plain-stream", WithChoice(nFuzz::kPlainStream, numericBinary));
    WriteSeed("PropertySetBinary", "text-keys", WithChoice(nFuzz::kTextKeys, textBinary));
    WriteSeed("PropertySetBinary", "text-keys-plain-stream",
              WithChoice(nFuzz::kTextKeys | nFuzz::kPlainStream, textBinary));
    WriteSeed("PropertySetBinary", "empty", WithChoice(0, WriteBinary<cKeyUint32TraitsT>(*empty)));

    WriteSeed("PropertySetXml", "numeric-keys.xml", WithChoice(0, WriteXml<cKeyUint32TraitsT>(*numeric)));
    WriteSeed("PropertySetXml", "text-keys.xml", WithChoice(nFuzz::kTextKeys, WriteXml<cKeyStringTraitsT>(*text)));
    WriteSeed("PropertySetXml", "empty.xml", WithChoice(0, WriteXml<cKeyUint32TraitsT>(*empty)));
}

// ---- Settings files --------------------------------------------------------------------------

void MakeIniSeeds()
{
    const std::string path = nFuzz::ScratchFolder() + "/settings.ini";
    {
        cJBIniFile ini{cJBString(path.c_str())};
        Require(ini.SetValue(cJBString("Display"), cJBString("Width"), cJBString("1024")), "a value is set");
        Require(ini.SetValueInt(cJBString("Display"), cJBString("Depth"), -32), "a number is set");
        Require(ini.SetValue(cJBString("Player"), cJBString("Name"), cJBString("Wren Ashdown")), "a value is set");
        const uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF, 0x12};
        Require(ini.SetBinary(cJBString("Player"), cJBString("Flags"), bytes, sizeof(bytes)), "bytes are set");
    }
    WriteSeed("IniFile", "settings.ini", nFuzz::ReadWholeFile(path));
}

// ---- Command scripts -------------------------------------------------------------------------

void MakeScriptSeeds()
{
    const char* const script =
        "# settings for the lane\n"
        "set lamps 4\n"
        "seti count ($lamps * 2 + 1)\n"
        "setf ratio (1.5 / 3)\n"
        "setv3 colour (0.2, 0.4, 0.8)\n"
        "setc tint (1, 0.5, 0)\n"
        "sete mode b \"a b c\"\n"
        "namespace garden\n"
        "set path \"gravel and moss\"\n"
        "end\n"
        "define twice (value)\n"
        "eval (&{value} * 2)\n"
        "enddef\n"
        "create twice (21)\n"
        "define row (i n)\n"
        "trace &{i} of &{n}\n"
        "enddef\n"
        "arrayCreate row 2\n"
        "if ($count = 9)\n"
        "trace nine\n"
        "elseif ($count > 9)\n"
        "trace more\n"
        "else\n"
        "trace fewer\n"
        "endif\n"
        "#< a comment\n"
        "over two lines #>\n"
        "assert (varExists(lamps))\n"
        "alias say trace\n"
        "say ${ratio}\n"
        "undefine twice\n";
    WriteSeed("CommandScript", "script", WithChoice(0, TextBytes(script)));
    WriteSeed("CommandScript", "script-case-sensitive", WithChoice(nFuzz::kCaseSensitive, TextBytes(script)));
    WriteSeed("CommandScript", "expression",
              WithChoice(nFuzz::kExpression, TextBytes("(1 + 2 * 3, -4.5, 2 / 3, $lamps)")));
}

// ---- Product files ------------------------------------------------------------------------------

void MakeProductFileSeeds()
{
    const struct {
        uint8_t kind;
        const char* name;
        const char* text;
    } files[] = {
        {0, "patterns", "floorPattern Tile_Blue\nmaterial Tile_Blue\nroutingCost 1.5\ncrapScore 2\n"
                        "thumbnailResource 1 0x10 0x20\nwallPattern Stripes\nsurfaceType Paper\ndefault\n"},
        {1, "awnings", "awning 7\nTileModel Tile_A\nPoleModel Pole_A\nnotInCatalog\nawning 8\n"},
        {2, "fireplaces", "fireplace 26\nmantle Big_M\nchimneyhearth H\nchimneytop T\nchimneytopfp F\n"},
        {3, "stairs", "version 1\nmodularStairs 1\nobjectID TopStep 0x10\nobjectID landing 12\n"},
        {4, "proxies", "userToolProxy ABCDEF12\nuserToolProxy 0x1\nsubsort tools\n"},
        {5, "paints", "terrainPaint Sand\nbrushWidth 2.5\nisWildSurfaceType\nterrainTypeSoundSuffix Gravel\n"},
        {6, "brushes", "sculptBrush B\nprofileTextureID 0x20\nsculptBrushWidth 4\nsculptBrushStrength 0.5\n"},
    };
    for (const auto& file : files) {
        WriteSeed("ProductFiles", file.name, WithChoice(file.kind, TextBytes(file.text)));
    }
}

// ---- Piecewise-linear function texts ----------------------------------------------------------------

void MakeCurveTextSeeds()
{
    WriteSeed("CurveText", "rising", TextBytes("(0;0)(10;100)"));
    WriteSeed("CurveText", "runs", TextBytes("(0;5)(1;5)(2;5)(3;7)(4;7)(5;7)"));
    WriteSeed("CurveText", "damaged", TextBytes("abc(1;2)x(nan;1)( 2.5;-3e1)(4;inf)(3"));
}

// ---- UI layout conditions ---------------------------------------------------------------------

void MakeUIConditionSeeds()
{
    WriteSeed("UICondition", "condition",
              WithChoice(0, TextBytes("count=3 or size!=7 and ratio=0.5 and shown=1 or mode=live and zz=1")));
    WriteSeed("UICondition", "vector", WithChoice(nFuzz::kVectorText, TextBytes("(1, 2.5 * 2, -3)")));
}

// ---- Resource records ------------------------------------------------------------------------

tBytes WriteTokens(bool text)
{
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    {
        cJBAutoRefCount<cWQTokenRecord> tokens(new cWQTokenRecord());
        Require(text ? tokens->OpenForWriteText(record) : tokens->OpenForWriteBinary(record), "tokens open");
        tokens->SetTokenName(cYXPersistTokenDef(10, kWQTokenUint32, 2), cJBString("sizes"));
        tokens->SetUint32(cYXPersistTokenDef(10, kWQTokenUint32, 2), 640, 0);
        tokens->SetUint32(cYXPersistTokenDef(10, kWQTokenUint32, 2), 480, 1);
        tokens->SetSint8(cYXPersistTokenDef(11, kWQTokenSint8, 1), -3, 0);
        tokens->SetUint16(cYXPersistTokenDef(12, kWQTokenUint16, 1), 0xBEEF, 0);
        tokens->SetSint64(cYXPersistTokenDef(13, kWQTokenSint64, 1), -1234567890123LL, 0);
        tokens->SetFloat32(cYXPersistTokenDef(14, kWQTokenFloat32, 1), 2.5f, 0);
        tokens->SetFloat64(cYXPersistTokenDef(15, kWQTokenFloat64, 1), -0.125, 0);
        tokens->SetString(cYXPersistTokenDef(16, kWQTokenString, 1), cJBString("window seat"), 0);
        tokens->SetResKey(cYXPersistTokenDef(17, kWQTokenResKey, 1), cYXPersistResourceKey(1, 2, 3), 0);
    }
    return record->Bytes();
}

// A container's root and objects, writing what the fuzz target's objects
// read: a type record, a value, a counted run of references, a string, a
// counted run of floats and an owned object.
class cSeedObject : public cIYXPersistSerializableReferent {
public:
    virtual ~cSeedObject() = default;

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_cIYXUnknown && iid != kIID_cIYXPersistSerializable2 &&
            iid != kIID_cIYXPersistSerializableReferent) {
            *out = nullptr;
            return false;
        }
        *out = static_cast<cIYXPersistSerializableReferent*>(this);
        AddRef();
        return true;
    }
    uint32_t AddRef() override { return ++mCount; }
    uint32_t Release() override
    {
        if (mCount <= 1) {
            delete this;
            return 0;
        }
        return --mCount;
    }

    void ReadFrom(cIYXPersistReader&) override {}
    cYXPersistTypeInfo TypeInfo() override
    {
        return cYXPersistTypeInfo("cSeedObject", nFuzz::kContainerObjectType, 1);
    }
    void WriteTo(cIYXPersistWriter& writer) override
    {
        writer.SetTypeRecord(TypeInfo());
        writer.SetUint32(mValue);
        writer.SetUint32(uint32_t(mReferences.size()));
        for (cIYXPersistSerializableReferent* const reference : mReferences) {
            writer.SetReferent(reference);
        }
        writer.SetString("object text");
        const float values[] = {1.0f, -2.0f};
        writer.SetUint8(2);
        writer.SetFloat32s(values, 2);
        writer.SetObject(mOwned);
    }
    cIYXPersistResource2* Resource() override { return mOwner; }

    cIYXPersistResource2* mOwner = nullptr;
    uint32_t mValue = 0;
    std::vector<cIYXPersistSerializableReferent*> mReferences;
    cIYXPersistSerializable2* mOwned = nullptr;

private:
    uint32_t mCount = 0;
};

class cSeedRoot : public cYXPersistResource, public cIYXPersistResource2 {
public:
    explicit cSeedRoot(const cYXPersistResourceKey& key) { SetKey(key); }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent ||
            iid == kIID_cIYXPersistResource2) {
            *out = static_cast<cIYXPersistResource2*>(this);
            AddRef();
            return true;
        }
        return cYXPersistResource::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cYXPersistResource::AddRef(); }
    uint32_t Release() override { return cYXPersistResource::Release(); }

    void ReadFrom(cIYXPersistReader&) override {}
    cYXPersistTypeInfo TypeInfo() override
    {
        return cYXPersistTypeInfo("cSeedRoot", nFuzz::kContainerRootType, 1);
    }
    void WriteTo(cIYXPersistWriter& writer) override { mBody.WriteTo(writer); }
    cIYXPersistResource2* Resource() override { return this; }
    cIYXPersistResource* PersistResource() override { return this; }
    bool SaveIfModified() override { return true; }

    cSeedObject mBody;
};

tBytes WriteContainer()
{
    cJBAutoRefCount<cSeedRoot> root(new cSeedRoot(cYXPersistResourceKey(nFuzz::kContainerRootType, 1, 1)));
    cJBAutoRefCount<cSeedRoot> other(new cSeedRoot(cYXPersistResourceKey(nFuzz::kContainerRootType, 1, 2)));
    cJBAutoRefCount<cSeedObject> referred(new cSeedObject());
    cJBAutoRefCount<cSeedObject> owned(new cSeedObject());
    referred->mOwner = root;
    referred->mValue = 2;
    referred->mReferences.push_back(static_cast<cIYXPersistResource2*>(other.operator cSeedRoot*()));
    owned->mValue = 3;
    root->mBody.mOwner = root;
    root->mBody.mValue = 1;
    root->mBody.mReferences.push_back(referred);
    root->mBody.mOwned = owned;

    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    cRAMWriteRecord* const stream = record;
    cJBAutoRefCount<cYXPersistBinaryWriter> writer(new cYXPersistBinaryWriter());
    writer->Write(root, stream, nullptr);
    return record->Bytes();
}

tBytes WriteIndexCacheRecord()
{
    cYXDBPFIndexCacheRecord cache;
    cache.mSignature = 0x5EED;
    cache.mHeader = cYXDBPFHeader::MakeNew(1, 0);
    cache.mHeader.mIndexEntryCount = 2;
    cache.mHeader.mIndexOffset = 300;
    cache.mHeader.mIndexSize = 2 * kDBPFIndexEntrySizeShort;
    cache.mHeader.mHoleCount = 1;
    cache.mHeader.mHoleTableOffset = 340;
    cache.mHeader.mHoleTableSize = kDBPFHoleEntrySize;
    cYXDBPFIndexRecordTGI entry;
    entry.mKey = cYXDBPFKeyTGI(0x5EED0020, 1, 1);
    entry.mInfo.mOffset = 96;
    entry.mInfo.mSize = 100;
    entry.mInfo.mDecompressedSize = 180;
    cache.mEntries.push_back(entry);
    entry.mKey.mInstance = 2;
    entry.mInfo.mOffset = 196;
    entry.mInfo.mSize = 40;
    entry.mInfo.mDecompressedSize = 40;
    cache.mEntries.push_back(entry);
    cache.mHoles.push_back(cYXDBPFHoleEntry{236, 64});
    tBytes bytes;
    cache.Encode(bytes);
    return bytes;
}

tBytes WriteSerializableStream()
{
    cJBAutoRefCount<cJBSerializableStream> stream(new cJBSerializableStream());
    stream->SetUint32(7);
    stream->SetString("stream text");
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    Require(stream->SaveTo(*record), "a stream saves");
    return record->Bytes();
}

tBytes WriteStringResource()
{
    cJBAutoRefCount<cJBStringResourceFactory> factory(new cJBStringResourceFactory());
    cJBAutoRefCount<cJBStringResource> text(new cJBStringResource());
    static_cast<cJBString&>(*text) = cJBString("a string resource");
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    Require(factory->WriteToRecord(text, record), "a string resource is written");
    return record->Bytes();
}

void MakeRecordSeeds()
{
    WriteSeed("ResourceRecords", "tokens-binary", WithChoice(nFuzz::kTokenRecord, WriteTokens(false)));
    WriteSeed("ResourceRecords", "tokens-text", WithChoice(nFuzz::kTokenRecord, WriteTokens(true)));
    WriteSeed("ResourceRecords", "serialised-objects", WithChoice(nFuzz::kSerialisedObjects, WriteContainer()));
    WriteSeed("ResourceRecords", "index-cache-record", WithChoice(nFuzz::kIndexCacheRecord, WriteIndexCacheRecord()));
    WriteSeed("ResourceRecords", "serializable-stream",
              WithChoice(nFuzz::kSerializableStream, WriteSerializableStream()));
    WriteSeed("ResourceRecords", "string-resource", WithChoice(nFuzz::kStringResource, WriteStringResource()));
}

// ---- People records ----------------------------------------------------------------------------

// What a writer puts into an in-memory record.
template <class T>
tBytes WrittenBytes(T& object, bool (*write)(T&, cIYXOStream&))
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    write(object, *record->AsOStream());
    return tBytes(record->GetData(), record->GetData() + record->GetDataSize());
}

void MakePeopleSeeds()
{
    const cJBAutoRefCount<cQVNeighbor> person(new cQVNeighbor());
    person->Init(3, nullptr);
    for (int32_t index = 0; index < kQVPersonDataCount; index += 7) {
        person->SetPersonData(index, static_cast<int16_t>(index * 3 - 100));
    }
    WriteSeed("PeopleRecords", "person-record",
              WithChoice(nFuzz::kPersonRecord, WrittenBytes<cQVNeighbor>(*person, [](cQVNeighbor& record, cIYXOStream& out) {
                  return record.Write(out);
              })));

    const cJBAutoRefCount<cQVRelationshipTable> table(new cQVRelationshipTable());
    for (const uint32_t other : {4u, 9u, 300u}) {
        table->SetValueCount(3, other, 2);
    }
    // A plain stream: the key list alone.
    tBytes keys;
    {
        struct cSeedOStream : public cJBOStream {
            tBytes* mBytes = nullptr;
            bool Flush() override { return true; }
            bool SetVoid(const void* buffer, uint32_t size) override
            {
                const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
                mBytes->insert(mBytes->end(), bytes, bytes + size);
                return true;
            }
            bool HasError() const override { return false; }
        };
        const cJBAutoRefCount<cSeedOStream> out(new cSeedOStream());
        out->mBytes = &keys;
        table->Write(*out, 3);
    }
    WriteSeed("PeopleRecords", "relationship-keys", WithChoice(nFuzz::kRelationshipTable, keys));

    const cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
    token->SetGUID(0x1085f757);
    token->SetFlags(9);
    token->SetDataID(12);
    for (int16_t property = 0; property < 5; ++property) {
        token->PushProperty(static_cast<int16_t>(property * 11));
    }
    tBytes tokenSeed = {0, 0, 0, 206};
    const tBytes written = WrittenBytes<cQVInventoryToken>(*token, [](cQVInventoryToken& object, cIYXOStream& out) {
        return object.Write(out);
    });
    tokenSeed.insert(tokenSeed.end(), written.begin(), written.end());
    WriteSeed("PeopleRecords", "inventory-token", WithChoice(nFuzz::kInventoryToken, tokenSeed));

    const cJBAutoRefCount<cQVInventory> inventory(new cQVInventory());
    inventory->AddCountedTokens(0x1000aa01, 2, 0, 12);
    inventory->AddSingularToken(token);
    tBytes inventorySeed = {0, 0, 0, 206};
    const tBytes inventoryBytes = WrittenBytes<cQVInventory>(*inventory, [](cQVInventory& object, cIYXOStream& out) {
        return object.Write(out);
    });
    inventorySeed.insert(inventorySeed.end(), inventoryBytes.begin(), inventoryBytes.end());
    WriteSeed("PeopleRecords", "inventory", WithChoice(nFuzz::kInventory, inventorySeed));

    const cJBAutoRefCount<cQVFamily> family(new cQVFamily());
    family->SetHomeLot(21);
    family->SetPresentLot(21);
    family->SetFunds(20000);
    family->SetFlag2(true);
    for (const int32_t member : {0x101, 0x102, 0x103}) {
        family->AddMember(member);
    }
    WriteSeed("PeopleRecords", "family-record",
              WithChoice(nFuzz::kFamilyRecord,
                         WrittenBytes<cQVFamily>(*family, [](cQVFamily& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cQVFamilyHistory> history(new cQVFamilyHistory());
    cIQVFamilyHistory::cFamilyStat stat;
    stat.mLot = 21;
    stat.mMembers = 3;
    stat.mFunds = 20000;
    stat.mCheats = {"money", "aging"};
    history->AddStat(stat);
    history->AddStat(cIQVFamilyHistory::cFamilyStat());
    WriteSeed("PeopleRecords", "family-history",
              WithChoice(nFuzz::kFamilyHistory,
                         WrittenBytes<cQVFamilyHistory>(*history, [](cQVFamilyHistory& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cQVFamilyDataImportExportContext> households(new cQVFamilyDataImportExportContext());
    households->AddFamilyID(12) = 4;
    households->AddFamilyID(13);
    WriteSeed("PeopleRecords", "family-exchange-context",
              WithChoice(nFuzz::kFamilyExchangeContext,
                         WrittenBytes<cQVFamilyDataImportExportContext>(
                             *households, [](cQVFamilyDataImportExportContext& object, cIYXOStream& out) {
                                 return object.Write(out);
                             })));

    const cJBAutoRefCount<cQVNeighborDataImportExportContext> persons(new cQVNeighborDataImportExportContext());
    persons->AddPrimaryPerson(7);
    persons->AddReferencedPerson(5);
    persons->SetPersonGUID(7, 0x100);
    persons->SetPersonMapping(5, 50);
    persons->SetGUIDMapping(0x100, 9);
    WriteSeed("PeopleRecords", "person-exchange-context",
              WithChoice(nFuzz::kNeighborExchangeContext,
                         WrittenBytes<cQVNeighborDataImportExportContext>(
                             *persons, [](cQVNeighborDataImportExportContext& object, cIYXOStream& out) {
                                 return object.Write(out);
                             })));
}

// ---- Neighbourhood records ---------------------------------------------------------------------

void MakeNeighborhoodSeeds()
{
    const cJBAutoRefCount<cQVWeatherInfo> weather(new cQVWeatherInfo());
    weather->SetName(cJBString("seed"));
    weather->SetSeason(2, false);
    weather->SetTemperature(-3);
    weather->SetPondFrozenState(1, false);
    WriteSeed("NeighborhoodRecords", "weather",
              WithChoice(nFuzz::kWeatherRecord,
                         WrittenBytes<cQVWeatherInfo>(*weather, [](cQVWeatherInfo& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cQVNeighborhoodInfo> info(new cQVNeighborhoodInfo());
    info->SetGroupName("seed");
    info->SetSecondaryName("second");
    info->SetID(3);
    info->SetNeighborhoodType(3);
    info->SetFlags(5, true);
    info->SetSeasonOfQuadrant(2, 0);
    info->SetSeasonOfQuadrant(0, 3);
    WriteSeed("NeighborhoodRecords", "neighborhood-info",
              WithChoice(nFuzz::kNeighborhoodInfoRecord,
                         WrittenBytes<cQVNeighborhoodInfo>(*info, [](cQVNeighborhoodInfo& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cQVLotInfo> lot(new cQVLotInfo());
    cIQVBaseLotInfo& base = *lot->GetBaseLotInfo();
    base.SetSize(2, 1);
    base.SetName("seed");
    base.SetRoadEdge(1, true);
    base.SetElevations({0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f});
    lot->SetLocation(4, 6);
    lot->SetLotID(2);
    lot->SetFrontEdge(1);
    lot->SetExtraText(cJBString("text"));
    lot->SetLotOwner(9);
    WriteSeed("NeighborhoodRecords", "base-lot-info",
              WithChoice(nFuzz::kBaseLotInfoRecord, WrittenBytes<cIYXSerializable>(
                                                         *base.AsSerializable(),
                                                         [](cIYXSerializable& object, cIYXOStream& out) {
                                                             return object.Write(out);
                                                         })));
    // The neighbourhood record's inventories come from the class registry.
    YXRootCOMDirector()->AddDirector(QVMirlCOMDirector());
    QVMirlInstallModule();
    const cJBAutoRefCount<cQVNeighborhood> record(new cQVNeighborhood());
    record->SetTerrainType("seed");
    record->SetSetting(4, 1);
    record->GetLotInventory(3);
    record->GetFamilyInventory(2);
    record->GetNeighborInventory(7);
    WriteSeed("NeighborhoodRecords", "neighborhood",
              WithChoice(nFuzz::kNeighborhoodRecord,
                         WrittenBytes<cQVNeighborhood>(*record, [](cQVNeighborhood& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));
    WriteSeed("NeighborhoodRecords", "lot-info",
              WithChoice(nFuzz::kLotInfoRecord,
                         WrittenBytes<cQVLotInfo>(*lot, [](cQVLotInfo& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));
}

// ---- Behaviour resources -----------------------------------------------------------------------

// Frames are saved without their behaviour in the stack seeds.
class cSeedNoBehaviorRefs : public cIQVBehaviorRefWriter {
public:
    bool WriteBehavior(cIYXOStream&, cIQVBehavior*) override { return true; }
};

void MakeTreeStackSeeds()
{
    cQVTreeStack stack;
    for (int16_t index = 0; index < 3; ++index) {
        const cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
        frame->SetTreeId(index == 1 ? int16_t(-1) : int16_t(300 + index));
        frame->SetStackObjectId(int16_t(index + 4));
        frame->SetNodeIndex(uint16_t(index * 2));
        frame->SetOwnerId(7);
        frame->SetContextId(8);
        frame->SetParamCount(uint8_t(index + 1));
        frame->SetLocalCount(uint8_t(2 - index));
        for (int32_t param = 0; param <= index; ++param) {
            frame->SetParam(param, int16_t(param * 11 - 5));
        }
        frame->SetReentry(index == 1);
        stack.PushFrame(frame);
    }
    const tBytes bytes = WrittenBytes<cQVTreeStack>(stack, [](cQVTreeStack& object, cIYXOStream& out) {
        cSeedNoBehaviorRefs writer;
        return object.Write(out, writer);
    });
    WriteSeed("TreeStack", "stack-with-owners", WithChoice(3, bytes));
    WriteSeed("TreeStack", "stack-before-owners", WithChoice(1, bytes));
}

void MakeWantSeeds()
{
    WantTarget skill;
    InitWantTarget(skill);
    skill.kind = 4;
    skill.subject = 9;
    skill.value = 3;
    const cJBAutoRefCount<cQVWantInstance> instance(new cQVWantInstance(5, 0x2a, skill, nullptr, nullptr));
    instance->SetStamp(100);
    instance->SetScore(10);
    instance->SetInfluence(-2);
    const tBytes bytes = WrittenBytes<cQVWantInstance>(
        *instance, [](cQVWantInstance& object, cIYXOStream& out) { return object.Write(out); });
    WriteSeed("WantRecords", "instance", WithChoice(0, bytes));
    // A history of one entry holding the instance: version, counter, entry
    // count, want id, instance count, then the instance.
    tBytes history;
    for (const uint32_t word : {2u, 100u, 1u, 0x2au, 1u}) {
        for (int shift = 0; shift < 32; shift += 8) {
            history.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    history.insert(history.end(), bytes.begin(), bytes.end());
    WriteSeed("WantRecords", "history", WithChoice(1, history));

    const std::string document =
        "<tree version=\"8\"><cYXPropertySetString><AnyUint32 key=\"id\" type=\"0xeb61e4f7\">7</AnyUint32>"
        "</cYXPropertySetString><wantNode><cYXPropertySetString>"
        "<AnyUint32 key=\"wantID\" type=\"0xeb61e4f7\">42</AnyUint32></cYXPropertySetString>"
        "<ads key=\"age\" weight=\"2\" superZero=\"True\"><bool key=\"Teen\" value=\"True\"/></ads>"
        "<ads key=\"mood\"><range min=\"-50\" max=\"50\"/></ads><editorValues><wantNode/></editorValues>"
        "<children><wantNode/></children></wantNode></tree>";
    WriteSeed("WantTrees", "tree", tBytes(document.begin(), document.end()));
}

void MakeBehaviorSeeds()
{
    const cJBAutoRefCount<cQVBehaviorTree> tree(new cQVBehaviorTree());
    tree->SetName("seed");
    XPrimParam operands;
    for (int16_t index = 0; index < 8; ++index) {
        operands.SetWord(index, static_cast<int16_t>(index * 7 - 3));
    }
    tree->AddNode(2, 1, 2, operands);
    tree->AddNode(109, kQVTargetTrue, 0, operands);
    tree->AddNode(4096, kQVTargetTrue, kQVTargetFalse, operands);
    WriteSeed("BehaviorResources", "tree",
              WithChoice(nFuzz::kBehaviorTree, WrittenBytes<cQVBehaviorTree>(*tree, [](cQVBehaviorTree& object,
                                                                                       cIYXOStream& out) {
                  return object.Write(out);
              })));

    const cJBAutoRefCount<cQVBehaviorConstants> constants(new cQVBehaviorConstants());
    constants->SetName("seed");
    constants->SetFlag(true);
    for (int32_t index = 0; index < 4; ++index) {
        constants->SetValue(index, index * 100 - 1);
    }
    WriteSeed("BehaviorResources", "constants",
              WithChoice(nFuzz::kBehaviorConstants,
                         WrittenBytes<cQVBehaviorConstants>(*constants, [](cQVBehaviorConstants& object,
                                                                           cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cQVTreeConstants> labels(new cQVTreeConstants());
    labels->AddConstant();
    labels->AddConstant();
    labels->GetConstant(1)->SetDescription("a label");
    labels->GetConstant(1)->SetHasRange(true);
    WriteSeed("BehaviorResources", "labels",
              WithChoice(nFuzz::kBehaviorConstantLabels,
                         WrittenBytes<cQVTreeConstants>(*labels, [](cQVTreeConstants& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cQVTreeProperties> properties(new cQVTreeProperties());
    properties->Init(nullptr, 0);
    properties->SetDefaults();
    properties->SetLabel(kQVTreeLabelLocal, 0, "count");
    properties->SetParameterFlag(1, false);
    WriteSeed("BehaviorResources", "properties",
              WithChoice(nFuzz::kTreeProperties,
                         WrittenBytes<cQVTreeProperties>(*properties, [](cQVTreeProperties& object,
                                                                         cIYXOStream& out) {
                             return object.Write(out);
                         })));
}

// ---- Object resources -------------------------------------------------------------------------

void MakeObjectSeeds()
{
    const cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    definition->SetName("seed");
    for (int32_t field = 2; field < kQVDefinitionFieldCount; field += 5) {
        definition->SetField(field, field * 11 - 300);
    }
    WriteSeed("ObjectResources", "definition",
              WithChoice(nFuzz::kObjectDefinition,
                         WrittenBytes<cMarloObjectDefinition>(*definition, [](cMarloObjectDefinition& object,
                                                                             cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cMarloObjectFunctionTable> functions(new cMarloObjectFunctionTable());
    functions->GetEntry(0)->SetTreeB(0x1001);
    functions->GetEntry(3)->SetTreeA(0x2002);
    WriteSeed("ObjectResources", "function-table",
              WithChoice(nFuzz::kObjectFunctionTable,
                         WrittenBytes<cMarloObjectFunctionTable>(*functions, [](cMarloObjectFunctionTable& object,
                                                                               cIYXOStream& out) {
                             return object.Write(out);
                         })));

    const cJBAutoRefCount<cQVObjectTypeAttributeManager> attributes(new cQVObjectTypeAttributeManager());
    const cJBAutoRefCount<cMarloObjectTypeAttribute> attribute(new cMarloObjectTypeAttribute());
    attribute->Init(0x1000, 6);
    attribute->SetValue(2, -9);
    attributes->Add(attribute);
    WriteSeed("ObjectResources", "type-attributes",
              WithChoice(nFuzz::kObjectTypeAttributes,
                         WrittenBytes<cQVObjectTypeAttributeManager>(
                             *attributes, [](cQVObjectTypeAttributeManager& object, cIYXOStream& out) {
                                 return object.Write(out);
                             })));

    const cJBAutoRefCount<cQVTreeTable> table(new cQVTreeTable());
    table->SetName(cJBString("seed"));
    table->AddEntry(0x1000, 0x1001);
    table->AddEntry(0, 0x1002);
    cIQVTreeTableEntry* const entry = table->GetEntryAt(0);
    entry->SetAd(7, 0, cQVTreeTableAd(2, 20, 30), false);
    entry->SetAd(3, 4, cQVTreeTableAd(0, -5, 10), false);
    entry->SetTraitAdValue(1, 10, 1, 0, 8, false);
    entry->SetDebugOnly(true);
    WriteSeed("ObjectResources", "tree-table",
              WithChoice(nFuzz::kObjectTreeTable,
                         WrittenBytes<cQVTreeTable>(*table, [](cQVTreeTable& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));

    // A legacy body: one entry of version 9 with two flat ads, after the
    // byte that version carries.
    const tBytes legacy = {1, 0, 9, 0, 0,                      // count, version, extra byte
                           0x00, 0x10, 0x00, 0x00,             // action and check tree
                           2, 0, 0, 0, 0x10, 0, 0, 0,          // ad count, flags
                           0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, // id, attenuation code, custom
                           50, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, // threshold, join index
                           20, 0, 30, 0, 0, 0, 5, 0, 5, 0, 2, 0};
    WriteSeed("ObjectResources", "tree-table-legacy", WithChoice(nFuzz::kObjectTreeTable, legacy));
    const cJBAutoRefCount<cQVInteraction> interaction(new cQVInteraction());
    interaction->SetName(cJBString("seed"));
    interaction->SetIcon(5, 2);
    interaction->SetNextLinkID(3);
    interaction->AssignUniqueID();
    tBytes interactionSeed = {0, 187};
    const tBytes interactionRecord =
        WrittenBytes<cQVInteraction>(*interaction, [](cQVInteraction& object, cIYXOStream& out) {
            return object.Write(out);
        });
    interactionSeed.insert(interactionSeed.end(), interactionRecord.begin(), interactionRecord.end());
    WriteSeed("ObjectResources", "interaction", WithChoice(nFuzz::kObjectInteraction, interactionSeed));

    WriteSeed("ObjectResources", "breakpoints",
              WithChoice(nFuzz::kObjectBreakpointFile, TextBytes("2\nLamp\n4096\n2\nglobal\n300\n0\n")));

    // An empty save-type table with one entry put before its end marker.
    tBytes tableBytes;
    {
        const cJBAutoRefCount<cQVObjectFolder> empty(new cQVObjectFolder());
        const cJBAutoRefCount<ObjectSaveTypeTable> table(new ObjectSaveTypeTable(*empty, nullptr));
        tableBytes = WrittenBytes<ObjectSaveTypeTable>(*table, [](ObjectSaveTypeTable& object, cIYXOStream& out) {
            return object.Write(out);
        });
    }
    // One entry of the current version before the end marker.
    const tBytes tableEntry = {0x78, 0x56, 0x34, 0x12, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          1, 0, 4, 0, 5, 'C', 'h', 'a', 'i', 'r', 0, 0, 0, 0, 0, 0, 0, 0};
    tableBytes.insert(tableBytes.end() - 4, tableEntry.begin(), tableEntry.end());
    WriteSeed("ObjectResources", "save-type-table", WithChoice(nFuzz::kObjectSaveTypeTable, tableBytes));

    tBytes glob(64, 0);
    for (const char letter : std::string("library")) {
        glob.push_back(static_cast<uint8_t>(letter));
    }
    glob.push_back(0);
    WriteSeed("ObjectResources", "semi-global", WithChoice(nFuzz::kObjectSemiGlobalRecord, glob));

    const cJBAutoRefCount<GUIDTranslation> translation(new GUIDTranslation());
    translation->AddTranslation(1, 2);
    translation->AddTranslation(2, 1);
    WriteSeed("ObjectResources", "guid-translation",
              WithChoice(nFuzz::kObjectGUIDTranslation,
                         WrittenBytes<GUIDTranslation>(*translation, [](GUIDTranslation& object, cIYXOStream& out) {
                             return object.Write(out);
                         })));
}

// ---- Property lists --------------------------------------------------------------------------

// A container whose root holds one animation channel object by value.
class cSeedChannelRoot : public cYXPersistResource, public cIYXPersistResource2 {
public:
    explicit cSeedChannelRoot(cIYXPersistSerializable2* held) : mHeld(held)
    {
        SetKey(cYXPersistResourceKey(nFuzz::kAnimChannelRootType, 1, 1));
    }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXPersistSerializable2 || iid == kIID_cIYXPersistSerializableReferent ||
            iid == kIID_cIYXPersistResource2) {
            *out = static_cast<cIYXPersistResource2*>(this);
            AddRef();
            return true;
        }
        return cYXPersistResource::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cYXPersistResource::AddRef(); }
    uint32_t Release() override { return cYXPersistResource::Release(); }

    void ReadFrom(cIYXPersistReader&) override {}
    cYXPersistTypeInfo TypeInfo() override
    {
        return cYXPersistTypeInfo("cChannelRoot", nFuzz::kAnimChannelRootType, 1);
    }
    void WriteTo(cIYXPersistWriter& writer) override { writer.SetObject(mHeld); }
    cIYXPersistResource2* Resource() override { return this; }
    cIYXPersistResource* PersistResource() override { return this; }
    bool SaveIfModified() override { return true; }

private:
    cJBAutoRefCount<cIYXPersistSerializable2> mHeld;
};

tBytes WriteChannelContainer(cIYXPersistSerializable2* held)
{
    cJBAutoRefCount<cSeedChannelRoot> root(new cSeedChannelRoot(held));
    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kRecordKey));
    cRAMWriteRecord* const stream = record;
    cJBAutoRefCount<cYXPersistBinaryWriter> writer(new cYXPersistBinaryWriter());
    writer->Write(root, stream, nullptr);
    return record->Bytes();
}

void MakeAnimChannelSeeds()
{
    using namespace nYXSceneDBAnim;
    cJBAutoRefCount<cChannelData> data(new cChannelData());
    data->SetType(ChannelTypeQ());
    data->SetComponent(1.0f, 3);
    WriteSeed("AnimChannels", "channel-data", WriteChannelContainer(data));

    cJBAutoRefCount<cSharedChannelUniformFrames> frames(new cSharedChannelUniformFrames());
    frames->SetName("l_wrist");
    frames->SetChannelType(ChannelTypeF2(), kChannelKindMorphWeight);
    for (int frame = 0; frame < 3; ++frame) {
        cJBAutoRefCount<cChannelData> value(new cChannelData());
        value->SetType(ChannelTypeF2());
        value->SetComponent(float(frame), 1);
        frames->AddFrame(value);
    }
    WriteSeed("AnimChannels", "uniform-frames", WriteChannelContainer(frames));

    cJBAutoRefCount<cSharedChannelFunctionHair> hair(new cSharedChannelFunctionHair());
    hair->SetName("hair");
    hair->SetHairFlag2(true);
    WriteSeed("AnimChannels", "function-hair", WriteChannelContainer(hair));

    cJBAutoRefCount<cSharedChannelCubicKeys> keys(new cSharedChannelCubicKeys());
    keys->SetName("r_elbow");
    keys->SetChannelType(ChannelTypeQ(), kChannelKindBoneOrientation);
    for (int element = 0; element < 3; ++element) {
        keys->AppendKey(0.0f, 0.0f, 0.0f, 1.0f, element, false);
        keys->AppendKey(100.0f, 5.0f, 1.0f, 0.0f, element, false);
        keys->AppendKey(100.0f, 8.0f, 0.0f, 0.0f, element, false);
    }
    keys->MarkDiscontinuous();
    WriteSeed("AnimChannels", "cubic-keys", WriteChannelContainer(keys));

    cJBAutoRefCount<cEventChannel> events(new cEventChannel());
    for (const float time : { 400.0f, 100.0f }) {
        cJBAutoRefCount<cEventKey> key(new cEventKey());
        key->SetTime(time);
        key->SetType(3);
        key->SetParameter("sound", "step");
        events->AddKey(key);
    }
    WriteSeed("AnimChannels", "event-channel",
              WriteChannelContainer(static_cast<cIYXPersistSerializable2*>(static_cast<cIEventChannel*>(events))));

    cJBAutoRefCount<cIKChain> chain(new cIKChain());
    chain->SetFirstBone("l_upperarm");
    chain->SetSecondBone("l_forearm");
    chain->SetThirdBone("l_hand");
    chain->SetPoleChannel("pole_l");
    chain->SetPoleObject("l_clavicle");
    chain->SetExtraChannel("weight_l");
    WriteSeed("AnimChannels", "ik-chain", WriteChannelContainer(chain));

    cJBAutoRefCount<cIKTarget> ikTarget(new cIKTarget());
    ikTarget->SetKind(1);
    ikTarget->SetTargetObject("r_hand");
    ikTarget->SetTranslationChannel("goal_pos");
    WriteSeed("AnimChannels", "ik-target", WriteChannelContainer(ikTarget));

    cJBAutoRefCount<cAnimTarget> animTarget(new cAnimTarget());
    animTarget->SetName("skeleton");
    animTarget->SetKind(1);
    WriteSeed("AnimChannels", "anim-target", WriteChannelContainer(animTarget));

    cJBAutoRefCount<cAnimResource> resource(new cAnimResource());
    resource->SetSkeletonName("skeleton");
    resource->SetProperty("mood", "calm");
    resource->SetDuration(1000.0f);
    resource->SetLocoKind(11);
    resource->SetCyclePhase(0.5f);
    WriteSeed("AnimChannels", "anim-resource",
              WriteChannelContainer(static_cast<cIYXPersistSerializable2*>(static_cast<cIAnimResource*>(resource))));
}

// A scene-graph resource with a named node carrying a tag and a skin, and a
// node without extensions.
void MakeSceneGraphSeeds()
{
    using namespace nYXSceneGraph;
    StringPool()->Init();
    cJBAutoRefCount<nFuzz::cFuzzSceneResource> resource(new nFuzz::cFuzzSceneResource());
    resource->SetName("porch_fuzz", nullptr);
    cJBAutoRefCount<nFuzz::cFuzzSceneNode> door(new nFuzz::cFuzzSceneNode());
    door->SetName("door");
    cJBAutoRefCount<cTagExtension> tag(new cTagExtension());
    tag->SetTag("Front");
    door->AddExtension(tag);
    cJBAutoRefCount<cSkinExtension> skin(new cSkinExtension());
    skin->SetName("Tall");
    skin->SetSkinID(3);
    door->AddExtension(skin);
    resource->AddNode(door);
    cJBAutoRefCount<nFuzz::cFuzzSceneNode> window(new nFuzz::cFuzzSceneNode());
    window->SetName("window");
    resource->AddNode(window);

    cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(resource->GetKey()));
    cRAMWriteRecord* const stream = record;
    cJBAutoRefCount<cYXPersistBinaryWriter> writer(new cYXPersistBinaryWriter());
    writer->Write(resource, stream, nullptr);
    WriteSeed("SceneGraphRecords", "nodes-and-extensions", record->Bytes());
    // The chains hold their nodes' extensions; the nodes go with the resource.
    door->RemoveExtension(skin);
    door->RemoveExtension(tag);
}

// The version file of the installed game data, as the installer writes it,
// and the forms the reader must take apart.
void MakeVersionLineSeeds()
{
    WriteSeed("VersionLine", "version.sig", TextBytes("Code CL62820 Data CL62820\r\n"));
    WriteSeed("VersionLine", "trailing-blanks.sig", TextBytes("Code CL62820 Data CL62820   \nsecond line\n"));
    WriteSeed("VersionLine", "long-line.sig", TextBytes("0123456789012345678901234567890123456789\r"));
}

void MakePropertyListSeeds()
{
    using nPlatform::PropertyValue;
    const nPlatform::PropertyPtr root = PropertyValue::MakeDictionary({
        {"Enabled", PropertyValue::MakeBoolean(true)},
        {"Width", PropertyValue::MakeInteger(-1024)},
        {"Scale", PropertyValue::MakeReal(0.75)},
        {"Title", PropertyValue::MakeString("Quillmoor & friends <1>")},
        {"Key", PropertyValue::MakeData(std::string("\x00\x01\xfe\xff binary", 11))},
        {"Recent", PropertyValue::MakeArray({PropertyValue::MakeString("first"), PropertyValue::MakeInteger(2),
                                             PropertyValue::MakeDictionary({})})},
    });
    std::string xml;
    Require(nPlatform::WritePropertyList(*root, xml), "a property list is written");
    WriteSeed("PropertyList", "preferences.plist", TextBytes(xml));
}

// ---- Cursor files ----------------------------------------------------------------------------

void PutU16(tBytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

void PutU32(tBytes& bytes, uint32_t value)
{
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

void PutTag(tBytes& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

// ---- RIFF files ------------------------------------------------------------------------------

// A chunk: its tag, its 32-bit size and its body, then a pad byte when the
// size is odd.
void PutRiffChunk(tBytes& bytes, const char* tag, const tBytes& body)
{
    PutTag(bytes, tag);
    PutU32(bytes, uint32_t(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() & 1)
        bytes.push_back(0);
}

// A wave file of PCM samples; an odd-sized "LIST" chunk before the samples
// when asked. The project has no writer of these files: this one follows
// the layout its reader takes.
tBytes WaveFileBytes(uint16_t channels, uint16_t bits, const tBytes& samples, bool withList)
{
    tBytes format;
    PutU16(format, 1);
    PutU16(format, channels);
    PutU32(format, 22050);
    PutU32(format, 22050u * channels * bits / 8);
    PutU16(format, uint16_t(channels * bits / 8));
    PutU16(format, bits);
    tBytes form;
    PutTag(form, "WAVE");
    PutRiffChunk(form, "fmt ", format);
    if (withList)
        PutRiffChunk(form, "LIST", TextBytes("INFOx"));
    PutRiffChunk(form, "data", samples);
    tBytes file;
    PutRiffChunk(file, "RIFF", form);
    return file;
}

// A movie of the given pictures, written by the platform's movie writer.
tBytes MovieFileBytes(int32_t width, int32_t height, int frames, bool withSound)
{
    const std::string path = nFuzz::ScratchFolder() + "/seed.mov";
    nPlatform::MovieWriter* writer = nPlatform::CreateMovieWriter(path);
    Require(writer != nullptr, "a seed movie can be created");
    Require(nPlatform::AddMovieVideoTrack(writer, width, height, 1000, 60), "a seed movie takes video");
    if (withSound)
        Require(nPlatform::AddMovieSoundTrack(writer, 8000, 1, 16), "a seed movie takes sound");
    const tBytes picture = CountingBytes(size_t(width) * size_t(height) * 4);
    for (int frame = 0; frame < frames; ++frame)
        Require(nPlatform::WriteMovieVideoFrame(writer, picture.data(), width * 4, 32, 100), "a picture is written");
    if (withSound) {
        const tBytes sound = CountingBytes(1000);
        Require(nPlatform::WriteMovieSoundSamples(writer, sound.data(), sound.size()), "sound is written");
    }
    Require(nPlatform::FinishMovieWriter(writer, -1), "a seed movie is finished");
    return nFuzz::ReadWholeFile(path);
}

void MakeRiffChunksSeeds()
{
    WriteSeed("RiffChunks", "stereo-16.wav", WaveFileBytes(2, 16, CountingBytes(400), false));
    WriteSeed("RiffChunks", "odd-list-8.wav", WaveFileBytes(1, 8, CountingBytes(301), true));
    WriteSeed("RiffChunks", "two-buffers.wav", WaveFileBytes(1, 16, CountingBytes(9000), true));
}

// An Orvo file: magic, data length, PCM format, then the blocks.
tBytes OrvoFileBytes(uint16_t channels, uint32_t dataLength, const tBytes& blocks)
{
    tBytes file;
    PutU16(file, kOrvoMagic);
    PutU16(file, 0);
    PutU32(file, dataLength);
    PutU16(file, 1);
    PutU16(file, channels);
    PutU32(file, 22050);
    PutU32(file, 22050u * channels * 2);
    PutU16(file, uint16_t(channels * 2));
    PutU16(file, 16);
    file.insert(file.end(), blocks.begin(), blocks.end());
    return file;
}

void MakeSoundFilesSeeds()
{
    const tBytes monoBlocks = CountingBytes(15 * 4);
    WriteSeed("SoundFiles", "mono.orv", OrvoFileBytes(1, 4 * 56, monoBlocks));
    WriteSeed("SoundFiles", "stereo-claims-more.orv", OrvoFileBytes(2, 100000, CountingBytes(30 * 3 + 7)));
    WriteSeed("SoundFiles", "frames.orv", OrvoFileBytes(1, 300 * 56, CountingBytes(15 * 300)));
    WriteSeed("SoundFiles", "stereo-16.wav", WaveFileBytes(2, 16, CountingBytes(400), false));
    WriteSeed("SoundFiles", "two-buffers.wav", WaveFileBytes(1, 16, CountingBytes(9000), true));
}

void MakeMovieFileSeeds()
{
    WriteSeed("MovieFile", "three-pictures.mov", MovieFileBytes(16, 8, 3, false));
    WriteSeed("MovieFile", "with-sound.mov", MovieFileBytes(8, 8, 2, true));
}

// A cursor file of one square image: a directory of one entry, then the
// image's 40-byte header, its colour table, its colour rows and its mask
// rows (rows bottom first, each padded to 4 bytes). The project has no
// writer of these files: this one follows the layout its reader takes.
tBytes CursorFileBytes(int32_t side, uint16_t bits, const std::vector<uint32_t>& colours, uint8_t fill)
{
    const uint32_t colourRow = uint32_t((side * bits + 31) / 32 * 4);
    const uint32_t maskRow = uint32_t((side + 31) / 32 * 4);
    const uint32_t imageSize = 40 + uint32_t(colours.size()) * 4 + (colourRow + maskRow) * uint32_t(side);
    tBytes bytes;
    PutU16(bytes, 0);
    PutU16(bytes, 2);
    PutU16(bytes, 1);
    bytes.push_back(uint8_t(side));
    bytes.push_back(uint8_t(side));
    bytes.push_back(uint8_t(colours.size()));
    bytes.push_back(0);
    PutU16(bytes, 1);
    PutU16(bytes, 2);
    PutU32(bytes, imageSize);
    PutU32(bytes, 22);
    PutU32(bytes, 40);
    PutU32(bytes, uint32_t(side));
    PutU32(bytes, uint32_t(side * 2));
    PutU16(bytes, 1);
    PutU16(bytes, bits);
    PutU32(bytes, 0);
    PutU32(bytes, (colourRow + maskRow) * uint32_t(side));
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, uint32_t(colours.size()));
    PutU32(bytes, 0);
    for (const uint32_t colour : colours) {
        PutU32(bytes, colour);
    }
    bytes.insert(bytes.end(), size_t(colourRow) * side, fill);
    for (int32_t row = 0; row < side; ++row) {
        for (uint32_t column = 0; column < maskRow; ++column) {
            bytes.push_back(row % 2 == 0 ? 0x00 : 0xF0);
        }
    }
    return bytes;
}

// An animated cursor whose one frame is the cursor file given.
tBytes AnimatedCursorBytes(const tBytes& frame)
{
    tBytes list;
    PutTag(list, "fram");
    PutTag(list, "icon");
    PutU32(list, uint32_t(frame.size()));
    list.insert(list.end(), frame.begin(), frame.end());
    if (frame.size() % 2 != 0) {
        list.push_back(0);
    }
    tBytes form;
    PutTag(form, "ACON");
    PutTag(form, "LIST");
    PutU32(form, uint32_t(list.size()));
    form.insert(form.end(), list.begin(), list.end());
    tBytes bytes;
    PutTag(bytes, "RIFF");
    PutU32(bytes, uint32_t(form.size()));
    bytes.insert(bytes.end(), form.begin(), form.end());
    return bytes;
}

void MakeCursorSeeds()
{
    const tBytes twoColour = CursorFileBytes(8, 1, {0x00000000, 0x00FFFFFF}, 0x5A);
    WriteSeed("CursorFile", "two-colour.cur", twoColour);
    WriteSeed("CursorFile", "true-colour.cur", CursorFileBytes(4, 32, {}, 0x80));
    WriteSeed("CursorFile", "indexed.cur", CursorFileBytes(4, 4, std::vector<uint32_t>(16, 0x00336699), 0x12));
    WriteSeed("CursorFile", "animated.ani", AnimatedCursorBytes(twoColour));
}

// ---- Image files ---------------------------------------------------------------------------

struct tImageSeed {
    const char* name;
    uint8_t choice;
    int32_t row;
    int32_t bitsPerPixel;
    int32_t sourceBits;
    int32_t alphaBits;
    int32_t colourBits;
    int32_t formatWord;
    int32_t packing;
};

tBytes WriteImageFile(const tImageSeed& seed)
{
    const int32_t width = 6;
    const int32_t height = 3;
    auto* const record = static_cast<imbro_image_record*>(imbro_alloc(sizeof(imbro_image_record)));
    Require(record != nullptr, "an image record is allocated");
    record->size = kImbroImageRecordSize;
    record->version = 343;
    record->width = width;
    record->height = height;
    record->bits_per_pixel = seed.bitsPerPixel;
    record->source_bits = seed.sourceBits;
    record->alpha_bits = seed.alphaBits;
    record->red_bits = record->green_bits = record->blue_bits = seed.colourBits;
    record->format_word = seed.formatWord;
    record->packing = seed.packing;
    record->quality = 100;
    const int32_t pixelBytes = seed.bitsPerPixel / 8;
    if (pixelBytes == 1) {
        record->palette_count = 1 << (seed.sourceBits > 4 ? 4 : seed.sourceBits);
        for (int32_t index = 0; index < record->palette_count; ++index) {
            record->palette[index] = 0xC0000000u | uint32_t(index * 0x0F1E2D);
        }
    }
    tBytes pixels(size_t(width * height * pixelBytes));
    for (size_t index = 0; index < pixels.size(); ++index) {
        pixels[index] = pixelBytes == 1 ? uint8_t((index / 2) % size_t(record->palette_count)) : uint8_t(index * 37);
    }
    const std::string path = nFuzz::ScratchFolder() + "/seed.image";
    {
        cJBFile file(path.c_str());
        Require(file.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kCreateAlways, 0),
                "an image seed file opens");
        imbro_select(seed.row);
        imbro_handle* handle = nullptr;
        Require(imbro_wopen(&handle, &file, 1) != 0, "an image writer opens");
        Require(imbro_write(handle, record, pixels.data(), width * pixelBytes), "an image seed is written");
        Require(imbro_wclose(handle), "an image writer closes");
    }
    imbro_free(record);
    return WithChoice(seed.choice, nFuzz::ReadWholeFile(path));
}

void MakeImageSeeds()
{
    const tImageSeed seeds[] = {
        {"rgba.png", nFuzz::kImagePng, kImbroRowPng, 32, 32, 8, 8, 0, 0},
        {"grey-2-bit.png", nFuzz::kImagePng, kImbroRowPng, 8, 2, 0, 8, 0, 0},
        {"palette-alpha.png", nFuzz::kImageByContent, kImbroRowPng, 8, 8, 8, 8, 0, 0},
        {"rle8.bmp", nFuzz::kImageBmp, kImbroRowBmp, 8, 8, 0, 8, 0, 1},
        {"4-bit.bmp", nFuzz::kImageByContent, kImbroRowBmp, 8, 4, 0, 8, 0, 0},
        {"24-bit.bmp", nFuzz::kImageBmp, kImbroRowBmp, 32, 24, 0, 8, 0, 0},
        {"16-bit-version-4.bmp", nFuzz::kImageBmp, kImbroRowBmp, 32, 16, 0, 5, 2, 0},
        {"bit-fields.bmp", nFuzz::kImageBmp, kImbroRowBmp, 32, 32, 8, 8, 3, 0},
        {"rle-32-bit.tga", nFuzz::kImageTga, kImbroRowTga, 32, 32, 8, 8, 0, 1},
        {"16-bit.tga", nFuzz::kImageTga, kImbroRowTga, 32, 15, 1, 5, 0, 0},
        {"colour-map.tga", nFuzz::kImageByContent, kImbroRowTga, 8, 8, 8, 8, 0, 1},
    };
    for (const tImageSeed& seed : seeds) {
        WriteSeed("ImageFile", seed.name, WriteImageFile(seed));
    }
}

// ---- Shape files -------------------------------------------------------------------------

void PutLittle(tBytes& bytes, size_t offset, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
    }
}

void PutBig(tBytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + size_t(i)] = uint8_t(value >> (24 - 8 * i));
    }
}

// A record: head of headLength bytes (data offset there), payload, zeros
// to a multiple of 16. Words at 16 to 28 come from the four given.
tBytes ShapeRecord(uint8_t code, uint32_t flags, size_t headLength, const tBytes& payload, uint32_t word24 = 0,
                   uint32_t word28 = 0, uint32_t dataCount = 0)
{
    tBytes record(headLength, 0);
    record[0] = code;
    PutLittle(record, 1, flags, 3);
    PutLittle(record, 8, uint32_t(headLength), 4);
    PutLittle(record, 12, dataCount != 0 ? dataCount : uint32_t(payload.size()), 4);
    if (headLength == 32) {
        PutLittle(record, 24, word24, 4);
        PutLittle(record, 28, word28, 4);
    }
    record.insert(record.end(), payload.begin(), payload.end());
    while (record.size() % 16 != 0) {
        record.push_back(0);
    }
    return record;
}

// One entry's records, chained, in a file with a header and a directory.
tBytes ShapeFileBytes(const char* name, const std::vector<tBytes>& records)
{
    const size_t nameLength = std::strlen(name);
    tBytes file(16 + 9 + nameLength, 0);
    std::memcpy(file.data(), "ShpF", 4);
    PutBig(file, 8, 1);
    PutBig(file, 12, uint32_t(9 + nameLength + 24));
    std::memcpy(file.data() + 24, name, nameLength + 1);
    while (file.size() % 16 != 0) {
        file.push_back(0);
    }
    PutBig(file, 16, uint32_t(file.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        tBytes record = records[i];
        PutLittle(record, 4, i + 1 < records.size() ? uint32_t(record.size()) : 0, 4);
        file.insert(file.end(), record.begin(), record.end());
    }
    PutLittle(file, 4, uint32_t(file.size()), 4);
    return file;
}

tBytes ShapePixels(int32_t width, int32_t height)
{
    tBytes pixels(size_t(width * height) * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = uint8_t(i * 7 + (i / 4) * 3);
    }
    return pixels;
}

tBytes ShapeBlocksOf(const tBytes& pixels, int32_t width, int32_t height)
{
    const int32_t across = (width + 3) / 4;
    tBytes blocks(size_t(across * ((height + 3) / 4)) * 64, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t block = size_t((y / 4) * across + x / 4);
            std::memcpy(blocks.data() + block * 64 + size_t(((y % 4) * 4 + x % 4) * 4),
                        pixels.data() + size_t((y * width + x) * 4), 4);
        }
    }
    return blocks;
}

void MakeShapeSeeds()
{
    // An 8x8 8-bit image with two levels, a palette, a comment and a pair table.
    tBytes indices(8 * 8 + 4 * 4);
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = uint8_t(i % 16);
    }
    tBytes palette(16 * 4);
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = uint8_t(i * 5);
    }
    const tBytes comment = {'l', 'e', 'a', 'f', 0};
    tBytes pairs(16, 0);
    PutLittle(pairs, 0, 3, 4);
    PutLittle(pairs, 8, 9, 4);
    WriteSeed("ShapeFile", "levels-palette.shape",
              WithChoice(nFuzz::kShapeWholeFile,
                         ShapeFileBytes("leaf", {ShapeRecord(123, 1 | (1 << 20), 32, indices, 8, 8),
                                                 ShapeRecord(42, 1, 32, palette, 16, 1),
                                                 ShapeRecord(111, 1, 16, comment),
                                                 ShapeRecord(124, 1, 32, pairs, 0, 2)})));

    // An LZ77 payload of a 16x16 32-bit image.
    const tBytes pixels = ShapePixels(16, 16);
    tBytes lz(lz77_bound(pixels.size()));
    lz.resize(lz77_compress(lz.data(), pixels.data(), pixels.size()));
    WriteSeed("ShapeFile", "lz77.shape",
              WithChoice(nFuzz::kShapeWholeFile, ShapeFileBytes("lz", {ShapeRecord(125, 3, 32, lz, 16, 16)})));
    WriteSeed("ShapeFile", "stream.lz77", WithChoice(nFuzz::kShapeLz77Stream, lz));

    // Block streams from both encoders, and bare blocks.
    const tBytes blocks = ShapeBlocksOf(ShapePixels(12, 8), 12, 8);
    tBytes quality(block_encoded_length(12, 8, kBlockAlphaInterpolated));
    quality.resize(block_encode_quality(quality.data(), blocks.data(), 12, 8, kBlockAlphaInterpolated));
    tBytes fast(block_encoded_length(12, 8, kBlockAlphaNone));
    fast.resize(block_encode_fast(fast.data(), blocks.data(), 12, 8, kBlockAlphaNone));
    WriteSeed("ShapeFile", "block-stream.shape",
              WithChoice(nFuzz::kShapeWholeFile, ShapeFileBytes("bs", {ShapeRecord(120, 3, 32, quality, 12, 8)})));
    WriteSeed("ShapeFile", "bare-blocks.shape",
              WithChoice(nFuzz::kShapeWholeFile,
                         ShapeFileBytes("bare", {ShapeRecord(96, 1, 32, tBytes(fast.begin() + 8, fast.end()), 12, 8)})));
    WriteSeed("ShapeFile", "stream.blocks", WithChoice(nFuzz::kShapeBlockStream, quality));

    // A DCT stream of 20x18 pixels with a 4-bit alpha plane.
    const tBytes picture = ShapePixels(20, 18);
    tBytes dct(dct_encoded_bound(20, 18, 4));
    dct.resize(dct_encode(dct.data(), dct.size(), picture.data(), 20, 18, 80, 4, 4));
    WriteSeed("ShapeFile", "dct.shape",
              WithChoice(nFuzz::kShapeWholeFile, ShapeFileBytes("gm", {ShapeRecord(125, 3, 32, dct, 20, 18)})));
    tBytes sized = {19, 17};
    sized.insert(sized.end(), dct.begin(), dct.end());
    WriteSeed("ShapeFile", "stream.dct", WithChoice(nFuzz::kShapeDctStream, sized));
}

// What a world record writes, in front of it the byte that chooses its
// reader.
class cSeedOStream : public cJBOStream {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool Flush() override { return true; }
    bool SetVoid(const void* buffer, uint32_t size) override
    {
        const auto* const bytes = static_cast<const uint8_t*>(buffer);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return true;
    }
    bool HasError() const override { return false; }

    tBytes mBytes;
};

tBytes WorldSeed(uint8_t choice, cIYXSerializable& record)
{
    cSeedOStream stream;
    Require(record.Write(stream), "a world record writes");
    return WithChoice(choice, stream.mBytes);
}

void MakeWorldSeeds()
{
    using namespace nQVWorld;
    const cJBAutoRefCount<c3DArray<uint8_t>> flags(new c3DArray<uint8_t>(0));
    flags->Resize(2, 3, 2);
    flags->Set(1, 2, 1, 7);
    WriteSeed("WorldRecords", "tile-flags", WorldSeed(nFuzz::kWorldBytes, *flags));
    const cJBAutoRefCount<c3DArray<float>> elevations(new c3DArray<float>(0.0f));
    elevations->Resize(3, 3, 1);
    elevations->Set(1, 1, 0, 1.5f);
    WriteSeed("WorldRecords", "elevations", WorldSeed(nFuzz::kWorldFloats, *elevations));
    const cJBAutoRefCount<c3DArray<std::vector<int32_t>>> lists(new c3DArray<std::vector<int32_t>>());
    lists->Resize(2, 2, 1);
    lists->Set(0, 1, 0, {5, -6});
    WriteSeed("WorldRecords", "object-lists", WorldSeed(nFuzz::kWorldIdLists, *lists));
    const cJBAutoRefCount<c3DArray<cWorldDB::cFloorPatternStorageTile>> patterns(
        new c3DArray<cWorldDB::cFloorPatternStorageTile>());
    patterns->Resize(2, 1, 1);
    WriteSeed("WorldRecords", "floor-patterns", WorldSeed(nFuzz::kWorldFloorPatterns, *patterns));
    const cJBAutoRefCount<c3DArray<cWorldDB::cDeckFoundationMarkerTile>> markers(
        new c3DArray<cWorldDB::cDeckFoundationMarkerTile>());
    markers->Resize(1, 2, 1);
    WriteSeed("WorldRecords", "markers", WorldSeed(nFuzz::kWorldMarkers, *markers));
    const cJBAutoRefCount<c3DArray<cAwningTile>> awnings(new c3DArray<cAwningTile>());
    awnings->Resize(2, 2, 1);
    WriteSeed("WorldRecords", "awnings", WorldSeed(nFuzz::kWorldAwnings, *awnings));
    const cJBAutoRefCount<c2DArray<uint8_t>> grid(new c2DArray<uint8_t>());
    grid->Resize(3, 2, 9);
    WriteSeed("WorldRecords", "grid", WorldSeed(nFuzz::kWorldGrid, *grid));
    const cJBAutoRefCount<cQVStringPool> pool(new cQVStringPool());
    const cJBAutoRefCount<cStringMap<unsigned short>> names(new cStringMap<unsigned short>(pool, true));
    names->AddRef("Wood");
    names->AddRef("tile");
    names->AddRef("tile");
    WriteSeed("WorldRecords", "name-table", WorldSeed(nFuzz::kWorldNameTable, *names));
    const cJBAutoRefCount<cVertexLayer> locations(new cVertexLayer());
    locations->SetVertexObject(4, cLocation(1.5f, 2.0f, 0));
    locations->SetVertexObject(9, cLocation(3.0f, 1.0f, 1));
    WriteSeed("WorldRecords", "location-index", WorldSeed(nFuzz::kWorldLocationIndex, *locations));
    const cJBAutoRefCount<cWorldDB> world(new cWorldDB());
    world->SetLotBounds(0, 0, 9, 19);
    world->SetLotText("a lot");
    WriteSeed("WorldRecords", "world-header", WorldSeed(nFuzz::kWorldHeader, *static_cast<cIWorldDB*>(world)));
}

// The XML writer and parser and the container's surveyor are made through
// the class registry.
void SetUpClasses()
{
    cYXCOM* const registry = new cYXCOM();
    registry->AddRef();
    YXRootCOMDirector()->AddDirector(YXExpatCOMDirector());
    YXRootCOMDirector()->AddDirector(YXXmlUtilsCOMDirector());
    YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
    Require(nYXSceneDBAnim::BindSceneDBAnimClasses(), "the animation channel classes bind");
    YXRootCOMDirector()->AddDirector(nYXSceneDBAnim::GetDllCOMDirector());
    Require(nFuzz::AttachSceneGraphClasses(), "the scene-graph classes bind");
    Require(static_cast<cIYXCOM&>(*registry).Init(), "the class registry starts");
}

// ---- Shader files ------------------------------------------------------------------------------

void PutShaderWord(tBytes& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(word >> shift));
}

void PutShaderText(tBytes& bytes, const std::string& text)
{
    const size_t start = bytes.size();
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    while ((bytes.size() - start) % 4 != 0)
        bytes.push_back(0);
}

// One fragment record: a header comment naming the fragment, its version,
// a constant table naming one temporary, one input and one constant (with
// defaults, linked as register reserved / 4), then code using them.
tBytes ShaderFragmentRecord(const std::string& name, uint16_t reserved)
{
    tBytes data;
    PutShaderWord(data, 8);
    PutShaderWord(data, 0);
    PutShaderText(data, name);
    const uint32_t versionOffset = uint32_t(data.size());
    data[4] = uint8_t(versionOffset);
    tBytes record;
    PutShaderWord(record, ((uint32_t(data.size() / 4) + 1) << 16) | 0xFFFE);
    PutShaderWord(record, 0x47415246);
    record.insert(record.end(), data.begin(), data.end());
    PutShaderWord(record, 0xFFFE0300);

    const char* names[] = {"r_value", "v_TEXCOORD1", "c_scale"};
    const uint16_t indices[] = {0, 0, 2};
    tBytes table(28 + 3 * 20 + 3 * 16 + 16, 0);
    table[12] = 3;
    table[16] = 28;
    const auto putAt = [&table](size_t offset, uint32_t value) {
        for (int shift = 0; shift < 4; ++shift)
            table[offset + shift] = uint8_t(value >> (8 * shift));
    };
    const size_t typesAt = 28 + 3 * 20;
    const size_t defaultsAt = typesAt + 3 * 16;
    for (uint32_t index = 0; index < 3; ++index) {
        const size_t record20 = 28 + index * 20;
        putAt(record20 + 4, 2u | (uint32_t(indices[index]) << 16));
        putAt(record20 + 8, 1u | (uint32_t(index == 2 ? reserved : 0) << 16));
        putAt(record20 + 12, uint32_t(typesAt + index * 16));
        putAt(record20 + 16, index == 2 ? uint32_t(defaultsAt) : 0);
        putAt(typesAt + index * 16, 1u | (3u << 16));
        putAt(typesAt + index * 16 + 4, 1u | (4u << 16));
        putAt(typesAt + index * 16 + 8, 1);
    }
    putAt(defaultsAt, 0x3F800000);
    for (uint32_t index = 0; index < 3; ++index) {
        putAt(28 + index * 20, uint32_t(table.size()));
        PutShaderText(table, names[index]);
    }
    PutShaderWord(record, ((uint32_t(table.size() / 4) + 1) << 16) | 0xFFFE);
    PutShaderWord(record, 0x42415443);
    record.insert(record.end(), table.begin(), table.end());
    for (const uint32_t word : {0x03000002u, 0x800F0000u, 0x90E40000u, 0xA0E40002u})
        PutShaderWord(record, word);
    PutShaderWord(record, 0x0000FFFF);
    return record;
}

void MakeShaderSeeds()
{
    tBytes file;
    PutShaderWord(file, 1);
    for (const auto& fragment : {ShaderFragmentRecord("first", 4 * 10), ShaderFragmentRecord("second", 4 * 11)})
        file.insert(file.end(), fragment.begin(), fragment.end());
    PutShaderWord(file, 0x0000FFFF);
    WriteSeed("ShaderFiles", "fragments.bin", WithChoice(1, file));

    // The linker's own output: a shader stream with its constant table.
    std::vector<DWORD> words(file.size() / 4);
    std::memcpy(words.data(), file.data(), file.size());
    ID3DXFragmentLinker* linker = nullptr;
    Require(SUCCEEDED(D3DXCreateFragmentLinker(nullptr, 0, &linker)), "a linker can be made");
    linker->AddFragments(words.data(), DWORD(file.size()));
    Require(linker->GetNumberOfFragments() == 2, "the seed's fragments are read");
    const D3DXHANDLE handles[] = {linker->GetFragmentHandleByIndex(0), linker->GetFragmentHandleByIndex(1)};
    ID3DXBuffer* linked = nullptr;
    Require(SUCCEEDED(linker->LinkShader(nullptr, 0, handles, 2, &linked, nullptr)), "the seed's fragments link");
    const uint8_t* stream = static_cast<const uint8_t*>(linked->GetBufferPointer());
    WriteSeed("ShaderFiles", "linked.bin", WithChoice(0, tBytes(stream, stream + linked->GetBufferSize())));
    linked->Release();
    linker->Release();

    WriteSeed("ShaderFiles", "assembly.txt",
              WithChoice(2, TextBytes("vs_1_1\ndcl_position v0\ndef c8, 1.5, 0, 0, 1\n"
                                      "m4x4 oPos, v0, c0 ; transform\nmov oD0, -c[5+a0.x].zyx\n")));
}

} // namespace

// ---- Group records -------------------------------------------------------------------------------

void MakeGroupRecordSeeds()
{
    tQVGroupCache cache;
    cache["%GameDataDir%/objects/a.package"] = {7, 0x7f000001, {0x6f000002, 0x7f000001}};
    cache["%UserDataDir%/b.package"] = {9, 0, {3, 4, 5}};
    const cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kQVGroupCacheRecordKey));
    QVWriteGroupCacheRecord(*record, cache);
    WriteSeed("GroupRecords", "group-cache", WithChoice(0, record->Bytes()));
    std::string global(kQVGlobalNameOffset, '\0');
    global += "\x05Named";
    WriteSeed("GroupRecords", "global-name", WithChoice(1, TextBytes(global)));
    WriteSeed("GroupRecords", "name-text", WithChoice(1, TextBytes("Tables")));
}

// ---- Font files ----------------------------------------------------------------------------

// Big-endian writers for the font seed.
void PutBigU16(tBytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutBigU32(tBytes& out, uint32_t value)
{
    PutBigU16(out, value >> 16);
    PutBigU16(out, value & 0xFFFF);
}

tBytes Utf16BigEndian(const std::string& text)
{
    tBytes out;
    for (const char c : text) {
        PutBigU16(out, static_cast<uint8_t>(c));
    }
    return out;
}

// A small TrueType font: one square glyph for every printable ASCII
// character, its family "Seed Sans".
tBytes MakeSeedFont()
{
    std::vector<std::pair<std::string, tBytes>> tables;
    tBytes cmap;
    PutBigU16(cmap, 0);
    PutBigU16(cmap, 1);
    PutBigU16(cmap, 3);
    PutBigU16(cmap, 1);
    PutBigU32(cmap, 12);
    for (const uint32_t word : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 0x7Eu, 0xFFFFu, 0u, 0x20u, 0xFFFFu,
                                (1u - 0x20u) & 0xFFFFu, 1u, 0u, 0u}) {
        PutBigU16(cmap, word);
    }
    tables.push_back({"cmap", cmap});
    tBytes glyf;
    for (const uint32_t word : {1u, 100u, 0u, 500u, 700u, 3u, 0u}) {
        PutBigU16(glyf, word);
    }
    for (int i = 0; i < 4; ++i) {
        glyf.push_back(0x01);
    }
    for (const uint32_t word : {100u, 400u, 0u, 0x10000u - 400u, 0u, 0u, 700u, 0u}) {
        PutBigU16(glyf, word);
    }
    glyf.resize(36, 0);
    tables.push_back({"glyf", glyf});
    tBytes head;
    PutBigU32(head, 0x00010000);
    PutBigU32(head, 0x00010000);
    PutBigU32(head, 0);
    PutBigU32(head, 0x5F0F3CF5);
    PutBigU16(head, 0);
    PutBigU16(head, 1000);
    head.resize(head.size() + 16, 0);
    for (const uint32_t word : {0u, 0u, 500u, 700u, 0u, 8u, 2u, 0u, 0u}) {
        PutBigU16(head, word);
    }
    tables.push_back({"head", head});
    tBytes hhea;
    PutBigU32(hhea, 0x00010000);
    for (const uint32_t word : {800u, 0x10000u - 200u, 0u, 600u, 0u, 0u, 500u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 2u}) {
        PutBigU16(hhea, word);
    }
    tables.push_back({"hhea", hhea});
    tBytes hmtx;
    for (const uint32_t word : {600u, 0u, 600u, 100u}) {
        PutBigU16(hmtx, word);
    }
    tables.push_back({"hmtx", hmtx});
    tBytes loca;
    for (const uint32_t word : {0u, 0u, 18u}) {
        PutBigU16(loca, word);
    }
    tables.push_back({"loca", loca});
    tBytes maxp;
    PutBigU32(maxp, 0x00010000);
    for (const uint32_t word : {2u, 4u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) {
        PutBigU16(maxp, word);
    }
    tables.push_back({"maxp", maxp});
    const tBytes family = Utf16BigEndian("Seed Sans");
    const tBytes subfamily = Utf16BigEndian("Regular");
    tBytes name;
    for (const uint32_t word : {0u, 2u, 30u, 3u, 1u, 0x409u, 1u, uint32_t(family.size()), 0u, 3u, 1u, 0x409u, 2u,
                                uint32_t(subfamily.size()), uint32_t(family.size())}) {
        PutBigU16(name, word);
    }
    name.insert(name.end(), family.begin(), family.end());
    name.insert(name.end(), subfamily.begin(), subfamily.end());
    tables.push_back({"name", name});

    tBytes font;
    PutBigU32(font, 0x00010000);
    PutBigU16(font, static_cast<uint32_t>(tables.size()));
    for (const uint32_t word : {128u, 3u, 0u}) {
        PutBigU16(font, word);
    }
    uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
    for (const auto& table : tables) {
        font.insert(font.end(), table.first.begin(), table.first.end());
        PutBigU32(font, 0);
        PutBigU32(font, offset);
        PutBigU32(font, static_cast<uint32_t>(table.second.size()));
        offset += (static_cast<uint32_t>(table.second.size()) + 3) & ~3u;
    }
    for (const auto& table : tables) {
        font.insert(font.end(), table.second.begin(), table.second.end());
        font.resize((font.size() + 3) & ~size_t(3), 0);
    }
    return font;
}

void MakeFontSeeds()
{
    const tBytes font = MakeSeedFont();
    WriteSeed("FontFile", "seed-sans-12.ttf", WithChoice(12, font));
    WriteSeed("FontFile", "seed-sans-9-solid.ttf", WithChoice(128 + 8, font));
    // The scrambled form: "KVFN", the scrambled length, the key.
    tBytes scrambled = {'K', 'V', 'F', 'N', 0, 0, 0, 100, 0x5A};
    for (size_t index = 0; index < font.size(); ++index) {
        scrambled.push_back(index < 100 ? static_cast<uint8_t>(font[index] ^ 0x5A) : font[index]);
    }
    WriteSeed("FontFile", "seed-sans-16.kvf", WithChoice(16, scrambled));
}

// ---- Key lists ----------------------------------------------------------------------------------

void MakeKeyListSeeds()
{
    const cJBAutoRefCount<cQVPersistResKeyList> list(new cQVPersistResKeyList());
    list->GetKeys() = {{0xac506764, 0x7f000001, 1, 0}, {0x53545223, 0xffffffff, 0x80, 2}};
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    list->Write(*record->AsOStream());
    WriteSeed("ResKeyList", "two-keys", tBytes(record->GetData(), record->GetData() + record->GetDataSize()));
    list->Clear();
    const cJBAutoRefCount<cQVPersistDBRecord> empty(new cQVPersistDBRecord());
    list->Write(*empty->AsOStream());
    WriteSeed("ResKeyList", "empty", tBytes(empty->GetData(), empty->GetData() + empty->GetDataSize()));
}

// ---- Name maps and attribute caches -------------------------------------------------------------

void MakeNameMapAndAttributeCacheSeeds()
{
    tQVNameMap names;
    names[{0x7f000001, 1}] = new cJBString("Armchair");
    names[{0x7f000001, 0x80}] = new cJBString("Reading lamp");
    const cJBAutoRefCount<cRAMWriteRecord> map(new cRAMWriteRecord(cYXPersistResourceKey()));
    QVWriteNameMap(*map, names);
    WriteSeed("NameMaps", "two-names", map->Bytes());
    const cJBAutoRefCount<cRAMWriteRecord> empty(new cRAMWriteRecord(cYXPersistResourceKey()));
    QVWriteNameMap(*empty, tQVNameMap());
    WriteSeed("NameMaps", "empty", empty->Bytes());

    cQVPersistAttributeCache cache;
    cache.Set({0x7e570001, 0x7f000001, 1, 0}, cJBVariant(uint32_t(42)), 0x1234);
    cache.Set({0x7e570001, 0x7f000001, 2, 7}, cJBVariant("text"), 0x5678);
    cache.Set({0x7e570002, 0x7f000002, 3, 0}, cJBVariant(1.5f), 1);
    const cJBAutoRefCount<cRAMWriteRecord> attributes(new cRAMWriteRecord(cYXPersistResourceKey()));
    cache.Write(*attributes);
    WriteSeed("AttributeCaches", "three-entries", attributes->Bytes());
}

// ---- Network texts: URLs, reply heads, cookie files and cache indexes ------------------------

class cSeedClock : public cJBNetClock {
public:
    uint32_t SecondsSince1970() override { return 1700000000 - 100; }
};

void MakeNetworkSeeds()
{
    const char* const urls[][2] = {
        {"http", "http://ann:secret@Host.example:8080/a/b;p?q=1#f"},
        {"relative", "../d/./e.html?x=a@b.com#top"},
        {"file", "file:///C|/a%20b/c.txt"},
        {"guessed", "www.example.com/index.html"},
    };
    for (const auto& url : urls) {
        WriteSeed("URLText", url[0], TextBytes(url[1]));
    }

    // A reply head as the HTTP client receives it, and its date in the
    // writer's base64 for good measure.
    HTTPMessage* const reply = new HTTPMessage();
    reply->AddRef();
    reply->ParseFields("HTTP/1.1 200 OK\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                       "Set-Cookie: id=7; Max-Age=3600\r\nX-Long: one\r\n two\r\n"
                       "Cache-Control: no-cache, \"a,b\"\r\n\r\n");
    std::string head;
    for (const HTTPMessage::tField& field : reply->mFields) {
        head += field.second.empty() ? field.first : field.first + ": " + field.second;
        head += "\r\n";
    }
    reply->Release();
    WriteSeed("HTTPFields", "reply", TextBytes(head + "\r\n"));
    WriteSeed("HTTPFields", "dates", TextBytes("Expires: Sunday, 06-Nov-94 08:49:37 GMT\r\n"
                                               "Last-Modified: Sun Nov  6 08:49:37 1994\r\n"));

    cSeedClock clock;
    for (const bool binary : {false, true}) {
        const std::string path = nFuzz::ScratchFolder() + "/CookieData.ini";
        cJBCookieManager manager;
        manager.SetClock(&clock);
        manager.SetFilePath(cJBString(path.c_str()));
        manager.SetBinary(binary);
        const cJBString url("http://www.example.com/app/login");
        manager.SetCookie("id=7; Max-Age=3600", &url);
        manager.SetCookie("pref=\"a;b\"; Version=1; Path=/; Port=\"80,8080\"; Expires=Sun, 06 Nov 2033 08:49:37 GMT",
                          &url);
        Require(manager.Save(), "cookies are saved");
        WriteSeed("CookieFile", binary ? "binary.ini" : "text.ini", nFuzz::ReadWholeFile(path));
    }

    // The fuzz target's cache folder holds these three files.
    const std::string folder = nFuzz::ScratchFolder() + "/cache";
    mkdir(folder.c_str(), 0777);
    {
        NetworkFileCache cache;
        cache.SetClock(&clock);
        Require(cache.SetDirectory(cJBString((folder + "/").c_str())), "the cache folder is taken");
        Require(cache.Init(), "the cache starts");
        const char* const entries[][2] = {
            {"1.cache", "http://h/1"}, {"2.png.cache", "http://h/2.png"}, {"3.cache", "http://h/q?a=1,2"}};
        const uint8_t bytes[] = {'c', 'a', 'c', 'h', 'e'};
        for (const auto& entry : entries) {
            const std::string file = folder + "/" + entry[0];
            Require(nFuzz::WriteWholeFile(file, bytes, sizeof(bytes)), "a cache file is written");
            Require(cache.AddFile(cJBString(entry[1]), cJBString(file.c_str()), false, true, 3600),
                    "a file is cached where it lies");
        }
        Require(cache.Shutdown(), "the index is written");
    }
    WriteSeed("CacheIndex", "index.ini", nFuzz::ReadWholeFile(folder + "/FileCache.ini"));
    for (const char* name : {"1.cache", "2.png.cache", "3.cache", "FileCache.ini"}) {
        std::remove((folder + "/" + name).c_str());
    }
    rmdir(folder.c_str());
}

// ---- String sets ---------------------------------------------------------------------------------

void MakeStringSetSeeds()
{
    const cJBAutoRefCount<cQVStringSet> set(new cQVStringSet());
    set->SetName(cJBString("Greetings"));
    set->SetString(cJBString("Hello"), 1, 0);
    set->SetString(cJBString("two\r\nlines"), 2, 0);
    set->SetString(cJBString("Hallo"), 1, 3);
    set->SetString(cJBString("\xe2\x80\xa2 point"), 1, 18);
    set->SetDescription(cJBString("a greeting"), 1);
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    set->WriteRecord(*record->AsOStream());
    // The reader takes the body after the name field.
    const uint8_t* const body = record->GetData() + kStringSetNameSize;
    const uint8_t* const end = record->GetData() + record->GetDataSize();
    WriteSeed("StringSets", "languages", tBytes(body, end));
}

// Written in their own file: the data tables' interface and the person
// records' stand-in of it share a name.
void MakeArchiveAndTableSeeds(const std::string& corpus);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: FuzzSeedMaker CORPUS-FOLDER\n");
        return 2;
    }
    gCorpus = argv[1];
    mkdir(gCorpus.c_str(), 0777);
    SetUpClasses();
    MakeCodecSeeds();
    MakePackageSeeds();
    MakeRecordSeeds();
    MakeAnimChannelSeeds();
    MakeSceneGraphSeeds();
    MakePropertySetSeeds();
    MakeIniSeeds();
    MakeScriptSeeds();
    MakePropertyListSeeds();
    MakeVersionLineSeeds();
    MakeCursorSeeds();
    MakeImageSeeds();
    MakePeopleSeeds();
    MakeBehaviorSeeds();
    MakeTreeStackSeeds();
    MakeWantSeeds();
    MakeObjectSeeds();
    MakeShapeSeeds();

    MakeWorldSeeds();

    MakeGroupRecordSeeds();

    MakeFontSeeds();

    MakeKeyListSeeds();
    MakeNameMapAndAttributeCacheSeeds();

    MakeNetworkSeeds();

    MakeStringSetSeeds();

    MakeUIConditionSeeds();

    MakeCurveTextSeeds();
    MakeArchiveAndTableSeeds(gCorpus);
    MakeRiffChunksSeeds();
    MakeSoundFilesSeeds();
    MakeMovieFileSeeds();

    MakeNeighborhoodSeeds();
    MakeProductFileSeeds();
    MakeShaderSeeds();
    return 0;
}
