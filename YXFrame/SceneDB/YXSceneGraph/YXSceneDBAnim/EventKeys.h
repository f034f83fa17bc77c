#pragma once

// Event keys: moments on an animation's time line at which the game is told
// that something happens, each with a time (milliseconds), an event type and
// a text of name=value parameter lines. Plain lists keep keys in the order
// added; the event channel an animation resource owns keeps them sorted by
// time. Event handlers are handed the keys a playback step passed.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Persist/YXPersistStream.h"

#include <cstdint>
#include <vector>

namespace nYXSceneDBAnim {

constexpr uint32_t kCLSID_cEventKey = 0x3b427765;
constexpr uint32_t kIID_cIEventKey = 0x5b42776d;
constexpr uint32_t kCLSID_cEventKeyList = 0x9b427bf9;
constexpr uint32_t kIID_cIEventKeyList = 0xbb427bfe;
constexpr uint32_t kCLSID_cEventChannel = 0xbb426c5d;
constexpr uint32_t kIID_cIEventChannel = 0xfb426c63;
constexpr uint32_t kCLSID_cEventHandler = 0xdb4265ec;
constexpr uint32_t kIID_cIEventHandler = 0x3b4265f2;

class cIChoreoRequest;

class cIEventKey : public cIYXPersistSerializable2 {
public:
    // A new key (count 0) with the same time, type and text.
    virtual cIEventKey* Clone() = 0;
    virtual void SetTime(float time) = 0;
    virtual void SetType(int32_t type) = 0;
    // Null empties the text.
    virtual void SetText(const char* text) = 0;
    // Replaces every parameter line of that name by name=value, or removes
    // them all when value is null; appends the line when there was none.
    virtual void SetParameter(const char* name, const char* value) = 0;
    virtual float GetTime() const = 0;
    virtual int32_t GetType() const = 0;
    virtual const char* GetText() const = 0;
    // The value of the first line of that name; empty when there is none.
    virtual void GetParameter(const char* name, cIYXString& out) const = 0;

protected:
    ~cIEventKey() = default;
};

// Indexes must be valid: 0 <= index < GetNumKeys().
class cIEventKeyList : public cIYXPersistSerializable2 {
public:
    // Not counted.
    virtual cIEventKey* GetKey(int32_t index) = 0;
    // A plain list appends; a channel inserts in time order.
    virtual void AddKey(cIEventKey* key) = 0;
    virtual void RemoveKey(int32_t index) = 0;
    // Removes the key at index and every key after it.
    virtual void RemoveKeysFrom(int32_t index) = 0;
    virtual void Clear() = 0;
    virtual const cIEventKey* GetKey(int32_t index) const = 0;
    // The first index at or after start that holds that very key; -1 if none.
    virtual int32_t FindKey(const cIEventKey* key, int32_t start) const = 0;
    virtual int32_t GetNumKeys() const = 0;

protected:
    ~cIEventKeyList() = default;
};

class cIEventChannel : public cIEventKeyList {
public:
    // The channel as a referent: its Resource() is its owner's resource.
    virtual cIYXPersistSerializableReferent* AsSerializableReferent() = 0;
    // Not counted: the owner holds the channel.
    virtual void SetOwner(cIYXPersistSerializableReferent* owner) = 0;
    virtual const cIYXPersistSerializableReferent* AsSerializableReferent() const = 0;
    virtual cIYXPersistSerializableReferent* GetOwner() const = 0;
    // Time searches answer the key count when nothing is found.
    virtual int32_t FindKeyAfterTime(float time, int32_t start) const = 0;
    virtual int32_t FindKeyAtOrAfterTime(float time, int32_t start) const = 0;
    // Type and parameter searches answer -1 when nothing is found. Backwards
    // they begin at min(start, count - 1).
    virtual int32_t FindKeyOfType(int32_t type, int32_t start, bool backwards) const = 0;
    virtual int32_t FindKeyWithParameter(int32_t type, const char* name, const char* value, int32_t start,
                                         bool backwards) const = 0;
    virtual int32_t FindKeyWithIntParameter(int32_t type, const char* name, int32_t value, int32_t start,
                                            bool backwards) const = 0;

protected:
    ~cIEventChannel() = default;
};

class cIEventHandler : public cIYXUnknown {
public:
    // Acts on the keys of the list from firstIndex to its end; the other
    // arguments describe the playback step that passed them.
    virtual void HandleEvents(int32_t time, int32_t elapsed, float animTime, float animStep, float animLength,
                              bool reverse, cIEventKeyList* keys, int32_t firstIndex, cIChoreoRequest* request) = 0;

protected:
    ~cIEventHandler() = default;
};

class cEventKey
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIEventKey, kIID_cIYXUnknown, kIID_cIEventKey, kIID_cIYXPersistSerializable2>> {
public:
    cEventKey() = default;
    cEventKey(const cEventKey&) = delete;
    cEventKey& operator=(const cEventKey&) = delete;

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    cIEventKey* Clone() override;
    void SetTime(float time) override { mTime = time; }
    void SetType(int32_t type) override { mType = type; }
    void SetText(const char* text) override { mText.FromChar(text ? text : ""); }
    void SetParameter(const char* name, const char* value) override;
    float GetTime() const override { return mTime; }
    int32_t GetType() const override { return mType; }
    const char* GetText() const override { return mText.ToChar(); }
    void GetParameter(const char* name, cIYXString& out) const override;

private:
    float mTime = 0.0f;
    int32_t mType = 0;
    cJBString mText;
};

// The list operations over the interface a list class answers (the plain
// list's or the channel's), with the keys held counted.
template <class Interface>
class cEventKeyListBase : public Interface {
public:
    cIEventKey* GetKey(int32_t index) override { return mKeys[static_cast<size_t>(index)]; }
    void AddKey(cIEventKey* key) override { AppendKey(key); }
    void RemoveKey(int32_t index) override { mKeys.erase(mKeys.begin() + index); }
    void RemoveKeysFrom(int32_t index) override { mKeys.erase(mKeys.begin() + index, mKeys.end()); }
    void Clear() override { mKeys.clear(); }
    const cIEventKey* GetKey(int32_t index) const override { return mKeys[static_cast<size_t>(index)]; }
    int32_t FindKey(const cIEventKey* key, int32_t start) const override;
    int32_t GetNumKeys() const override { return static_cast<int32_t>(mKeys.size()); }

