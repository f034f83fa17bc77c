#include "mac/shell/FirstRunCopy.h"

#include "QVCommon/QVCommon/QVInstallRecords.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "mac/include/MacShellServices.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformWindow.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

// What the tests make the worker do (mac/shell/tests/ShellTestHooks.h):
// stop, as a killed run would, after this many items, and fail the copy of
// one item (counted from 0); -1 for neither.
struct sFirstRunCopyTestHooks {
    int stopAfterItems = -1;
    int failAtItem = -1;
};

struct FirstRunItem {
    const char* name;
    bool isFolder;
};

// The starting user data, in the order it is copied.
const FirstRunItem kFirstRunItems[] = {
    {"Accessory.cache", false}, {"Cameras", true},       {"Collections", true}, {"Config", true},
    {"Groups.cache", false},    {"LotCatalog", true},    {"Neighborhoods", true}, {"Paintings", true},
    {"PetBreeds", true},        {"PetCoats", true},      {"Storytelling", true}, {"Thumbnails", true},
};

constexpr char kStagingSuffix[] = ".copying";
// How often the waiting main thread looks at the worker between events.
constexpr std::chrono::milliseconds kProgressPollInterval(50);

sFirstRunCopyTestHooks gFirstRunHooks;

bool PathExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool IsFolderPath(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the worker and the waiting main thread share.
class cFirstRunProgress {
public:
    void SetItem(const std::string& item)
    {
        const std::lock_guard<std::recursive_mutex> hold(mLock);
        mItem = item;
        mChanged = true;
    }
    // The item named since the last call, if any.
    bool TakeItem(std::string& item)
    {
        const std::lock_guard<std::recursive_mutex> hold(mLock);
        if (!mChanged)
            return false;
        item = mItem;
        mChanged = false;
        return true;
    }
    void Finish(eFirstRunCopy result)
    {
        {
            const std::lock_guard<std::recursive_mutex> hold(mLock);
            mResult = result;
        }
        mBusy.store(false, std::memory_order_release);
        mWake.notify_all();
    }
    bool IsBusy() const { return mBusy.load(std::memory_order_acquire); }
    // Waits until the worker is done or the interval has passed.
    void Wait(std::chrono::milliseconds interval)
    {
        std::unique_lock<std::recursive_mutex> hold(mLock);
        mWake.wait_for(hold, interval, [this] { return !IsBusy() || mChanged; });
    }
    eFirstRunCopy Result()
    {
        const std::lock_guard<std::recursive_mutex> hold(mLock);
        return mResult;
    }

private:
    std::recursive_mutex mLock;
    std::condition_variable_any mWake;
    std::string mItem;
    bool mChanged = false;
    std::atomic<bool> mBusy{true};
    eFirstRunCopy mResult = eFirstRunCopy::kFailed;
};

// The copy worker: every item that exists in the source goes into the
// staging folder, without overwriting.
void CopyFirstRunItems(const std::string& source, const std::string& staging, cFirstRunProgress& progress)
{
    const sFirstRunCopyTestHooks hooks = gFirstRunHooks;
    if (!cJBDirectory::EnsureExists(cJBString(staging.c_str()))) {
        progress.Finish(eFirstRunCopy::kFailed);
        return;
    }
    int itemNumber = 0;
    for (const FirstRunItem& item : kFirstRunItems) {
        if (itemNumber == hooks.stopAfterItems) {
            progress.Finish(eFirstRunCopy::kInterrupted);
            return;
        }
        progress.SetItem(item.name);
        const std::string from = source + item.name;
        const std::string to = staging + "/" + item.name;
        bool copied = true;
        // An item the installed data does not have is left out.
        if (PathExists(from)) {
            copied = item.isFolder ? cJBDirectory::CopyTree(cJBString(from.c_str()), cJBString(to.c_str()), false)
                                   : cJBFile::Copy(cJBString(from.c_str()), cJBString(to.c_str()), false);
        }
        if (itemNumber == hooks.failAtItem)
            copied = false;
        if (!copied) {
            progress.Finish(eFirstRunCopy::kFailed);
            return;
        }
        ++itemNumber;
    }
    progress.Finish(eFirstRunCopy::kCopied);
}

// The source of the items: the installed game's "QVData/Res/UserData/",
// from the App Paths record the installation check has just written.
std::string FirstRunSourceFolder()
{
    char path[kQVRecordNameSize] = {};
    if (!QVReadAppPaths(kQVEditionExecutable, nullptr, 0, path, sizeof path, nullptr, 0, nullptr))
        return std::string();
    std::string folder = path;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "QVData/Res/UserData/";
}

// The window "FinishInstallation": its title names the game and the item
// being copied.
class cFinishInstallationWindow {
public:
    cFinishInstallationWindow()
    {
        if (!nPlatform::InitVideo())
            return;
        nPlatform::Bounds bounds;
        bounds.left = 100;
        bounds.top = 100;
        bounds.right = bounds.left + 420;
        bounds.bottom = bounds.top + 80;
        mWindow = nPlatform::CreateWindow(bounds, nPlatform::WindowKind::kDocument, false);
        if (mWindow) {
            ShowItem(std::string());
            nPlatform::ShowWindow(mWindow);
        }
    }
    ~cFinishInstallationWindow()
    {
        if (mWindow)
            nPlatform::DisposeWindow(mWindow);
    }
    cFinishInstallationWindow(const cFinishInstallationWindow&) = delete;
    cFinishInstallationWindow& operator=(const cFinishInstallationWindow&) = delete;

    void ShowItem(const std::string& item)
    {
        if (!mWindow)
            return;
        std::string title = CopyLocalizedString("FinishInstallation_title");
        if (title.empty())
            title = "Finishing the installation of " kGameNameMarker;
        ReplaceGameName(title);
        if (!item.empty())
            title += ": " + item;
        nPlatform::SetWindowTitle(mWindow, title);
    }

private:
    nPlatform::Window* mWindow = nullptr;
};

// Runs the worker while the main thread keeps the window alive.
eFirstRunCopy RunFirstRunCopy(const std::string& source, const std::string& staging)
{
    cFinishInstallationWindow window;
    cFirstRunProgress progress;
    std::thread worker(CopyFirstRunItems, source, staging, std::ref(progress));
    while (progress.IsBusy()) {
        progress.Wait(kProgressPollInterval);
        std::string item;
        if (progress.TakeItem(item))
            window.ShowItem(item);
        nPlatform::Event event;
        while (nPlatform::PollEvent(&event))
            nPlatform::DispatchEvent(event);
    }
    worker.join();
    return progress.Result();
}

} // namespace

