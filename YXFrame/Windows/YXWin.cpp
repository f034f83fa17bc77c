#include "YXFrame/Windows/YXWin.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kServiceID_WindowManagerForWin = 0xa417445e;

// Every window of the tree derives from cYXWin; the drawing flags that a
// window keeps for its ancestors are only reachable through the class.
cYXWin* WinAsClass(cIYXWin* window)
{
    return dynamic_cast<cYXWin*>(window);
}

} // namespace

// ---- Construction and counting ---------------------------------------------------

cYXWin::cYXWin()
{
    cIYXWinMgr* manager = nullptr;
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        void* service = nullptr;
        if (frameWork->GetSystemService(kServiceID_WindowManagerForWin, kIID_cIYXWinMgr, &service)) {
            // The manager outlives its windows: the window keeps no reference.
            manager = static_cast<cIYXWinMgr*>(service);
            manager->Release();
        }
    }
    Construct(manager, manager ? manager->GetKeyboard() : nullptr);
}

cYXWin::cYXWin(cIYXWinMgr* manager, cIYXKeyboard* keyboard)
{
    Construct(manager, keyboard);
}

void cYXWin::Construct(cIYXWinMgr* manager, cIYXKeyboard* keyboard)
{
    mChildList = new sYXWinChildList();
    mWinMgr = manager;
    mKeyboard = keyboard;
    if (mWinMgr) {
        mWinMgr->RegisterWin(AsWin());
    }
}

cYXWin::~cYXWin()
{
    DestroyAllChildren();
    Shutdown();
    if (mWinMgr) {
        mWinMgr->ForgetWin(AsWin());
        mWinMgr->UnregisterWin(AsWin());
    }
    sYXWinChildList* const list = mChildList;
    mChildList = nullptr;
    // Children whose destruction is deferred outlive this window: they must
    // not keep a parent pointer to it.
    for (cIYXWin* const child : list->children) {
        if (IsWinValid(child) && child->GetParentWin() == AsWin()) {
            child->SetParentWin(nullptr);
        }
    }
    if (list->iterationCount == 0) {
        FreeChildList(list);
    }
}

void cYXWin::FinalRelease()
{
    AddRef();
    delete this;
}

// ---- Child list ---------------------------------------------------------------------

sYXWinChildList* cYXWin::LockChildList()
{
    ++mChildList->iterationCount;
    return mChildList;
}

void cYXWin::UnlockChildList(sYXWinChildList* list)
{
    if (!list || list->iterationCount == 0) {
        return;
    }
    --list->iterationCount;
    if (list->iterationCount == 0 && list != mChildList) {
        FreeChildList(list);
    }
}

void cYXWin::FreeChildList(sYXWinChildList* list)
{
    std::list<cIYXWin*> children;
    children.swap(list->children);
    delete list;
    for (cIYXWin* const child : children) {
        child->Release();
    }
}

sYXWinChildList* cYXWin::GetWritableChildList()
{
    if (mChildList->iterationCount == 0) {
        return mChildList;
    }
    // Walks are under way on the current list: they finish on it, and the
    // change goes to a copy that becomes the current list.
    sYXWinChildList* const copy = new sYXWinChildList();
    copy->children = mChildList->children;
    for (cIYXWin* const child : copy->children) {
        child->AddRef();
    }
    mChildList = copy;
    return copy;
}

std::list<cIYXWin*>::iterator cYXWin::FindChild(sYXWinChildList* list, cIYXWin* child)
{
    return std::find(list->children.begin(), list->children.end(), child);
}

// ---- Life cycle ------------------------------------------------------------------------

bool cYXWin::Init()
{
    if (IsFlagSet(winflag_initialized)) {
        return true;
    }
    mFlags |= winflag_initialized;
    if (IsFlagSet(winflag_pbuff) && IsFlagSet(winflag_visible)) {
        SetPBuffer(true);
    }
    UpdateDrawTargetTree();
    return true;
}

