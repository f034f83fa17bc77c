#pragma once

// The clipboard manager: a service that owns any number of clipboards, each
// under a 32-bit id. A clipboard holds at most one data object per data
// type; the framework's own type is text. Clipboard 0 is the system
// clipboard: while it is open its text is mirrored to and from the
// platform's clipboard through a hidden clipboard-viewer window. Changes can
// be announced through the older message server.
//
// The manager and every clipboard have their own recursive lock; a
// clipboard leaves its lock before it talks to the platform or announces a
// change, so message targets and the viewer chain may call back into it.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "mac/include/Win32UserTypes.h"

#include <atomic>
#include <cstdint>
#include <map>

constexpr uint32_t kIID_cIYXClipboardManager = 0x07ec0010;
constexpr uint32_t kIID_cIYXClipboard = 0x87ec000b;
constexpr uint32_t kIID_cIYXClipboardData = 0x07ec0006;
constexpr uint32_t kServiceID_cYXClipboardManager = 0x27ebfffd;
constexpr int32_t kServicePriority_cYXClipboardManager = 1250100;

// Clipboard ids with a meaning of their own.
constexpr uint32_t kClipboardIDSystem = 0;
// Every clipboard, for operations that change or remove.
constexpr uint32_t kClipboardIDAll = 0xFFFFFFFF;
// The first clipboard that answers, for queries.
constexpr uint32_t kClipboardIDAny = 0xFFFFFFFE;
// No clipboard: a failed search, or a clipboard never given an id.
constexpr uint32_t kClipboardIDNone = 0xFFFFFFFD;

// The data type of text; its payload answers kIID_cIYXString.
constexpr uint32_t kClipboardDataTypeText = 0x67ec001d;
// Every data type, for ClearData.
constexpr uint32_t kClipboardDataTypeAll = 0xFFFFFFFF;

// The older message server's record announcing a change: a = the
// clipboard (cIYXClipboard pointer), b = its id, c = the data type that
// changed (kClipboardDataTypeAll when all data went) or, for the notices of
// opening and closing, 1 and 0.
constexpr uint32_t kClipboardChangeMessage = 0x87ec0025;

class cIYXClipboardData : public cIYXUnknown {
public:
    virtual uint32_t GetType() = 0;
    // The payload, without a reference; may be null.
    virtual cIYXUnknown* GetObject() = 0;
    // The payload's answer to iid; false without a payload.
    virtual bool QueryObject(uint32_t iid, void** out) = 0;

protected:
    ~cIYXClipboardData() = default;
};

JB_INTERFACE_ID(cIYXClipboardData);

class cIYXClipboard : public cIYXUnknown {
public:
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual uint32_t GetID() = 0;
    virtual void SetID(uint32_t id) = 0;
    virtual bool GetNotify() = 0;
    // Switches the change announcements on or off.
    virtual void SetNotify(bool notify) = 0;
    virtual uint32_t GetChangeCount() = 0;
    virtual bool HasData(uint32_t type) = 0;
    // With a null array, count receives the number of types; otherwise at
    // most count types are written in ascending order and count receives how
    // many. Answers count.
    virtual uint32_t GetDataTypes(uint32_t* types, uint32_t* count) = 0;
    // The data object of the type, without a reference; null when absent.
    virtual cIYXClipboardData* GetDataObject(uint32_t type) = 0;
    // The data object of the type asked for iid.
    virtual bool GetData(uint32_t type, uint32_t iid, void** out) = 0;
    // Stores the data under its type, replacing what the type held; with
    // clearFirst everything else goes first. Null data with clearFirst only
    // clears.
    virtual bool SetData(cIYXClipboardData* data, bool clearFirst) = 0;
    // kClipboardDataTypeAll removes all data.
    virtual void ClearData(uint32_t type) = 0;
    virtual bool GetText(cIYXString& out) = 0;
    virtual bool SetText(const cIYXString& text, bool clearFirst) = 0;

protected:
    ~cIYXClipboard() = default;
};

