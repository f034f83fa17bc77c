#pragma once

// The behaviour-language describer of one object kind: turns behaviour-tree
// nodes into readable text for the debugger, the tree dump and editing
// tools, and answers what the trees and tools ask about primitives (their
// names, whether they only leave by their true exit, whether they can keep
// their object waiting, which string set names the bits of a flags field)
// and how tree-constant references pack into one operand word.
//
// Its words come from the string sets of type 'STR#' in the named group
// "behavior", read in English whatever the player's language; a missing
// entry shows as its quoted number.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

constexpr uint32_t kCLSID_cMarloLanguage = 0xdb241995;
// The named group "behavior" of the describer's string sets.
constexpr uint32_t kQVBehaviorStringGroup = 0x7fe59fd0;

// Appends entry `entry` (from 1) of behaviour string set `set`; a missing
// entry appends the raw value, entry - 1, in double quotes.
void CatBehStr(int32_t set, int32_t entry, cIYXString& out);
// Appends the name of the object kind with the GUID, or "unknown[%08X]".
void CatObjectName(uint32_t guid, cIYXString& out);

class cMarloLanguage
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIMarloLanguage, kIID_cIYXUnknown, kIID_cIMarloLanguage>> {
public:
    cMarloLanguage();
    ~cMarloLanguage() override;

    bool SetSelector(cIQVObjectSelector* selector) override;
    cIQVObjectSelector* GetSelector() override { return mSelector; }
    void GetString157(int32_t code, cIYXString& out) override;
    // The scope word and the name of what the node runs, its operand text
    // and, for a call of a cacheable tree, the cache note.
    void DescribeNode(cIQVBehavior* finder, int16_t treeId, cIQVBehaviorNode* node, cIYXString& out) override;
    void DescribeNodeTitle(cIQVBehavior* finder, int16_t treeId, cIQVBehaviorNode* node, cIYXString& out) override;
    void GetPrimitiveName(int16_t opcode, cIYXString& out) override;
    bool PrimitiveHasTrueExitOnly(cIQVBehaviorNode* node) override;
    bool IsBlockingPrimitive(cIQVBehaviorNode* node) override;
    bool DecodeConstantRef(uint16_t packed, int16_t& treeId, int32_t& index) override;
    bool EncodeConstantRef(int16_t treeId, int32_t index, uint16_t& packed) override;
    bool DecodeTempConstantRef(uint16_t packed, int16_t& treeId, int32_t& temp) override;
    bool EncodeTempConstantRef(int16_t treeId, int32_t temp, uint16_t& packed) override;
    int32_t GetFlagNamesSet(int32_t owner, int32_t index) override;
    void SetCurrentObjectKind(uint32_t guid) override;
    void SetCurrentStackObjectKind(uint32_t guid) override;

    // The program-wide kinds the two setters chose; null when none.
    static cIQVObjectSelector* CurrentObjectKind();
    static cIQVObjectSelector* CurrentStackObjectKind();

private:
    // The text of the node's operands: nothing without a selector that has
    // a finder, or with default operands; otherwise the primitive's
    // parameters.
    void DescribeOperands(int16_t treeId, cIQVBehaviorNode* node, cIYXString& out);

    cJBAutoRefCount<cIQVObjectSelector> mSelector;
};
