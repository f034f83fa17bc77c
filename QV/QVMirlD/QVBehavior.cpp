#include "QV/QVMirlD/QVBehavior.h"

#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVBehaviorTree.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "QVCommon/QVPersist/QVStringSetResources.h"
#include "YXFrame/Dranny/Base/JBTextFile.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

struct sFinderKind {
    const char* name;
    int16_t firstId;
    int16_t lastId;
};

const sFinderKind kFinderKinds[] = {
    {"Primitives", 0, 255},
    {"Global", 256, 4095},
    {"Private", 4096, 8191},
    {"Semi-global", 8192, 10000},
};
constexpr int32_t kFinderKindCount = sizeof(kFinderKinds) / sizeof(kFinderKinds[0]);

constexpr int16_t kFinderErrorTreeId = 32767;
// The string set that names the primitives.
constexpr uint32_t kFinderPrimitiveNamesGroup = 0x7fe59fd0;
constexpr uint32_t kFinderPrimitiveNamesInstance = 139;
constexpr uint16_t kFinderDefaultOperand = 0xFFFF;

// Object file names compare without regard to ASCII case.
bool SameFinderFileName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t index = 0; index < a.size(); ++index) {
        const char left = a[index] >= 'A' && a[index] <= 'Z' ? static_cast<char>(a[index] - 'A' + 'a') : a[index];
        const char right = b[index] >= 'A' && b[index] <= 'Z' ? static_cast<char>(b[index] - 'A' + 'a') : b[index];
        if (left != right) {
            return false;
        }
    }
    return true;
}

std::string FinderBaseName(cIQVObjectFileRef* file)
{
    cJBString name;
    if (!file || file->GetBaseName(name) != kQVObjectFileOK || !name.ToChar()) {
        return std::string();
    }
    return name.ToChar();
}

// A whole line of decimal digits (an optional sign first) as a number.
bool ParseFinderNumber(const cIYXString& line, int64_t& out)
{
    const char* text = line.ToChar();
    if (!text) {
        return false;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    if (*text < '0' || *text > '9') {
        return false;
    }
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            return false;
        }
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (*text != 0) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

bool HasDefaultOperands(cIQVBehaviorNode* node)
{
    for (int32_t word = 0; word < 4; ++word) {
        if (static_cast<uint16_t>(node->GetOperand(word)) != kFinderDefaultOperand) {
            return false;
        }
    }
    return true;
}

std::string FinderTargetText(uint16_t target)
{
    switch (target) {
    case kQVTargetTrue:
        return "true";
    case kQVTargetFalse:
        return "false";
    case kQVTargetError:
        return "undefined";
    default:
        return std::to_string(target);
    }
}

std::string FinderText(const cIYXString& text)
{
    return text.ToChar() ? std::string(text.ToChar()) : std::string();
}

} // namespace

sQVBreakpointList& QVBreakpoints()
{
    static sQVBreakpointList list;
    return list;
}

cQVBehavior::cQVBehavior() : mGlobalGroup(0), mSemiGlobalGroup(0), mPrivateGroup(0), mGUID(0) {}

cQVBehavior::~cQVBehavior() = default;

bool cQVBehavior::Init(uint32_t guid, cIMarloLanguage* describer, cIQVObjectFileRef* globalFile,
                       cIQVObjectFileRef* privateFile, cIQVObjectFileRef* semiGlobalFile)
{
    if (globalFile) {
        SetGlobal(static_cast<int32_t>(globalFile->GetGroup()), globalFile);
    }
    if (semiGlobalFile) {
        SetSemiGlobal(static_cast<int32_t>(semiGlobalFile->GetGroup()), semiGlobalFile);
    }
    if (privateFile) {
        SetPrivate(static_cast<int32_t>(privateFile->GetGroup()), privateFile);
    }
    mGUID = guid;
    mDescriber = describer;
    ApplyAllBreakpoints();
    return true;
}

void cQVBehavior::SetGlobal(int32_t group, cIQVObjectFileRef* file)
{
    if (file != mGlobalFile) {
        mGlobalGroup = group;
        mGlobalFile = file;
    }
}