JB_INTERFACE_ID(cIYXClipboard);

class cIYXClipboardManager : public cIYXUnknown {
public:
    // Once only: creates and opens clipboard 0.
    virtual bool Init() = 0;
    // Closes and releases every clipboard.
    virtual bool Shutdown() = 0;
    virtual uint32_t GetClipboardCount() = 0;
    // No reference is added; null when there is none.
    virtual cIYXClipboard* GetClipboard(uint32_t id) = 0;
    // With a null array, count receives the number of clipboards; otherwise
    // at most count clipboards in ascending id order, each with a reference,
    // and count receives how many. Answers count.
    virtual uint32_t GetClipboards(cIYXClipboard** clipboards, uint32_t* count) = 0;
    // Takes the clipboard under its own id, closing and releasing one that
    // had it, and opens it.
    virtual bool AddClipboard(cIYXClipboard* clipboard) = 0;
    virtual bool RemoveClipboard(cIYXClipboard* clipboard) = 0;
    virtual bool RemoveClipboardID(uint32_t id) = 0;
    virtual bool HasData(uint32_t type, uint32_t id) = 0;
    virtual uint32_t GetDataTypes(uint32_t* types, uint32_t* count, uint32_t id) = 0;
    // The lowest id of a clipboard holding the type; kClipboardIDNone when
    // none does.
    virtual uint32_t FindDataClipboard(uint32_t type) = 0;
    virtual bool GetData(uint32_t type, uint32_t iid, void** out, uint32_t id) = 0;
    virtual bool SetData(cIYXClipboardData* data, bool clearFirst, uint32_t id) = 0;
    virtual bool ClearData(uint32_t type, uint32_t id) = 0;
    virtual bool GetText(cIYXString& out, uint32_t id) = 0;
    virtual bool SetText(const cIYXString& text, bool clearFirst, uint32_t id) = 0;

protected:
    ~cIYXClipboardManager() = default;
};

JB_INTERFACE_ID(cIYXClipboardManager);

class cYXClipboardManagerClipboardData : public cJBUnknownT<cJBCountMT, cIYXClipboardData> {
public:
    // Holds one reference to the payload, which may be null.
    cYXClipboardManagerClipboardData(uint32_t type, cIYXUnknown* payload);
    cYXClipboardManagerClipboardData(const cYXClipboardManagerClipboardData&) = delete;
    cYXClipboardManagerClipboardData& operator=(const cYXClipboardManagerClipboardData&) = delete;
    virtual ~cYXClipboardManagerClipboardData();

    uint32_t GetType() override;
    cIYXUnknown* GetObject() override;
    bool QueryObject(uint32_t iid, void** out) override;

private:
    uint32_t mType;
    cJBAutoRefCount<cIYXUnknown> mPayload;
};

class cYXClipboardManagerClipboard;

// What ties clipboard 0 to the platform's clipboard: a hidden window in the
// platform's clipboard-viewer chain. The reading and writing counters stop
// the echo between the two directions: text just taken from the platform is
// not written back, and the platform's notice of our own write is not read.
class cYXClipboardPlatformLink {
public:
    explicit cYXClipboardPlatformLink(cYXClipboardManagerClipboard* owner);
    cYXClipboardPlatformLink(const cYXClipboardPlatformLink&) = delete;
    cYXClipboardPlatformLink& operator=(const cYXClipboardPlatformLink&) = delete;
    // Leaves the viewer chain and destroys the window.
    ~cYXClipboardPlatformLink();

    // The platform's text; false when the clipboard cannot be opened, holds
    // no text, or the text is empty.
    bool ReadPlatformText(cIYXString& out);
    bool WritePlatformText(const cIYXString& text);

    // Null when the window could not be made.
    HWND GetWindow() const { return mWindow; }
    HWND GetNextViewer() const { return mNextViewer; }

private:
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int32_t mReading = 0;
    int32_t mWriting = 0;
    cYXClipboardManagerClipboard* mOwner;
    HWND mWindow = nullptr;
    HWND mNextViewer = nullptr;
};