bool cYXWin::Shutdown()
{
    if (!IsFlagSet(winflag_initialized)) {
        return true;
    }
    mFlags &= ~winflag_initialized;
    if (IsFlagSet(winflag_tick)) {
        mFlags &= ~winflag_tick;
        if (mWinMgr) {
            mWinMgr->RemoveTickWin(AsWin());
        }
    }
    mKeyAccelerator = nullptr;
    {
        // Released after the lists are empty: a procedure's destructor may
        // look at the window.
        std::vector<cJBAutoRefCount<cIYXWinProc>> procedures;
        std::vector<cJBAutoRefCount<cIYXWinProc>> pending;
        procedures.swap(mWinProcs);
        pending.swap(mPendingRemovals);
    }
    Hide();
    DestroyAllChildren();
    SetPBuffer(false);
    {
        std::map<uint32_t, cJBAutoRefCount<cIYXUnknown>> attachments;
        attachments.swap(mAttachments);
    }
    return true;
}

cIYXWinMgr* cYXWin::GetWinMgr()
{
    return mWinMgr;
}

bool cYXWin::SetWinMgr(cIYXWinMgr* manager)
{
    mWinMgr = manager;
    return manager != nullptr;
}

cIYXKeyboard* cYXWin::GetKeyboard()
{
    return mKeyboard;
}

bool cYXWin::SetKeyboard(cIYXKeyboard* keyboard)
{
    mKeyboard = keyboard;
    return keyboard != nullptr;
}

cIYXWin* cYXWin::GetMainWin()
{
    return mWinMgr ? mWinMgr->GetMainWin() : nullptr;
}

// ---- Tree ------------------------------------------------------------------------------

cIYXWin* cYXWin::GetParentWin()
{
    return mParent;
}

bool cYXWin::SetParentWin(cIYXWin* parent)
{
    if (parent == mParent) {
        return true;
    }
    if (mParent && parent) {
        cIYXWin* const oldParent = mParent;
        // The old parent's list may hold the only reference to this window;
        // the move keeps the window alive and leaves it uncounted for the new
        // parent to take.
        AddRef();
        const bool removed = oldParent->RemoveChild(AsWin());
        RemoveRef();
        if (!removed) {
            return false;
        }
        if (mOwner == oldParent) {
            mOwner = nullptr;
        }
    }
    if (parent && !mOwner) {
        mOwner = parent;
    }
    mParent = parent;
    return true;
}

uint32_t cYXWin::GetChildCount()
{
    return static_cast<uint32_t>(mChildList->children.size());
}

uint32_t cYXWin::GetChildCountByID(uint32_t id)
{
    uint32_t count = 0;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        count += child->GetID() == id ? 1 : 0;
    }
    UnlockChildList(list);
    return count;
}

uint32_t cYXWin::GetChildCountByFilter(cIYXWinFilter* filter)
{
    if (!filter) {
        return 0;
    }
    uint32_t count = 0;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        count += filter->Accept(child) ? 1 : 0;
    }
    UnlockChildList(list);
    return count;
}

uint32_t cYXWin::GetDescendantCount()
{
    uint32_t count = 0;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        count += 1 + child->GetDescendantCount();
    }
    UnlockChildList(list);
    return count;
}

uint32_t cYXWin::GetDescendantCountByID(uint32_t id)
{
    uint32_t count = mID == id ? 1 : 0;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        count += child->GetDescendantCountByID(id);
    }
    UnlockChildList(list);
    return count;
}

uint32_t cYXWin::GetDescendantCountByFilter(cIYXWinFilter* filter)
{
    if (!filter) {
        return 0;
    }
    uint32_t count = filter->Accept(AsWin()) ? 1 : 0;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        count += child->GetDescendantCountByFilter(filter);
    }
    UnlockChildList(list);
    return count;
}

bool cYXWin::AddChild(cIYXWin* child)
{
    if (!child || !IsWinValid(child) || IsChild(child)) {
        return false;
    }
    if (!child->SetParentWin(AsWin())) {
        return false;
    }
    if (!child->Init()) {
        child->Shutdown();
        child->SetParentWin(nullptr);
        return false;
    }
    sYXWinChildList* const list = GetWritableChildList();
    child->AddRef();
    list->children.push_front(child);
    child->UpdateScreenArea();
    child->SetPBuffer(child->IsFlagSet(winflag_pbuff));
    child->UpdateDrawTargetTree();
    if (child->IsFlagSet(winflag_delayedplot)) {
        mMayHoldDelayed = true;
        MarkAncestorsMayHoldDelayed();
    }
    return true;
}

