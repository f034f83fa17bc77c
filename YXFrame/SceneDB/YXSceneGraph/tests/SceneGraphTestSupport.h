#pragma once

// What the scene-graph tests share: a framework with a resource manager and
// the class registry (the scene graph's classes and the test classes bound),
// a node class over the object-graph layer and a resource over the resource
// base that holds a list of such nodes.

#include "YXFrame/Persist/tests/PersistTestSupport.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/Extension.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/ObjectGraphNode.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SGResource.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSceneGraphTest {

using nPersistTest::tBytes;

constexpr uint32_t kTestNodeType = 0x7e570a01;
constexpr uint32_t kTestResourceType = 0x7e570a02;
constexpr uint32_t kTestGroup = 0x7e570a03;

// Starts the framework, the resource manager and the class registry once,
// and the string pool for each test.
void SetUpSceneGraph();

// Every (factory class id, resource type) the resource manager was asked to
// register, in order; the test that reads them clears them first.
std::vector<std::pair<uint32_t, uint32_t>>& FactoryRegistrations();

class cTestResource;

class cTestNode : public nYXSceneGraph::cObjectGraphNodeT<nYXSceneGraph::cIObjectGraphNode,
                                                          nYXSceneGraph::cObjectGraphNodeImpl> {
public:
    bool Clone(uint32_t mode, uint32_t iid, void** out, nYXSceneGraph::cINodeCloneContext* context) override;
    cIYXPersistResource2* Resource() override;

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cTestNode", kTestNodeType, 1); }
    void WriteTo(cIYXPersistWriter& writer) override;

    cIYXPersistResource2* mResource = nullptr;
};

// A resource whose record is the resource base and references to its nodes.
class cTestResource : public nYXSceneGraph::cSGResource {
public:
    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override { return cYXPersistTypeInfo("cTestResource", kTestResourceType, 1); }
    void WriteTo(cIYXPersistWriter& writer) override;
    const char* NameSuffix() override { return "_test"; }
    const char* TypeTag() override { return "0tt"; }

    void AddNode(cTestNode* node);

    std::vector<cJBAutoRefCount<cTestNode>> mNodes;
};

// A node or resource made with a reference for the holder.
cJBAutoRefCount<cTestNode> NewNode(const char* name = nullptr);
cJBAutoRefCount<cTestResource> NewResource();
cJBAutoRefCount<nYXSceneGraph::cTagExtension> NewTag(const char* text);

// The whole container of a resource as the persist writer writes it.
tBytes Written(nYXSceneGraph::cSGResource* resource);
// Reads a container into the resource; the reader's answer.
bool ReadInto(nYXSceneGraph::cSGResource* resource, const tBytes& bytes);

// The bytes of a counted text as the writer stores short texts.
tBytes Counted(const std::string& text);
void PutU32(tBytes& bytes, uint32_t value);
void Append(tBytes& bytes, const tBytes& more);
// Where needle starts in bytes; npos when absent.
size_t Find(const tBytes& bytes, const tBytes& needle);

// The chain of a node from its head: tag texts, "skin " and the skin's name,
// or the type word of any other extension.
std::vector<std::string> ChainOf(nYXSceneGraph::cIObjectGraphNode& node);

} // namespace nSceneGraphTest
