#pragma once

// The behaviour finder of one object kind: the three object files through
// which its behaviour trees are found (its own private file, the semi-global
// file it shares with related kinds and the global file), with their
// resource groups. It turns a tree id into a resource key by the id's range,
// finds, creates, saves, reloads and deletes trees and constants, names
// trees and primitives, adds up the versions of a tree and every tree it
// calls, keeps the program's breakpoint list and dumps trees as text.
//
// Tree-id ranges: 0 to 255 primitives, 256 to 4095 global, 4096 to 8191
// private, 8192 to 10000 semi-global; any other id (negative ones included)
// has no file and group 0.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kCLSID_cQVBehavior = 0x1b269450;

// The kinds of tree ids.
constexpr int32_t kQVTreeKindPrimitive = 0;
constexpr int32_t kQVTreeKindGlobal = 1;
constexpr int32_t kQVTreeKindPrivate = 2;
constexpr int32_t kQVTreeKindSemiGlobal = 3;

// What DumpTrees writes and where.
struct sQVTreeDumpOptions {
    // Stop after the private file.
    bool privateOnly = false;
    // Leave out files named in dumpedFiles.
    bool skipDumped = false;
    // One text file per object file (path + the file's name + ".txt"),
    // rather than appending everything to path.
    bool filePerObjectFile = false;
    // Nodes with their trees' names and the describer's texts.
    bool showNames = false;
    // The base names of the files dumped so far; each dump adds its file.
    std::vector<std::string> dumpedFiles;
    std::string path;
};

// One breakpoint of the program's list.
struct sQVBreakpoint {
    // The base name of the object file that holds the tree; compared
    // without regard to case.
    std::string fileName;
    int16_t treeId = 0;
    int32_t nodeIndex = 0;
};

// The breakpoint list: one for the whole program, used on the main thread.
struct sQVBreakpointList {
    std::vector<sQVBreakpoint> entries;
    // The last breakpoint file loaded.
    std::string path;
};

sQVBreakpointList& QVBreakpoints();

class cQVBehavior
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVBehavior, kIID_cIYXUnknown, kIID_cIQVBehavior>> {
public:
    // No files, groups 0, GUID 0, no describer.
    cQVBehavior();
    ~cQVBehavior() override;

    cIQVBehaviorTree* FindTree(int16_t id) override;
    bool Init(uint32_t guid, cIMarloLanguage* describer, cIQVObjectFileRef* globalFile,
              cIQVObjectFileRef* privateFile, cIQVObjectFileRef* semiGlobalFile) override;
    void ApplyAllBreakpoints() override;
    void SetGlobal(int32_t group, cIQVObjectFileRef* file) override;
    void SetSemiGlobal(int32_t group, cIQVObjectFileRef* file) override;
    void SetPrivate(int32_t group, cIQVObjectFileRef* file) override;
    int32_t GetGlobalGroup() override { return mGlobalGroup; }
    int32_t GetSemiGlobalGroup() override { return mSemiGlobalGroup; }
    int32_t GetPrivateGroup() override { return mPrivateGroup; }
    int32_t GetGroupOfTree(int16_t id) override { return GetGroupOfKind(GetKindOfTree(id)); }
    int32_t GetGroupOfKind(int32_t kind) override;
    cIQVObjectFileRef* GetGlobalFile() override { return mGlobalFile; }
    cIQVObjectFileRef* GetSemiGlobalFile() override { return mSemiGlobalFile; }
    cIQVObjectFileRef* GetPrivateFile() override { return mPrivateFile; }
    cIQVObjectFileRef* GetFileOfTree(int16_t id) override { return GetFileOfKind(GetKindOfTree(id)); }
    cIQVObjectFileRef* GetFileOfKind(int32_t kind) override;
    bool GetGlobalFileName(cIYXString& out) override { return GetFileNameOfTree(256, out); }
    bool GetSemiGlobalFileName(cIYXString& out) override { return GetFileNameOfTree(8192, out); }
    bool GetPrivateFileName(cIYXString& out) override { return GetFileNameOfTree(4096, out); }
    bool GetFileNameOfTree(int16_t id, cIYXString& out) override;
    bool CreateTree(int16_t id, uint32_t iid, void** out, const char* name) override;
    bool DeleteTree(int16_t id) override;
    bool SaveTree(int16_t id) override;
    bool ReloadTree(int16_t id) override;
    void UnloadTrees() override {}
    bool GetConstants(int16_t id, uint32_t iid, void** out) override;
    uint32_t GetCombinedVersion(int16_t id) override;
    int16_t FindTreeIdByName(const char* name, bool skipGlobal, bool skipSemiGlobal) override;
    void DescribeNode(int16_t treeId, cIQVBehaviorNode* node, cIYXString& out) override;
    void DescribeNodeTitle(int16_t treeId, cIQVBehaviorNode* node, cIYXString& out) override;
    void GetTreeName(int16_t id, cIYXString& out) override;
    void GetConstantsName(int16_t id, cIYXString& out) override;
    int32_t GetPrimitiveCount() override;
    cIMarloLanguage* GetDescriber() override { return mDescriber; }
    uint32_t GetGUID() override { return mGUID; }
    bool GetAnimationName(int16_t tableId, int32_t index, cIYXString& out) override;
    bool ApplyBreakpoints(int16_t id) override;
    void SetBreakpoint(int16_t id, int32_t nodeIndex, bool on) override;
    // Stops at the end of the file or at a line that is not a decimal
    // number; the entries read before stay. False when the file cannot be
    // read.
    bool LoadBreakpoints(const char* path) override;
    void DumpTrees(sQVTreeDumpOptions& options) override;
    int16_t GetFirstIdOfKind(int32_t kind) override;
    int16_t GetLastIdOfKind(int32_t kind) override;
    void GetKindName(int32_t kind, cIYXString& out) override;
    int32_t GetKindOfTree(int16_t id) override;

    // Writes every node of the tree as a line of the dump; nothing when the
    // tree is not found.
    void DumpTree(cIYXOStream& stream, int16_t treeId, bool showNames);

private:
    cYXPersistResourceKey TreeKey(int16_t id);
    void DumpFile(cIQVObjectFileRef* file, sQVTreeDumpOptions& options);
    void DumpNode(cIYXOStream& stream, int16_t treeId, const std::string& treeName, int32_t index,
                  cIQVBehaviorTree* tree, bool showNames);

    cJBAutoRefCount<cIQVObjectFileRef> mGlobalFile;
    int32_t mGlobalGroup;
    cJBAutoRefCount<cIQVObjectFileRef> mSemiGlobalFile;
    int32_t mSemiGlobalGroup;
    cJBAutoRefCount<cIQVObjectFileRef> mPrivateFile;
    int32_t mPrivateGroup;
    uint32_t mGUID;
    cJBAutoRefCount<cIMarloLanguage> mDescriber;
};