bool cYXWin::RemoveChild(cIYXWin* child)
{
    if (!child || FindChild(mChildList, child) == mChildList->children.end()) {
        return false;
    }
    const bool registered = IsWinValid(child);
    if (registered) {
        mWinMgr->ForgetWin(child);
        child->SetParentWin(nullptr);
    }
    sYXWinChildList* const list = GetWritableChildList();
    const auto entry = FindChild(list, child);
    if (entry != list->children.end()) {
        list->children.erase(entry);
        // A child that is no longer registered is being destroyed: its
        // entry goes without touching its count.
        if (registered) {
            child->Release();
        }
    }
    InvalidateSelf();
    return true;
}

bool cYXWin::DestroyWin(cIYXWin* window)
{
    return mWinMgr ? mWinMgr->DestroyWin(window) : false;
}

bool cYXWin::DestroyChild(cIYXWin* child)
{
    if (!child) {
        return false;
    }
    bool shutDown = false;
    cJBAutoRefCount<cIYXWin> hold;
    if (IsWinValid(child)) {
        hold = child;
        shutDown = child->Shutdown();
    }
    const bool removed = RemoveChild(child);
    if (mWinMgr) {
        mWinMgr->DestroyWin(child);
    }
    return shutDown && removed;
}

bool cYXWin::DestroyAllChildren()
{
    if (!mWinMgr) {
        return false;
    }
    bool all = true;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        all = mWinMgr->DestroyWin(child) && all;
    }
    UnlockChildList(list);
    return all;
}

bool cYXWin::IsChild(cIYXWin* window)
{
    return window && IsWinValid(window) && FindChild(mChildList, window) != mChildList->children.end();
}

bool cYXWin::HasChildWithID(uint32_t id)
{
    return GetChildByID(id) != nullptr;
}

bool cYXWin::IsDescendantOf(cIYXWin* window)
{
    if (!window) {
        return false;
    }
    for (cIYXWin* ancestor = mParent; ancestor; ancestor = ancestor->GetParentWin()) {
        if (ancestor == window) {
            return true;
        }
    }
    return false;
}

bool cYXWin::IsAncestorOf(cIYXWin* window)
{
    return window && window->IsDescendantOf(AsWin());
}

// ---- Z-order ---------------------------------------------------------------------------

bool cYXWin::BringToFront()
{
    return mParent ? mParent->BringChildToFront(AsWin()) : false;
}

bool cYXWin::SendToBack()
{
    return mParent ? mParent->SendChildToBack(AsWin()) : false;
}

bool cYXWin::BringChildToFront(cIYXWin* child)
{
    if (!IsChild(child)) {
        return false;
    }
    // The way up to the root comes to the front too, whatever the child
    // allows.
    BringToFront();
    if (!child->IsFlagSet(winflag_sortable)) {
        return false;
    }
    if (mChildList->children.front() != child) {
        sYXWinChildList* const list = GetWritableChildList();
        list->children.erase(FindChild(list, child));
        list->children.push_front(child);
    }
    return true;
}

bool cYXWin::BringChildToFrontByID(uint32_t id)
{
    return BringChildToFront(GetChildByID(id));
}

bool cYXWin::SendChildToBack(cIYXWin* child)
{
    if (!IsChild(child) || !child->IsFlagSet(winflag_sortable)) {
        return false;
    }
    sYXWinChildList* const list = GetWritableChildList();
    list->children.erase(FindChild(list, child));
    list->children.push_back(child);
    return true;
}

bool cYXWin::MoveChildForward(cIYXWin* child)
{
    if (!IsChild(child)) {
        return false;
    }
    if (mChildList->children.front() == child) {
        return true;
    }
    sYXWinChildList* const list = GetWritableChildList();
    const auto entry = FindChild(list, child);
    std::iter_swap(entry, std::prev(entry));
    return true;
}

bool cYXWin::MoveChildBackward(cIYXWin* child)
{
    if (!IsChild(child)) {
        return false;
    }
    if (mChildList->children.back() == child) {
        return true;
    }
    sYXWinChildList* const list = GetWritableChildList();
    const auto entry = FindChild(list, child);
    std::iter_swap(entry, std::next(entry));
    return true;
}

bool cYXWin::MoveRelativeTo(cIYXWin* other, bool before)
{
    return mParent ? mParent->MoveChildRelativeTo(AsWin(), other, before) : false;
}