    void AppendKey(cIEventKey* key) { mKeys.emplace_back(key); }
    // Inserts before index (0 <= index <= count).
    void InsertKey(cIEventKey* key, int32_t index) { mKeys.emplace(mKeys.begin() + index, key); }

protected:
    ~cEventKeyListBase() = default;
    // The list record: type record, count, each key as a stored object.
    void ReadListRecord(cIYXPersistReader& reader);
    void WriteListRecord(cIYXPersistWriter& writer);

    std::vector<cJBAutoRefCount<cIEventKey>> mKeys;
};

class cEventKeyList
    : public cJBUnknownT<cJBCountPlain, cJBFace<cEventKeyListBase<cIEventKeyList>, kIID_cIYXUnknown,
                                                kIID_cIEventKeyList, kIID_cIYXPersistSerializable2>> {
public:
    cEventKeyList() = default;
    cEventKeyList(const cEventKeyList&) = delete;
    cEventKeyList& operator=(const cEventKeyList&) = delete;

    void ReadFrom(cIYXPersistReader& reader) override { ReadListRecord(reader); }
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override { WriteListRecord(writer); }
};

// The time-sorted list an animation resource owns. Its referent view's
// Resource() asks the owner.
class cEventChannel
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cEventKeyListBase<cIEventChannel>, kIID_cIYXUnknown, kIID_cIEventChannel,
                                 kIID_cIEventKeyList, kIID_cIYXPersistSerializable2>,
                         cJBFace<cIYXPersistSerializableReferent, kIID_cIYXPersistSerializableReferent>> {
public:
    cEventChannel() = default;
    cEventChannel(const cEventChannel&) = delete;
    cEventChannel& operator=(const cEventChannel&) = delete;

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    cIYXPersistResource2* Resource() override;

    // Keys of equal time keep the order in which they were added.
    void AddKey(cIEventKey* key) override;
    cIYXPersistSerializableReferent* AsSerializableReferent() override { return this; }
    void SetOwner(cIYXPersistSerializableReferent* owner) override { mOwner = owner; }
    const cIYXPersistSerializableReferent* AsSerializableReferent() const override { return this; }
    cIYXPersistSerializableReferent* GetOwner() const override { return mOwner; }
    int32_t FindKeyAfterTime(float time, int32_t start) const override;
    int32_t FindKeyAtOrAfterTime(float time, int32_t start) const override;
    int32_t FindKeyOfType(int32_t type, int32_t start, bool backwards) const override;
    int32_t FindKeyWithParameter(int32_t type, const char* name, const char* value, int32_t start,
                                 bool backwards) const override;
    int32_t FindKeyWithIntParameter(int32_t type, const char* name, int32_t value, int32_t start,
                                    bool backwards) const override;

private:
    // The first index, in the search's direction, whose key matches.
    template <class Matches>
    int32_t FindKeyMatching(int32_t start, bool backwards, Matches&& matches) const;

    cIYXPersistSerializableReferent* mOwner = nullptr;
};

// Visits the keys and does nothing with them; game handlers derive from it.
class cEventHandler
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIEventHandler, kIID_cIYXUnknown, kIID_cIEventHandler>> {
public:
    void HandleEvents(int32_t time, int32_t elapsed, float animTime, float animStep, float animLength, bool reverse,
                      cIEventKeyList* keys, int32_t firstIndex, cIChoreoRequest* request) override;
};

// The decimal value of a parameter as atoi reads it (leading blanks, a sign,
// digits; 0 when there are none), clamped to int32 instead of overflowing.
int32_t ParameterToInt(const char* text);

} // namespace nYXSceneDBAnim
