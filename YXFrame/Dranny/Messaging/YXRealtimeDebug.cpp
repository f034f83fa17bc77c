#include "YXFrame/Dranny/Messaging/YXRealtimeDebug.h"

#include <cmath>

// ---- cYXRTDEntry -------------------------------------------------------------------------------

cYXRTDEntry::cYXRTDEntry(uint8_t kind, cIYXString* item) : mKind(kind), mItem(item) {}

cYXRTDEntry::~cYXRTDEntry() = default;

// ---- cYXRTDValueEntry ----------------------------------------------------------------------------

cYXRTDValueEntry::cYXRTDValueEntry(uint8_t kind, const float* values, int32_t count, cIYXString* const* labels,
                                   int32_t labelCount)
    : cYXRTDEntry(kind, nullptr), mValues(values), mValueCount(count), mLabels(labels),
      mLabelCount(labels ? labelCount : 0)
{
    for (int32_t index = 0; index < mLabelCount; ++index) {
        cIYXString* const label = labels[index];
        mLabelTexts.emplace_back(label ? new cJBString(*label) : new cJBString);
    }
}

bool cYXRTDValueEntry::UpdateValues()
{
    const size_t count = static_cast<size_t>(mValueCount);
    bool changed = mLastValues.size() != count;
    if (changed) {
        mLastValues.resize(count);
    } else {
        for (size_t index = 0; index < count && !changed; ++index) {
            changed = std::fabs(mValues[index] - mLastValues[index]) > 1.0f;
        }
    }
    for (size_t index = 0; index < count; ++index) {
        mLastValues[index] = mValues[index];
    }
    return changed;
}

// ---- cYXRealtimeDebugDisplay -----------------------------------------------------------------------

cYXRealtimeDebugDisplay::cYXRealtimeDebugDisplay()
    : cJBUnknownT(kServiceID_cYXRealtimeDebugDisplay, kServicePriority_cYXRealtimeDebugDisplay)
{
}

cYXRealtimeDebugDisplay::~cYXRealtimeDebugDisplay()
{
    for (cYXRTDEntry* const entry : mEntries) {
        entry->Release();
    }
}

cIYXMessageServer* cYXRealtimeDebugDisplay::MessageServer()
{
    if (!mMessageServer) {
        const cYXMessageServerPtr server;
        mMessageServer = server;
    }
    return mMessageServer;
}

bool cYXRealtimeDebugDisplay::Init()
{
    MessageServer();
    return true;
}

bool cYXRealtimeDebugDisplay::Shutdown()
{
    mMessageServer = nullptr;
    std::vector<cYXRTDEntry*> entries;
    entries.swap(mEntries);
    for (cYXRTDEntry* const entry : entries) {
        entry->Release();
    }
    return true;
}

void cYXRealtimeDebugDisplay::Announce(uint32_t type, bool atOnce)
{
    cIYXMessageServer* const server = MessageServer();
    if (!server) {
        return;
    }
    const cYXMessage record(type, 0, 0, 0);
    if (atOnce) {
        server->MessageSend(record);
    } else {
        server->MessagePost(record, false);
    }
}

void cYXRealtimeDebugDisplay::Show()
{
    mShown = true;
    Announce(kRTDMessageShown, false);
}

void cYXRealtimeDebugDisplay::Hide()
{
    mShown = false;
    Announce(kRTDMessageHidden, false);
}

bool cYXRealtimeDebugDisplay::IsShown()
{
    return mShown;
}

bool cYXRealtimeDebugDisplay::AddTextEntry(cIYXString* text)
{
    cYXRTDEntry* const entry = new cYXRTDEntry(kRTDEntryText, text);
    entry->AddRef();
    mEntries.push_back(entry);
    Announce(kRTDMessageEntriesChanged, false);
    return true;
}

void cYXRealtimeDebugDisplay::Unlist(size_t position)
{
    cYXRTDEntry* const entry = mEntries[position];
    mEntries.erase(mEntries.begin() + static_cast<ptrdiff_t>(position));
    entry->Release();
    // Sent at once: the window must let go of its rows for the entry before
    // the owner's string or values go away.
    Announce(kRTDMessageEntriesChanged, true);
}

bool cYXRealtimeDebugDisplay::RemoveTextEntry(cIYXString* text)
{
    for (size_t position = 0; position < mEntries.size(); ++position) {
        const cYXRTDEntry* const entry = mEntries[position];
        if (entry->GetKind() == kRTDEntryText && entry->GetItem() == text) {
            Unlist(position);
            return true;
        }
    }
    return false;
}

bool cYXRealtimeDebugDisplay::AddValues(uint8_t kind, const float* values, int32_t count, cIYXString* const* labels,
                                        int32_t labelCount)
{
    // The window reads count values from the pointer when it draws.
    if (count < 0 || (count > 0 && !values)) {
        return false;
    }
    cYXRTDEntry* const entry = new cYXRTDValueEntry(kind, values, count, labels, labelCount);
    entry->AddRef();
    mEntries.push_back(entry);
    Announce(kRTDMessageEntriesChanged, false);
    return true;
}

bool cYXRealtimeDebugDisplay::RemoveValues(uint8_t kind, const float* values)
{
    for (size_t position = 0; position < mEntries.size(); ++position) {
        cYXRTDEntry* const entry = mEntries[position];
        if (entry->GetKind() == kind && static_cast<cYXRTDValueEntry*>(entry)->GetValues() == values) {
            Unlist(position);
            return true;
        }
    }
    return false;
}

bool cYXRealtimeDebugDisplay::AddGraphEntry(const float* values, int32_t count)
{
    return AddValues(kRTDEntryGraph, values, count, nullptr, 0);
}

bool cYXRealtimeDebugDisplay::AddGraphEntryWithLabels(const float* values, int32_t count, cIYXString* const* labels,
                                                      int32_t labelCount)
{
    return AddValues(kRTDEntryGraph, values, count, labels, labelCount);
}

bool cYXRealtimeDebugDisplay::RemoveGraphEntry(const float* values)
{
    return RemoveValues(kRTDEntryGraph, values);
}

bool cYXRealtimeDebugDisplay::AddValueEntry(const float* values, int32_t count)
{
    return AddValues(kRTDEntryValues, values, count, nullptr, 0);
}

bool cYXRealtimeDebugDisplay::AddValueEntryWithLabels(const float* values, int32_t count, cIYXString* const* labels,
                                                      int32_t labelCount)
{
    return AddValues(kRTDEntryValues, values, count, labels, labelCount);
}

bool cYXRealtimeDebugDisplay::RemoveValueEntry(const float* values)
{
    return RemoveValues(kRTDEntryValues, values);
}

uint32_t cYXRealtimeDebugDisplay::GetEntryCount() const
{
    return static_cast<uint32_t>(mEntries.size());
}

cYXRTDEntry* cYXRealtimeDebugDisplay::GetEntry(uint32_t index) const
{
    return index < mEntries.size() ? mEntries[index] : nullptr;
}