void cQVBehavior::SetSemiGlobal(int32_t group, cIQVObjectFileRef* file)
{
    if (file != mSemiGlobalFile) {
        mSemiGlobalGroup = group;
        mSemiGlobalFile = file;
    }
}

void cQVBehavior::SetPrivate(int32_t group, cIQVObjectFileRef* file)
{
    if (file != mPrivateFile) {
        mPrivateGroup = group;
        mPrivateFile = file;
    }
}

// ---- Ranges --------------------------------------------------------------------------------------

int32_t cQVBehavior::GetKindOfTree(int16_t id)
{
    if (id < 256) {
        return kQVTreeKindPrimitive;
    }
    if (id <= 4095) {
        return kQVTreeKindGlobal;
    }
    if (id >= 8192 && id <= 10000) {
        return kQVTreeKindSemiGlobal;
    }
    if (id >= 4096 && id <= 8191) {
        return kQVTreeKindPrivate;
    }
    return kQVTreeKindPrimitive;
}

int32_t cQVBehavior::GetGroupOfKind(int32_t kind)
{
    switch (kind) {
    case kQVTreeKindGlobal:
        return mGlobalGroup;
    case kQVTreeKindPrivate:
        return mPrivateGroup;
    case kQVTreeKindSemiGlobal:
        return mSemiGlobalGroup;
    default:
        return 0;
    }
}

cIQVObjectFileRef* cQVBehavior::GetFileOfKind(int32_t kind)
{
    switch (kind) {
    case kQVTreeKindGlobal:
        return mGlobalFile;
    case kQVTreeKindPrivate:
        return mPrivateFile;
    case kQVTreeKindSemiGlobal:
        return mSemiGlobalFile;
    default:
        return nullptr;
    }
}

bool cQVBehavior::GetFileNameOfTree(int16_t id, cIYXString& out)
{
    cIQVObjectFileRef* const file = GetFileOfTree(id);
    if (!file) {
        return false;
    }
    file->GetBaseName(out);
    return true;
}

int16_t cQVBehavior::GetFirstIdOfKind(int32_t kind)
{
    return kind > 0 && kind < kFinderKindCount ? kFinderKinds[kind].firstId : 0;
}

int16_t cQVBehavior::GetLastIdOfKind(int32_t kind)
{
    return kind > 0 && kind < kFinderKindCount ? kFinderKinds[kind].lastId : 0;
}

void cQVBehavior::GetKindName(int32_t kind, cIYXString& out)
{
    out.FromChar(kind >= 0 && kind < kFinderKindCount ? kFinderKinds[kind].name : "unknown");
}

cYXPersistResourceKey cQVBehavior::TreeKey(int16_t id)
{
    return cYXPersistResourceKey(kQVBehaviorTreeType, static_cast<uint32_t>(GetGroupOfTree(id)),
                                 static_cast<uint32_t>(id), 0);
}

// ---- Trees and constants ---------------------------------------------------------------------------

cIQVBehaviorTree* cQVBehavior::FindTree(int16_t id)
{
    cIQVMirlSystem* const system = QVSimulationSystem();
    cIQVBehaviorTree* tree = nullptr;
    if (!system || !system->GetBehaviorResource(TreeKey(id), kIID_cIQVBehaviorTree, reinterpret_cast<void**>(&tree)) ||
        !tree) {
        return nullptr;
    }
    tree->SetDescriber(mDescriber);
    // The simulation system's cache keeps the tree alive.
    tree->Release();
    return tree;
}

bool cQVBehavior::CreateTree(int16_t id, uint32_t iid, void** out, const char* name)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    cIQVBehaviorTree* tree = nullptr;
    if (!system || !system->GetResourceManager()->CreateNewResource(TreeKey(id), kIID_cIQVBehaviorTree,
                                                                    reinterpret_cast<void**>(&tree), 0, 0) ||
        !tree) {
        return false;
    }
    const cJBAutoRefCount<cIQVBehaviorTree> made(tree);
    tree->Release();
    made->SetDescriber(mDescriber);
    made->SetName(name);
    return made->QueryInterface(iid, out);
}