bool cYXWin::MoveChildRelativeTo(cIYXWin* child, cIYXWin* other, bool before)
{
    if (!IsChild(child) || !IsChild(other)) {
        return false;
    }
    if (child == other) {
        return true;
    }
    sYXWinChildList* const list = GetWritableChildList();
    list->children.erase(FindChild(list, child));
    auto place = FindChild(list, other);
    if (!before) {
        ++place;
    }
    list->children.insert(place, child);
    return true;
}

// ---- Lookups ---------------------------------------------------------------------------

bool cYXWin::EnumChildren(uint32_t iid, tYXEnumChildrenCallback callback, void* context)
{
    if (!callback) {
        return false;
    }
    bool all = true;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (iid == kIID_cIYXWin) {
            all = callback(AsWin(), child->GetID(), child, context) && all;
            continue;
        }
        void* face = nullptr;
        if (child->QueryInterface(iid, &face)) {
            all = callback(AsWin(), child->GetID(), face, context) && all;
            // The interface shares the child's count.
            child->Release();
        }
    }
    UnlockChildList(list);
    return all;
}

cIYXWin* cYXWin::GetChildByID(uint32_t id)
{
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (child->GetID() == id) {
            found = child;
            break;
        }
    }
    UnlockChildList(list);
    return found;
}

cIYXWin* cYXWin::GetDescendantByID(uint32_t id)
{
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        found = child->GetDescendantByID(id);
        if (found) {
            break;
        }
    }
    UnlockChildList(list);
    if (!found && mID == id) {
        found = AsWin();
    }
    return found;
}

cIYXWin* cYXWin::GetChildByFilter(cIYXWinFilter* filter)
{
    if (!filter) {
        return nullptr;
    }
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (filter->Accept(child)) {
            found = child;
            break;
        }
    }
    UnlockChildList(list);
    return found;
}

cIYXWin* cYXWin::GetDescendantByFilter(cIYXWinFilter* filter)
{
    if (!filter) {
        return nullptr;
    }
    if (filter->Accept(AsWin())) {
        return AsWin();
    }
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        found = child->GetDescendantByFilter(filter);
        if (found) {
            break;
        }
    }
    UnlockChildList(list);
    return found;
}

namespace {

bool QueryWinAs(cIYXWin* window, uint32_t iid, void** out)
{
    return window && window->QueryInterface(iid, out);
}

} // namespace

bool cYXWin::GetChildAsByID(uint32_t id, uint32_t iid, void** out)
{
    return QueryWinAs(GetChildByID(id), iid, out);
}

bool cYXWin::GetChildAsByFilter(cIYXWinFilter* filter, uint32_t iid, void** out)
{
    return QueryWinAs(GetChildByFilter(filter), iid, out);
}

bool cYXWin::GetDescendantAsByID(uint32_t id, uint32_t iid, void** out)
{
    return QueryWinAs(GetDescendantByID(id), iid, out);
}

bool cYXWin::GetDescendantAsByFilter(cIYXWinFilter* filter, uint32_t iid, void** out)
{
    return QueryWinAs(GetDescendantByFilter(filter), iid, out);
}

// ---- Identity and flags ----------------------------------------------------------------

uint32_t cYXWin::GetID()
{
    return mID;
}

void cYXWin::SetID(uint32_t id)
{
    mID = id;
}

uint32_t cYXWin::GetSerial()
{
    return mSerial;
}

bool cYXWin::SetSerial(uint32_t serial)
{
    mSerial = serial;
    return true;
}

bool cYXWin::IsFlagSet(uint32_t mask)
{
    return (mFlags & mask) != 0;
}

uint32_t cYXWin::SetFlag(uint32_t mask, bool on)
{
    const uint32_t changed = on ? (mFlags | mask) : (mFlags & ~mask);
    if (changed == mFlags) {
        return mFlags;
    }
    mFlags = changed;
    RunFlagSideEffects(mask, on);
    return mFlags;
}

