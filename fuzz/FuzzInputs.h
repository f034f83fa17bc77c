#pragma once

// How the fuzz targets read the first byte of an input, and the type ids
// their objects are made under: shared by the targets and the seed maker,
// so the seeds choose what they were made for.

#include <cstdint>

namespace nFuzz {

// CodecRoundTrip: compress in fast mode.
constexpr uint8_t kFastMode = 1;

// PropertySetBinary and PropertySetXml: keys of text, not numbers.
constexpr uint8_t kTextKeys = 1;
// PropertySetBinary: read from a plain stream, which cannot tell how many
// bytes are left, not from a database record.
constexpr uint8_t kPlainStream = 2;

// CommandScript: names compare with case; the text is an expression, not a
// script.
constexpr uint8_t kCaseSensitive = 1;
constexpr uint8_t kExpression = 2;

// UICondition: the text is read as a three-component vector, not a
// condition.
constexpr uint8_t kVectorText = 1;

// ResourceRecords: the reader, the first byte modulo kRecordReaders.
constexpr uint8_t kTokenRecord = 0;
constexpr uint8_t kSerialisedObjects = 1;
constexpr uint8_t kIndexCacheRecord = 2;
constexpr uint8_t kSerializableStream = 3;
constexpr uint8_t kStringResource = 4;
constexpr uint8_t kRecordReaders = 5;

// ResourceRecords: the type ids of a container's root and of the objects
// the class registry makes for it.
constexpr uint32_t kContainerRootType = 0x5EED0006;
constexpr uint32_t kContainerObjectType = 0x5EED0005;

// AnimChannels: the type id of the container's root, which holds one
// channel object by value.
constexpr uint32_t kAnimChannelRootType = 0x5EED0030;

// SceneGraphRecords: the type ids of the container's root, a scene-graph
// resource listing nodes, and of those nodes.
constexpr uint32_t kSceneGraphRootType = 0x5EED0040;
constexpr uint32_t kSceneGraphNodeType = 0x5EED0041;

// ImageFile: the row the image is read through, the first byte modulo
// kImageRowChoices: by content as the resource layer chooses, or a module's row.
constexpr uint8_t kImageByContent = 0;
constexpr uint8_t kImagePng = 1;
constexpr uint8_t kImageBmp = 2;
constexpr uint8_t kImageTga = 3;
constexpr uint8_t kImageRowChoices = 4;

// PeopleRecords: the reader, the first byte modulo kPeopleReaders; an
// inventory token's or an inventory's version follows as four bytes, high
// first.
constexpr uint8_t kPersonRecord = 0;
constexpr uint8_t kRelationshipTable = 1;
constexpr uint8_t kInventoryToken = 2;
constexpr uint8_t kInventory = 3;
constexpr uint8_t kFamilyRecord = 4;
constexpr uint8_t kFamilyHistory = 5;
constexpr uint8_t kFamilyExchangeContext = 6;
constexpr uint8_t kNeighborExchangeContext = 7;
constexpr uint8_t kPeopleReaders = 8;

// BehaviorResources: the reader, the first byte modulo kBehaviorReaders.
constexpr uint8_t kBehaviorTree = 0;
constexpr uint8_t kBehaviorConstants = 1;
constexpr uint8_t kBehaviorConstantLabels = 2;
constexpr uint8_t kTreeProperties = 3;
constexpr uint8_t kBehaviorReaders = 4;

// TreeStack: the save version the stream carries, kTreeStackVersions of the
// first byte modulo kTreeStackVersionCount: before stacks were saved, before
// frame owners were saved, and two after.
constexpr uint32_t kTreeStackVersions[] = {25, 100, 165, 200};
constexpr uint8_t kTreeStackVersionCount = 4;

// ObjectResources: the reader, the first byte modulo kObjectReaders.
constexpr uint8_t kObjectDefinition = 0;
constexpr uint8_t kObjectFunctionTable = 1;
constexpr uint8_t kObjectTypeAttributes = 2;
constexpr uint8_t kObjectTreeTable = 3;
constexpr uint8_t kObjectBreakpointFile = 4;
// An interaction record; its save version follows as two bytes, high first.
constexpr uint8_t kObjectInteraction = 5;
// A lot's save-type table, read against an empty object folder.
constexpr uint8_t kObjectSaveTypeTable = 6;
// A semi-global library record; the name is taken from the bytes.
constexpr uint8_t kObjectSemiGlobalRecord = 7;
constexpr uint8_t kObjectGUIDTranslation = 8;
constexpr uint8_t kObjectReaders = 9;

// ShapeFile: the reader, the first byte modulo kShapeReaders: a whole shape
// file, a bare LZ77 stream, a block stream or a DCT stream (whose image
// width and height are the next two bytes).
constexpr uint8_t kShapeWholeFile = 0;
constexpr uint8_t kShapeLz77Stream = 1;
constexpr uint8_t kShapeBlockStream = 2;
constexpr uint8_t kShapeDctStream = 3;
constexpr uint8_t kShapeReaders = 4;

// WorldRecords: the reader, the first byte modulo kWorldRecordReaders.
constexpr uint8_t kWorldBytes = 0;
constexpr uint8_t kWorldFloats = 1;
constexpr uint8_t kWorldIdLists = 2;
constexpr uint8_t kWorldFloorPatterns = 3;
constexpr uint8_t kWorldMarkers = 4;
constexpr uint8_t kWorldAwnings = 5;
constexpr uint8_t kWorldGrid = 6;
constexpr uint8_t kWorldNameTable = 7;
constexpr uint8_t kWorldLocationIndex = 8;
constexpr uint8_t kWorldHeader = 9;
constexpr uint8_t kWorldRecordReaders = 10;

// NeighborhoodRecords: the reader, the first byte modulo kNeighborhoodReaders.
constexpr uint8_t kWeatherRecord = 0;
constexpr uint8_t kNeighborhoodInfoRecord = 1;
constexpr uint8_t kBaseLotInfoRecord = 2;
constexpr uint8_t kLotInfoRecord = 3;
constexpr uint8_t kNeighborhoodRecord = 4;
constexpr uint8_t kNeighborhoodReaders = 5;

} // namespace nFuzz