bool cQVBehavior::DeleteTree(int16_t id)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system) {
        return true;
    }
    const cYXPersistResourceKey key = TreeKey(id);
    cIYXPersistDBSegment* segment = nullptr;
    if (system->GetResourceManager()->FindDBSegment(key, &segment) && segment) {
        segment->DeleteRecord(key);
        segment->Release();
    }
    system->GetResourceManager()->RemoveCachedResource(key);
    return true;
}

bool cQVBehavior::SaveTree(int16_t id)
{
    cIQVBehaviorTree* const tree = FindTree(id);
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!tree || !system) {
        return false;
    }
    const cYXPersistResourceKey key = TreeKey(id);
    cIYXPersistDBSegment* found = nullptr;
    if (!system->GetBestGroupSegmentForKey(key, kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&found)) ||
        !found) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(found);
    found->Release();
    cIYXPersistResource* resource = nullptr;
    if (!system->IsSegmentWritable(segment) ||
        !tree->QueryInterface(kIID_cIYXPersistResource, reinterpret_cast<void**>(&resource))) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResource> held(resource);
    resource->Release();
    resource->SetKey(key);
    return system->SaveResourceToSegment(resource, segment);
}

bool cQVBehavior::ReloadTree(int16_t id)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (system) {
        system->GetResourceManager()->RemoveCachedResource(TreeKey(id));
    }
    return FindTree(id) != nullptr;
}

bool cQVBehavior::GetConstants(int16_t id, uint32_t iid, void** out)
{
    cIQVMirlSystem* const system = QVSimulationSystem();
    const cYXPersistResourceKey key(kQVBehaviorConstantsType, static_cast<uint32_t>(GetGroupOfTree(id)),
                                    static_cast<uint32_t>(id), 0);
    return system && system->GetBehaviorResource(key, iid, out);
}

void cQVBehavior::GetConstantsName(int16_t id, cIYXString& out)
{
    cIQVBehaviorConstants* constants = nullptr;
    if (!GetConstants(id, kIID_cIQVBehaviorConstants, reinterpret_cast<void**>(&constants)) || !constants) {
        out.FromChar("");
        return;
    }
    constants->GetName(out);
    constants->Release();
}

uint32_t cQVBehavior::GetCombinedVersion(int16_t id)
{
    std::vector<int16_t> stack{id};
    std::vector<int16_t> visited;
    uint32_t sum = 0;
    while (!stack.empty()) {
        const int16_t next = stack.back();
        stack.pop_back();
        if (std::find(visited.begin(), visited.end(), next) != visited.end()) {
            continue;
        }
        visited.push_back(next);
        cIQVBehaviorTree* const tree = FindTree(next);
        if (!tree) {
            continue;
        }
        const uint32_t version = static_cast<uint32_t>(tree->GetVersion());
        sum += version;
        if (next == id) {
            sum += version << 16;
        }
        for (int32_t index = 0; index < tree->GetNodeCount(); ++index) {
            cIQVBehaviorNode* const node = tree->GetNode(static_cast<uint32_t>(index));
            const int16_t opcode = node ? node->GetOpcode() : 0;
            if (opcode >= kQVFirstTreeCall) {
                stack.push_back(opcode);
            }
        }
    }
    return sum;
}

int16_t cQVBehavior::FindTreeIdByName(const char* name, bool skipGlobal, bool skipSemiGlobal)
{
    cIQVObjectFileRef* const files[] = {mPrivateFile, skipSemiGlobal ? nullptr : static_cast<cIQVObjectFileRef*>(mSemiGlobalFile),
                                        skipGlobal ? nullptr : static_cast<cIQVObjectFileRef*>(mGlobalFile)};
    for (cIQVObjectFileRef* const file : files) {
        uint16_t id = 0;
        if (file && file->FindResourceID(kQVBehaviorTreeType, name, id) && id != 0) {
            return static_cast<int16_t>(id);
        }
    }
    return 0;
}

// ---- Names and texts -------------------------------------------------------------------------------