void cYXWin::RunFlagSideEffects(uint32_t mask, bool on)
{
    switch (mask) {
    case winflag_visible: {
        if (IsFlagSet(winflag_pbuff)) {
            SetPBuffer(on);
        } else {
            UpdateSubtreeBuffers();
        }
        if (!on && mWinMgr) {
            if (mWinMgr->GetFocusWin() == AsWin() && IsWinValid(mOwner)) {
                mWinMgr->SetFocusWin(mOwner);
            }
            cIYXWin* const mouseOver = mWinMgr->GetMouseOverWin();
            if (mouseOver && (mouseOver == AsWin() || mouseOver->IsDescendantOf(AsWin()))) {
                mWinMgr->SetMouseOverWin(nullptr);
            }
        }
        if (mParent) {
            mParent->Invalidate();
            if (IsFlagSet(winflag_delayedplot)) {
                MarkAncestorsMayHoldDelayed();
            }
        }
        mFlags &= ~winflag_bufferdrawn;
        if (IsFlagSet(winflag_fadeeffects)) {
            if (on) {
                StartFade(0, mFadeInTime);
            } else {
                StartFade(255, 0);
            }
        }
        break;
    }
    case winflag_enabled:
        if (!on && mWinMgr) {
            if (mWinMgr->GetCaptureWin() == AsWin()) {
                mWinMgr->ReleaseCaptureWin(AsWin());
            }
            if (mWinMgr->GetFocusWin() == AsWin()) {
                mWinMgr->SetFocusWin(mOwner);
            }
        }
        break;
    case winflag_fadeeffects:
        if (on) {
            StartFade(IsVisible() ? 255 : 0, mFadeInTime);
        } else {
            StartFade(255, 0);
        }
        break;
    case winflag_tick:
        if (mWinMgr) {
            if (on) {
                mWinMgr->AddTickWin(AsWin());
            } else {
                mWinMgr->RemoveTickWin(AsWin());
            }
        }
        break;
    case winflag_pbuff:
        SetPBuffer(on && IsVisible());
        break;
    case winflag_pbufftrans:
        if (IsFlagSet(winflag_pbuff)) {
            UpdateBufferTransparency();
            Invalidate();
        }
        break;
    case winflag_delayedplot:
        UpdateDrawTargetTree();
        UpdateDrawAreaTree();
        if (mParent) {
            mParent->Invalidate();
        }
        if (on) {
            MarkAncestorsMayHoldDelayed();
        }
        break;
    default:
        break;
    }
}

void cYXWin::MarkAncestorsMayHoldDelayed()
{
    for (cIYXWin* ancestor = mParent; ancestor; ancestor = ancestor->GetParentWin()) {
        if (cYXWin* const window = WinAsClass(ancestor)) {
            window->mMayHoldDelayed = true;
        }
    }
}

uint32_t cYXWin::Show(bool on)
{
    return SetFlag(winflag_visible, on);
}

uint32_t cYXWin::Hide()
{
    return SetFlag(winflag_visible, false);
}

bool cYXWin::IsVisible()
{
    return IsFlagSet(winflag_visible);
}

bool cYXWin::IsShownInTree()
{
    for (cIYXWin* window = AsWin(); window; window = window->GetParentWin()) {
        if (!window->IsVisible()) {
            return false;
        }
    }
    return true;
}

bool cYXWin::IsEnabled()
{
    return IsFlagSet(winflag_enabled);
}

cJBString* cYXWin::GetCaption()
{
    return &mCaption;
}

void cYXWin::SetCaption(const char* text)
{
    mCaption = cJBString(text ? text : "");
}

uint32_t cYXWin::GetHotKey()
{
    return mHotKey;
}

void cYXWin::SetHotKey(uint32_t hotKey)
{
    mHotKey = hotKey;
}

bool cYXWin::IsHotKey(uint32_t key, uint32_t modifiers)
{
    return MakeHotKey(key, modifiers) == mHotKey;
}

uint32_t cYXWin::MakeHotKey(uint32_t key, uint32_t modifiers)
{
    return (modifiers << 16) | (key & 0xffff);
}

cIYXWin* cYXWin::GetChildByHotKey(uint32_t key, uint32_t modifiers)
{
    cIYXWin* found = nullptr;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (child->IsHotKey(key, modifiers)) {
            found = child;
            break;
        }
    }
    UnlockChildList(list);
    return found;
}

void cYXWin::SetOwnerWin(cIYXWin* owner)
{
    mOwner = owner;
}

cIYXWin* cYXWin::GetOwnerWin()
{
    return mOwner;
}

// ---- Invalidation ------------------------------------------------------------------------

void cYXWin::InvalidateSelf()
{
    mDirty = true;
}

