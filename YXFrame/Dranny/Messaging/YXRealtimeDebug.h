#pragma once

// The realtime debug display: the list of things a developer watches while
// the program runs, lines of text that their owners keep up to date and
// series of numbers drawn as graphs. The service draws nothing; it keeps the
// entries, remembers whether the display is shown and announces every change
// through the older message server, and the debug display window of the
// window system rebuilds its rows from the list.
//
// Entries keep raw pointers to their owners' string objects and value
// arrays: owners remove their entries before those go away. Main thread
// only.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIYXRealtimeDebugDisplay = 0x6054a2fb;
constexpr uint32_t kServiceID_cYXRealtimeDebugDisplay = 0x8414a2c2;
constexpr int32_t kServicePriority_cYXRealtimeDebugDisplay = 4000000;

// Records of the older message server, with all three parameters 0.
constexpr uint32_t kRTDMessageShown = 0x628ff806;
constexpr uint32_t kRTDMessageHidden = 0xe28ff811;
constexpr uint32_t kRTDMessageEntriesChanged = 0x428e9072;

// Kinds of entry.
enum : uint8_t {
    kRTDEntryText = 0,
    kRTDEntryGraph = 1,
    kRTDEntryValues = 2,
};

// A plain count: a Release at a count below 2 destroys the entry.
class cYXRTDEntry : public cJBRefCount {
public:
    // A text line shows the current text of its item; graphs and value lists
    // have no item.
    cYXRTDEntry(uint8_t kind, cIYXString* item);
    cYXRTDEntry(const cYXRTDEntry&) = delete;
    cYXRTDEntry& operator=(const cYXRTDEntry&) = delete;

    ~cYXRTDEntry() override;

    uint8_t GetKind() const { return mKind; }
    // The owner's string object, for a text line.
    cIYXString* GetItem() const { return mItem; }

private:
    uint8_t mKind;
    cIYXString* mItem;
    cJBString mText;
};

class cYXRTDValueEntry : public cYXRTDEntry {
public:
    // Takes a copy of each label's current text; the label objects are not
    // kept. labels may be null.
    cYXRTDValueEntry(uint8_t kind, const float* values, int32_t count, cIYXString* const* labels, int32_t labelCount);

    // Whether the values moved since the last call: true when their number
    // changed or one of them moved by more than 1. The values seen are kept
    // for the next call either way.
    bool UpdateValues();

    const float* GetValues() const { return mValues; }
    int32_t GetValueCount() const { return mValueCount; }
    const std::vector<float>& GetLastValues() const { return mLastValues; }
    const std::vector<cJBAutoRefCount<cJBString>>& GetLabelTexts() const { return mLabelTexts; }

private:
    const float* mValues;
    int32_t mValueCount;
    [[maybe_unused]] cIYXString* const* mLabels;
    int32_t mLabelCount;
    std::vector<float> mLastValues;
    std::vector<cJBAutoRefCount<cJBString>> mLabelTexts;
};

class cIYXRealtimeDebugDisplay : public cIYXUnknown {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() = 0;
    virtual bool AddTextEntry(cIYXString* text) = 0;
    // Removes the first text entry of the string object; false when none.
    virtual bool RemoveTextEntry(cIYXString* text) = 0;
    // False for a negative count, or no values for a positive one.
    virtual bool AddGraphEntry(const float* values, int32_t count) = 0;
    virtual bool AddGraphEntryWithLabels(const float* values, int32_t count, cIYXString* const* labels,
                                         int32_t labelCount) = 0;
    // Removes the first graph entry of the values; false when none.
    virtual bool RemoveGraphEntry(const float* values) = 0;
    virtual bool AddValueEntry(const float* values, int32_t count) = 0;
    virtual bool AddValueEntryWithLabels(const float* values, int32_t count, cIYXString* const* labels,
                                         int32_t labelCount) = 0;
    virtual bool RemoveValueEntry(const float* values) = 0;

protected:
    ~cIYXRealtimeDebugDisplay() = default;
};

JB_INTERFACE_ID(cIYXRealtimeDebugDisplay);

class cYXRealtimeDebugDisplay : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXRealtimeDebugDisplay> {
public:
    cYXRealtimeDebugDisplay();
    ~cYXRealtimeDebugDisplay() override;

    // Fetches the older message server (once); true.
    bool Init() override;
    // Lets go of the server and of every entry; true.
    bool Shutdown() override;

    void Show() override;
    void Hide() override;
    bool IsShown() override;
    bool AddTextEntry(cIYXString* text) override;
    bool RemoveTextEntry(cIYXString* text) override;
    bool AddGraphEntry(const float* values, int32_t count) override;
    bool AddGraphEntryWithLabels(const float* values, int32_t count, cIYXString* const* labels,
                                 int32_t labelCount) override;
    bool RemoveGraphEntry(const float* values) override;
    bool AddValueEntry(const float* values, int32_t count) override;
    bool AddValueEntryWithLabels(const float* values, int32_t count, cIYXString* const* labels,
                                 int32_t labelCount) override;
    bool RemoveValueEntry(const float* values) override;

    // The entries in the order added, for the display window; no reference
    // is added.
    uint32_t GetEntryCount() const;
    cYXRTDEntry* GetEntry(uint32_t index) const;

private:
    // The older message server, fetched on first need.
    cIYXMessageServer* MessageServer();
    void Announce(uint32_t type, bool atOnce);
    bool AddValues(uint8_t kind, const float* values, int32_t count, cIYXString* const* labels, int32_t labelCount);
    bool RemoveValues(uint8_t kind, const float* values);
    // Unlists the entry at the position, releases it and sends the change.
    void Unlist(size_t position);

    bool mShown = false;
    cJBAutoRefCount<cIYXMessageServer> mMessageServer;
    std::vector<cYXRTDEntry*> mEntries;
};