void cQVBehavior::GetTreeName(int16_t id, cIYXString& out)
{
    out.FromChar("");
    if (id < kQVFirstTreeCall) {
        if (mDescriber) {
            mDescriber->GetPrimitiveName(id, out);
        }
        return;
    }
    if (id == kFinderErrorTreeId) {
        out.FromChar("***error***");
        return;
    }
    if (cIQVBehaviorTree* const tree = FindTree(id)) {
        tree->GetName(out);
        return;
    }
    cIQVObjectFileRef* const file = GetFileOfTree(id);
    cIQVPersistDBRecord* opened = nullptr;
    if (file && file->IsOpen() && file->OpenRecord(kQVBehaviorTreeType, static_cast<uint16_t>(id), &opened) &&
        opened) {
        file->GetRecordName(opened, out);
        opened->Release();
    }
}

void cQVBehavior::DescribeNode(int16_t treeId, cIQVBehaviorNode* node, cIYXString& out)
{
    out.FromChar("");
    if (!node) {
        return;
    }
    if (mDescriber) {
        mDescriber->DescribeNode(this, treeId, node, out);
        if (out.ToChar() && out.ToChar()[0] != 0) {
            return;
        }
    }
    std::string text;
    const int16_t opcode = node->GetOpcode();
    if (opcode >= kQVFirstTreeCall) {
        cJBString name;
        GetTreeName(opcode, name);
        text = FinderText(name);
    } else {
        text = "Prim #" + std::to_string(opcode);
    }
    text += "(";
    if (HasDefaultOperands(node)) {
        text += "default";
    } else {
        char operands[128];
        std::snprintf(operands, sizeof(operands), " %d,%d,%d,%d,%d,%d,%d,%d", node->GetOperand(0),
                      node->GetOperand(1), node->GetOperand(2), node->GetOperand(3), node->GetOperand(4),
                      node->GetOperand(5), node->GetOperand(6), node->GetOperand(7));
        text += operands;
    }
    text += ")";
    out.FromChar(text.c_str());
}

void cQVBehavior::DescribeNodeTitle(int16_t treeId, cIQVBehaviorNode* node, cIYXString& out)
{
    out.FromChar("");
    if (mDescriber && node) {
        mDescriber->DescribeNodeTitle(this, treeId, node, out);
    }
}

int32_t cQVBehavior::GetPrimitiveCount()
{
    cIQVPersistSystem* const system = QVPersistSystem();
    cIQVStringSet* names = nullptr;
    const cYXPersistResourceKey key(kQVStringSetType, kFinderPrimitiveNamesGroup, kFinderPrimitiveNamesInstance, 0);
    if (!system || !system->GetResource(key, kIID_cIQVStringSet, reinterpret_cast<void**>(&names), 0, 0) || !names) {
        return 0;
    }
    const int32_t count = names->GetStringCount(0);
    names->Release();
    return count;
}

bool cQVBehavior::GetAnimationName(int16_t tableId, int32_t index, cIYXString& out)
{
    const cJBAutoRefCount<cIQVAnimTable> table(static_cast<cIQVAnimTable*>(new cQVAnimTable()));
    if (table->LoadFromFileRef(mPrivateFile, tableId) != 0) {
        return false;
    }
    return table->GetAnimName(&out, index);
}

// ---- Breakpoints -----------------------------------------------------------------------------------

bool cQVBehavior::ApplyBreakpoints(int16_t id)
{
    cIQVObjectFileRef* const file = GetFileOfTree(id);
    cIQVBehaviorTree* const tree = file ? FindTree(id) : nullptr;
    if (!tree) {
        return false;
    }
    const int32_t nodeCount = tree->GetNodeCount();
    for (int32_t index = 0; index < nodeCount; ++index) {
        if (cIQVBehaviorNode* const node = tree->GetNode(static_cast<uint32_t>(index))) {
            node->SetBreakpoint(false);
        }
    }
    const std::string fileName = FinderBaseName(file);
    std::vector<sQVBreakpoint>& entries = QVBreakpoints().entries;
    bool removed = false;
    for (auto entry = entries.begin(); entry != entries.end();) {
        if (entry->treeId != id || !SameFinderFileName(entry->fileName, fileName)) {
            ++entry;
            continue;
        }
        if (entry->nodeIndex < 0 || entry->nodeIndex >= nodeCount) {
            entry = entries.erase(entry);
            removed = true;
            continue;
        }
        if (cIQVBehaviorNode* const node = tree->GetNode(static_cast<uint32_t>(entry->nodeIndex))) {
            node->SetBreakpoint(true);
        }
        ++entry;
    }
    return removed;
}