class cYXClipboardManagerClipboard : public cJBUnknownT<cJBCountMT, cIYXClipboard> {
public:
    cYXClipboardManagerClipboard();
    cYXClipboardManagerClipboard(const cYXClipboardManagerClipboard&) = delete;
    cYXClipboardManagerClipboard& operator=(const cYXClipboardManagerClipboard&) = delete;
    virtual ~cYXClipboardManagerClipboard();

    bool Open() override;
    bool Close() override;
    uint32_t GetID() override;
    void SetID(uint32_t id) override;
    bool GetNotify() override;
    void SetNotify(bool notify) override;
    uint32_t GetChangeCount() override;
    bool HasData(uint32_t type) override;
    uint32_t GetDataTypes(uint32_t* types, uint32_t* count) override;
    cIYXClipboardData* GetDataObject(uint32_t type) override;
    bool GetData(uint32_t type, uint32_t iid, void** out) override;
    bool SetData(cIYXClipboardData* data, bool clearFirst) override;
    void ClearData(uint32_t type) override;
    bool GetText(cIYXString& out) override;
    bool SetText(const cIYXString& text, bool clearFirst) override;

    // Only an open clipboard 0 has one.
    cYXClipboardPlatformLink* GetPlatformLink() const { return mLink; }

protected:
    // The last Release closes the clipboard before it goes.
    void FinalRelease() override;

private:
    typedef std::map<uint32_t, cJBAutoRefCount<cIYXClipboardData>> tDataMap;

    // The clipboard as the first parameter of its announcements.
    uintptr_t Address();
    // Posts a change of the data type when announcements are on.
    void PostChange(uint32_t type);
    // Sends the notice of opening (true) or closing.
    void SendOpenNotice(bool opened);
    // Moves the data of the type (or of every type) into released; answers
    // whether anything was there.
    bool TakeData(uint32_t type, tDataMap& released);
    void UpdatePlatformLink();

    std::atomic<bool> mOpened{false};
    std::atomic<bool> mNotify{false};
    uint32_t mID = kClipboardIDNone;
    int32_t mSuppressNotify = 0;
    uint32_t mChangeCount = 0;
    cYXClipboardPlatformLink* mLink = nullptr;
    tDataMap mData;
    cJBCriticalSection mLock;
};

class cYXClipboardManager : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXClipboardManager> {
public:
    cYXClipboardManager();
    ~cYXClipboardManager() override;

    // Also the service's Init and Shutdown.
    bool Init() override;
    bool Shutdown() override;
    uint32_t GetClipboardCount() override;
    cIYXClipboard* GetClipboard(uint32_t id) override;
    uint32_t GetClipboards(cIYXClipboard** clipboards, uint32_t* count) override;
    bool AddClipboard(cIYXClipboard* clipboard) override;
    bool RemoveClipboard(cIYXClipboard* clipboard) override;
    bool RemoveClipboardID(uint32_t id) override;
    bool HasData(uint32_t type, uint32_t id) override;
    uint32_t GetDataTypes(uint32_t* types, uint32_t* count, uint32_t id) override;
    uint32_t FindDataClipboard(uint32_t type) override;
    bool GetData(uint32_t type, uint32_t iid, void** out, uint32_t id) override;
    bool SetData(cIYXClipboardData* data, bool clearFirst, uint32_t id) override;
    bool ClearData(uint32_t type, uint32_t id) override;
    bool GetText(cIYXString& out, uint32_t id) override;
    bool SetText(const cIYXString& text, bool clearFirst, uint32_t id) override;

protected:
    // The last Release shuts the manager down before it goes.
    void FinalRelease() override;

private:
    typedef std::map<uint32_t, cJBAutoRefCount<cIYXClipboard>> tClipboardMap;

    // The clipboard under the id, or null.
    cIYXClipboard* Find(uint32_t id);

    bool mInitialised = false;
    tClipboardMap mClipboards;
    cJBCriticalSection mLock;
};
