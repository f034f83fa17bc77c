#pragma once

// A small counted container of numbered values that carries the inputs and
// outputs of one command invocation between the object script bridge and the
// command it calls: the caller fills one set with the arguments under keys
// 0, 1, 2 ..., the command writes its results into a second set, and the
// caller reads them back in key order with GetFirstKey and GetNextKey.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include <cstdint>
#include <map>

// Both ids name the same interface.
constexpr uint32_t kIID_cIYXCommandParameterSet = 0x4B8C39E4;
constexpr uint32_t kIID_cIYXCommandParameterSet2 = 0x4B8C39E5;

class cIYXCommandParameterSet : public cIYXUnknown {
public:
    // GetFirstKey and GetNextKey answer it when there is no key.
    static constexpr uint32_t kNoKey = 0xFFFFFFFF;
    // ParameterEquals with this key tests every parameter.
    static constexpr uint32_t kAnyKey = 0xFFFFFFFE;
    // Holds the signed value of SetReservedInt; the script bridge skips it
    // when it hands the outputs back.
    static constexpr uint32_t kReservedKey = 0x2B999D2B;
    // The only type HasParameter accepts.
    static constexpr uint32_t kAnyType = 255;

    virtual uint32_t GetParameterCount() = 0;
    // Appends empty values while there are fewer than count parameters and
    // removes the highest keys while there are more; answers count.
    virtual uint32_t SetParameterCount(uint32_t count) = 0;
    // The set's own empty value when the key is absent; nothing is entered.
    virtual cJBVariant& GetParameter(uint32_t key) = 0;
    // Null when the key is absent.
    virtual cJBVariant* FindParameter(uint32_t key) = 0;
    virtual void SetParameter(uint32_t key, const cJBVariant& value) = 0;
    // Key 0 in an empty set, else the highest key plus one.
    virtual void AppendParameter(const cJBVariant& value) = 0;
    virtual void RemoveParameter(uint32_t key) = 0;
    virtual void SetReservedInt(int32_t value) = 0;
    // True when the value is text equal to the given text (letter case
    // ignored unless caseSensitive); a value that is not text never equals.
    // kAnyKey asks whether any parameter does.
    virtual bool ParameterEquals(uint32_t key, const char* text, bool caseSensitive) = 0;
    // True only when the key is present and type is kAnyType.
    virtual bool HasParameter(uint32_t key, uint32_t type) = 0;
    virtual uint32_t GetFirstKey() = 0;
    // The next higher key; kNoKey when key is absent or the highest.
    virtual uint32_t GetNextKey(uint32_t key) = 0;
    virtual ~cIYXCommandParameterSet() = default;
};

// Made directly with new; the count starts at 0.
class cYXCommandParameterSet
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXCommandParameterSet, kIID_cIYXUnknown, kIID_cIYXCommandParameterSet,
                                                kIID_cIYXCommandParameterSet2>> {
public:
    cYXCommandParameterSet() = default;
    cYXCommandParameterSet(const cYXCommandParameterSet&) = delete;
    cYXCommandParameterSet& operator=(const cYXCommandParameterSet&) = delete;

    uint32_t GetParameterCount() override;
    uint32_t SetParameterCount(uint32_t count) override;
    cJBVariant& GetParameter(uint32_t key) override;
    cJBVariant* FindParameter(uint32_t key) override;
    void SetParameter(uint32_t key, const cJBVariant& value) override;
    void AppendParameter(const cJBVariant& value) override;
    void RemoveParameter(uint32_t key) override;
    void SetReservedInt(int32_t value) override;
    bool ParameterEquals(uint32_t key, const char* text, bool caseSensitive) override;
    bool HasParameter(uint32_t key, uint32_t type) override;
    uint32_t GetFirstKey() override;
    uint32_t GetNextKey(uint32_t key) override;
    ~cYXCommandParameterSet() override = default;

private:
    std::map<uint32_t, cJBVariant> mParameters;
    cJBVariant mEmptyValue;
};