void cQVBehavior::SetBreakpoint(int16_t id, int32_t nodeIndex, bool on)
{
    const std::string fileName = FinderBaseName(GetFileOfTree(id));
    std::vector<sQVBreakpoint>& entries = QVBreakpoints().entries;
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const sQVBreakpoint& entry) {
        return entry.treeId == id && entry.nodeIndex == nodeIndex && SameFinderFileName(entry.fileName, fileName);
    });
    if (found == entries.end() && on) {
        entries.push_back(sQVBreakpoint{fileName, id, nodeIndex});
    } else if (found != entries.end() && !on) {
        entries.erase(found);
    }
    ApplyBreakpoints(id);
}

void cQVBehavior::ApplyAllBreakpoints()
{
    const std::vector<sQVBreakpoint>& entries = QVBreakpoints().entries;
    if (entries.empty()) {
        return;
    }
    for (cIQVObjectFileRef* const file : {static_cast<cIQVObjectFileRef*>(mGlobalFile),
                                          static_cast<cIQVObjectFileRef*>(mPrivateFile),
                                          static_cast<cIQVObjectFileRef*>(mSemiGlobalFile)}) {
        if (!file) {
            continue;
        }
        const std::string fileName = FinderBaseName(file);
        // Applying a tree may drop entries; the scan then starts over. Each
        // restart follows a removal, so the scan ends.
        for (size_t index = 0; index < entries.size();) {
            const sQVBreakpoint entry = entries[index];
            ++index;
            if (!SameFinderFileName(entry.fileName, fileName)) {
                continue;
            }
            cIQVBehaviorTree* const tree = FindTree(entry.treeId);
            if (tree && entry.nodeIndex >= 0 && entry.nodeIndex < tree->GetNodeCount() &&
                ApplyBreakpoints(entry.treeId)) {
                index = 0;
            }
        }
    }
}

bool cQVBehavior::LoadBreakpoints(const char* path)
{
    sQVBreakpointList& list = QVBreakpoints();
    list.path = path ? path : "";
    list.entries.clear();
    cJBTextFile file(list.path.c_str());
    cJBString line;
    int64_t count = 0;
    if (!file.ReadLine(line)) {
        return false;
    }
    if (!ParseFinderNumber(line, count)) {
        return true;
    }
    // The count is only what the file claims: reading ends with the file
    // or at a line that is not a number.
    for (int64_t entry = 0; entry < count; ++entry) {
        cJBString fileName;
        cJBString treeLine;
        cJBString nodeLine;
        int64_t treeId = 0;
        int64_t nodeIndex = 0;
        if (!file.ReadLine(fileName) || !file.ReadLine(treeLine) || !file.ReadLine(nodeLine) ||
            !ParseFinderNumber(treeLine, treeId) || !ParseFinderNumber(nodeLine, nodeIndex)) {
            break;
        }
        list.entries.push_back(sQVBreakpoint{FinderText(fileName), static_cast<int16_t>(treeId),
                                             static_cast<int32_t>(nodeIndex)});
    }
    return true;
}

// ---- The dump --------------------------------------------------------------------------------------

void cQVBehavior::DumpTrees(sQVTreeDumpOptions& options)
{
    DumpFile(mPrivateFile, options);
    if (options.privateOnly) {
        return;
    }
    DumpFile(mSemiGlobalFile, options);
    DumpFile(mGlobalFile, options);
}

