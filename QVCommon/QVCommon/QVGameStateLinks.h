#pragma once

// What the game state controller, the start-up controller, the save-game
// record and the data importer ask of the parts of the game that sit above
// this module: the lot and neighbourhood records (held here as the faces
// the controller asked for: a lot's kIID_cIQVLotInfo, a neighbourhood's
// kIID_cIQVNeighborhoodInfo), the neighbourhood and family managers, and
// the game resource system. Each entry is null until its owner fills it
// in; a null entry gives the plain answer written beside it.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

class cIYXPersistDBSegment;
class cIYXPersistResource;

struct sQVGameStateLinks {
    // ---- Lot and neighbourhood records -------------------------------------------------------

    // Null: -1.
    int32_t (*lotID)(cIYXUnknown* lot) = nullptr;
    // Null: nothing.
    void (*setLotID)(cIYXUnknown* lot, int32_t id) = nullptr;
    // The lot's name. Null: false.
    bool (*lotName)(cIYXUnknown* lot, cJBString& out) = nullptr;
    // The lot description's lot type; -1 without a description. Null: -1.
    int32_t (*lotType)(cIYXUnknown* lot) = nullptr;
    // The name of the lot's package. Null: false.
    bool (*lotPackageName)(cIYXUnknown* lot, cJBString& out) = nullptr;
    // Null: nothing.
    void (*setNeighborhoodID)(cIYXUnknown* neighborhood, int32_t id) = nullptr;
    // The display name and the folder name. Null: false.
    bool (*neighborhoodNames)(cIYXUnknown* neighborhood, cJBString& name, cJBString& folder) = nullptr;

    // ---- Neighbourhood and family managers ---------------------------------------------------

    // The setting at index of the current neighbourhood. Null: 0.
    int32_t (*neighborhoodSetting)(uint32_t index) = nullptr;
    // The lot of the neighbourhood with that name, its lot face with a
    // reference added. Null: none.
    bool (*findLotByName)(cIYXUnknown* neighborhood, const cJBString& name, cIYXUnknown** out) = nullptr;
    // The neighbourhood's lot after previous (its first for null), with a
    // reference added. Null: none.
    bool (*nextLot)(cIYXUnknown* neighborhood, cIYXUnknown* previous, cIYXUnknown** out) = nullptr;
    // The name of the lot the neighbourhood reports as its current one.
    // Null: false.
    bool (*currentLotName)(cIYXUnknown* neighborhood, cJBString& out) = nullptr;
    // A neighbourhood by folder name, then through the manager's second
    // look-up; reference added. Null: none.
    bool (*findNeighborhood)(const cJBString& name, cIYXUnknown** out) = nullptr;
    // The manager's default neighbourhood; reference added. Null: none.
    bool (*defaultNeighborhood)(cIYXUnknown** out) = nullptr;
    // The family the family manager keeps for a lot id, without a
    // reference. Null: none.
    cIYXUnknown* (*familyOfLot)(int32_t lotId) = nullptr;
    // Runs the named behaviour on the first object of the object list whose
    // event header answers query 42 with 1. Null: nothing.
    void (*runMoveInBehavior)(const char* name) = nullptr;
    // The audio resource manager's one-time start. Null: nothing.
    void (*startGameAudio)() = nullptr;

    // ---- Game resource system ----------------------------------------------------------------

    // Null: no persist system; nothing is registered, found or saved.
    void (*setPersistContext)(uint32_t id, cIYXUnknown* context) = nullptr;
    // Without a reference. Null: none.
    cIYXUnknown* (*getPersistContext)(uint32_t id) = nullptr;
    // The group the persist system gives a package name. Null: 0.
    uint32_t (*groupIDFromName)(const char* name) = nullptr;
    // The resource under the key, asked for iid; reference added. Null:
    // false.
    bool (*getResource)(const cYXPersistResourceKey& key, uint32_t iid, void** out) = nullptr;
    // Saves the resource into the segment or, for null, where the persist
    // system's rules put it. Null: false.
    bool (*saveResource)(cIYXPersistResource* resource, cIYXPersistDBSegment* segment) = nullptr;
    // The persist system's group of the segment. Null: false.
    bool (*segmentGroup)(cIYXPersistDBSegment* segment, uint32_t& group) = nullptr;
    // The database segment of a package (an object answering the package
    // interface 0x3b2271bb), without a reference. Null: none.
    cIYXPersistDBSegment* (*dbSegmentOf)(cIYXUnknown* package) = nullptr;
    // The start-up's requests to the persist system. Null: nothing.
    void (*startBackgroundWork)() = nullptr;
    void (*buildGroupMap)() = nullptr;
    void (*excludePath)(const cJBString& path) = nullptr;
    void (*applyGroupMask)(uint32_t mask, bool lateStart) = nullptr;
    void (*startupLoadingDone)() = nullptr;
    // Merges every package of the shipped folder into the user's package of
    // the same name, under the user package's group. Null: nothing.
    void (*mergePackages)(const cJBString& userFolder, const cJBString& shippedFolder) = nullptr;

    // ---- Start-up of the long-lived objects ---------------------------------------------------

    // Initialises an object the start-up made, by its class. Null: the
    // objects stay as made.
    void (*initStartupObject)(uint32_t classId, cIYXUnknown* object) = nullptr;
    // The part of a start-up step that belongs to another service: 13 the
    // game tips hear of the object folder's definitions, 14 the
    // resource-group service starts, 15 the effects load, 20 the scene
    // object module reaches the game scene system and the object module, 25
    // the inventory reads its record, 26 the game scene system hears that
    // start-up is done. Null: nothing.
    void (*startupStepDone)(uint32_t step) = nullptr;
    // Imports a shipped lot catalog folder into the user's. Null: nothing.
    void (*importLotCatalog)(const cJBString& userFolder, const cJBString& shippedFolder) = nullptr;
};

// The process's links; filled in before the game starts.
sQVGameStateLinks& QVGameStateLinks();