void cYXWin::Invalidate()
{
    mDirty = true;
    if (IsFlagSet(winflag_delayedplot)) {
        return;
    }
    // Each visible window makes its parent draw again; the walk stops after
    // an invisible or delayed-plot parent, or at the root.
    for (cIYXWin* current = AsWin(); current->IsVisible();) {
        cIYXWin* const parent = current->GetParentWin();
        if (!parent) {
            break;
        }
        parent->InvalidateSelf();
        if (parent->IsFlagSet(winflag_delayedplot)) {
            break;
        }
        current = parent;
    }
}

bool cYXWin::IsDirty()
{
    return mDirty;
}

// ---- Attachments, procedures, accelerator --------------------------------------------------

bool cYXWin::GetAttachment(uint32_t key, cIYXUnknown** out)
{
    const auto entry = mAttachments.find(key);
    if (!out || entry == mAttachments.end()) {
        return false;
    }
    *out = entry->second;
    (*out)->AddRef();
    return true;
}

bool cYXWin::SetAttachment(uint32_t key, cIYXUnknown* object)
{
    if (!object) {
        const auto entry = mAttachments.find(key);
        if (entry != mAttachments.end()) {
            // Released after the entry is gone.
            const cJBAutoRefCount<cIYXUnknown> previous = entry->second;
            mAttachments.erase(entry);
        }
        return true;
    }
    mAttachments[key] = object;
    return true;
}

bool cYXWin::EnumAttachments(tYXEnumAttachmentsCallback callback, void* context)
{
    if (!callback) {
        return false;
    }
    // A callback may attach or detach: the walk goes over a copy.
    const std::map<uint32_t, cJBAutoRefCount<cIYXUnknown>> attachments = mAttachments;
    for (const auto& entry : attachments) {
        if (!callback(AsWin(), entry.first, entry.second, context)) {
            return false;
        }
    }
    return true;
}

bool cYXWin::AddWinProc(cIYXWinProc* procedure)
{
    if (!procedure) {
        return false;
    }
    mWinProcs.emplace_back(procedure);
    return true;
}

bool cYXWin::RemoveWinProc(cIYXWinProc* procedure)
{
    const auto entry = std::find_if(mWinProcs.begin(), mWinProcs.end(),
                                    [procedure](const cJBAutoRefCount<cIYXWinProc>& held) { return held == procedure; });
    if (!procedure || entry == mWinProcs.end()) {
        return false;
    }
    if (mDispatchingProcs) {
        // The list is being walked: the procedure leaves it after the
        // window's next paint or at Shutdown.
        mPendingRemovals.emplace_back(procedure);
        return true;
    }
    const cJBAutoRefCount<cIYXWinProc> removed = *entry;
    mWinProcs.erase(entry);
    return true;
}

cIYXWinKeyAccelerator* cYXWin::GetKeyAccelerator()
{
    return mKeyAccelerator;
}

void cYXWin::SetKeyAccelerator(cIYXWinKeyAccelerator* table)
{
    mKeyAccelerator = table;
}

// ---- Manager helpers -----------------------------------------------------------------------

bool cYXWin::HasCapture()
{
    return mWinMgr && mWinMgr->GetCaptureWin() == AsWin();
}

bool cYXWin::SetCapture()
{
    return mWinMgr && mWinMgr->SetCaptureWin(AsWin());
}

bool cYXWin::ReleaseCapture()
{
    return mWinMgr && mWinMgr->ReleaseCaptureWin(AsWin());
}

cIYXWin* cYXWin::GetFocusWin()
{
    return mWinMgr ? mWinMgr->GetFocusWin() : nullptr;
}

cIYXWin* cYXWin::SetFocus()
{
    return mWinMgr ? mWinMgr->SetFocusWin(AsWin()) : nullptr;
}

bool cYXWin::SetFocusTo(cIYXWin* window)
{
    if (!IsWinValid(window)) {
        return false;
    }
    mWinMgr->SetFocusWin(window);
    return true;
}

cIYXCursorManager* cYXWin::GetCursorManager()
{
    return mWinMgr ? mWinMgr->GetCursorManager() : nullptr;
}

bool cYXWin::IsWinValid(cIYXWin* window)
{
    return mWinMgr && mWinMgr->IsWinValid(window);
}

void cYXWin::SetDragOrigin(int32_t x, int32_t y)
{
    mDragOriginX = x;
    mDragOriginY = y;
}