void cQVBehavior::DumpNode(cIYXOStream& stream, int16_t treeId, const std::string& treeName, int32_t index,
                           cIQVBehaviorTree* tree, bool showNames)
{
    char prefix[128];
    if (showNames && !treeName.empty()) {
        std::snprintf(prefix, sizeof(prefix), "(%s).%03d ", treeName.c_str(), index);
    } else {
        std::snprintf(prefix, sizeof(prefix), "%05d.%03d ", treeId, index);
    }
    stream.SetString(prefix);
    cIQVBehaviorNode* const node = tree->GetNode(static_cast<uint32_t>(index));
    if (!node) {
        stream.SetString("non-existent\n");
        return;
    }
    std::string targets = "true:" + FinderTargetText(node->GetTrueTarget());
    if (!tree->HasTrueExitOnly(index)) {
        targets += " false:" + FinderTargetText(node->GetFalseTarget());
    }
    if (showNames) {
        cJBString description;
        DescribeNode(treeId, node, description);
        stream.SetString((FinderText(description) + " " + targets + "\n").c_str());
        return;
    }
    char operands[64];
    if (HasDefaultOperands(node)) {
        std::snprintf(operands, sizeof(operands), "(default)");
    } else {
        std::snprintf(operands, sizeof(operands), "(%04X %04X %04X %04X)",
                      static_cast<unsigned>(static_cast<int32_t>(node->GetOperand(0))),
                      static_cast<unsigned>(static_cast<int32_t>(node->GetOperand(1))),
                      static_cast<unsigned>(static_cast<int32_t>(node->GetOperand(2))),
                      static_cast<unsigned>(static_cast<int32_t>(node->GetOperand(3))));
    }
    const int16_t opcode = node->GetOpcode();
    cJBString calledName;
    GetTreeName(opcode, calledName);
    std::string line;
    if (opcode < kQVFirstTreeCall) {
        char head[64];
        std::snprintf(head, sizeof(head), " prim %d ", opcode);
        line = std::string(head) + operands + " " + targets + " (" + FinderText(calledName) + ")\n";
    } else {
        char head[64];
        std::snprintf(head, sizeof(head), " call %05d.%03d ", opcode, 0);
        line = std::string(head) + operands + " " + targets + " ";
        const int32_t kind = GetKindOfTree(opcode);
        if (kind == kQVTreeKindPrivate) {
            line += "(" + FinderText(calledName) + ")\n";
        } else {
            cJBString kindName;
            GetKindName(kind, kindName);
            line += "(" + FinderText(kindName) + "::" + FinderText(calledName) + ")\n";
        }
    }
    stream.SetString(line.c_str());
}

void cQVBehavior::DumpTree(cIYXOStream& stream, int16_t treeId, bool showNames)
{
    cIQVBehaviorTree* const tree = FindTree(treeId);
    if (!tree) {
        return;
    }
    cJBString name;
    tree->GetName(name);
    for (int32_t index = 0; index < tree->GetNodeCount(); ++index) {
        DumpNode(stream, treeId, FinderText(name), index, tree, showNames);
    }
}

void cQVBehavior::DumpFile(cIQVObjectFileRef* file, sQVTreeDumpOptions& options)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!file || !system) {
        return;
    }
    const std::string fileName = FinderBaseName(file);
    if (options.skipDumped && std::find(options.dumpedFiles.begin(), options.dumpedFiles.end(), fileName) !=
                                  options.dumpedFiles.end()) {
        return;
    }
    const std::string path = options.filePerObjectFile ? options.path + fileName + ".txt" : options.path;
    cJBOFStream stream(path.c_str(), false, true, false, !options.filePerObjectFile);
    if (!stream.IsValid()) {
        return;
    }
    stream.SetString((fileName + "\n").c_str());
    tYXPersistResourceKeyList keys;
    system->GetKeysOfGroupAndType(keys, file->GetGroup(), kQVBehaviorTreeType);
    for (const cYXPersistResourceKey& key : keys) {
        DumpTree(stream, static_cast<int16_t>(key.mInstance), options.showNames);
    }
    stream.SetString("\n");
    stream.Flush();
    options.dumpedFiles.push_back(fileName);
}