void SetFirstRunCopyStopForTesting(int items)
{
    gFirstRunHooks.stopAfterItems = items;
}

void SetFirstRunCopyFailureForTesting(int item)
{
    gFirstRunHooks.failAtItem = item;
}

std::string FirstRunUserDataFolder()
{
    std::string documents;
    if (!nPlatform::FindUserFolder(nPlatform::UserFolder::kDocuments, true, documents))
        return std::string();
    return documents + "/Korvane/Quillmoor";
}

eFirstRunCopy CopyUserDataOnFirstRun()
{
    const std::string userData = FirstRunUserDataFolder();
    if (userData.empty() || PathExists(userData))
        return eFirstRunCopy::kNotNeeded;

    // A staging folder found here was left by a run that was killed while
    // it copied: it is incomplete, and the copy starts again.
    const std::string staging = userData + kStagingSuffix;
    if (PathExists(staging))
        cJBDirectory::Remove(cJBString(staging.c_str()), true);

    eFirstRunCopy result = RunFirstRunCopy(FirstRunSourceFolder(), staging);
    if (result == eFirstRunCopy::kCopied && std::rename(staging.c_str(), userData.c_str()) != 0)
        result = eFirstRunCopy::kFailed;
    if (result == eFirstRunCopy::kFailed) {
        if (IsFolderPath(staging))
            cJBDirectory::Remove(cJBString(staging.c_str()), true);
        CautionAlert("kErrUserDataCopyFailed");
    }
    return result;
}
