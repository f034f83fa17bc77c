#include "platform/PlatformFolderNotify.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace nPlatform {

struct sFNSubscriptionCallback {
    FNSubscriptionProcPtr function;
};

struct sFNSubscription {
    int notifyDescriptor = -1;
    // Written once to wake the reader when the subscription ends.
    int stopPipe[2] = {-1, -1};
    FNSubscriptionProcPtr function = nullptr;
    void* context = nullptr;
    std::thread reader;
    // Set by a callback that ended its own subscription; only the reader
    // thread reads and writes it.
    bool endedByCallback = false;
};

namespace {

constexpr size_t kFolderNotifyPathLimit = 1024;
constexpr uint32_t kFolderNotifyMask =
    IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

void CloseFolderNotifyDescriptors(sFNSubscription& subscription)
{
    for (int* const descriptor : {&subscription.notifyDescriptor, &subscription.stopPipe[0], &subscription.stopPipe[1]}) {
        if (*descriptor >= 0) {
            close(*descriptor);
            *descriptor = -1;
        }
    }
}

// Calls the callback once for each event read, until the stop pipe is
// written or the descriptor fails.
void ReadFolderEventsUntilStopped(sFNSubscription* subscription)
{
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + 256)];
    for (;;) {
        pollfd descriptors[2] = {{subscription->notifyDescriptor, POLLIN, 0}, {subscription->stopPipe[0], POLLIN, 0}};
        if (poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (descriptors[1].revents != 0) {
            return;
        }
        if ((descriptors[0].revents & POLLIN) == 0) {
            return;
        }
        const ssize_t length = read(subscription->notifyDescriptor, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            return;
        }
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            const auto* const event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & kFolderNotifyMask) {
                subscription->function(kFNDirectoryModifiedMessage, 0, subscription->context, subscription);
                if (subscription->endedByCallback) {
                    return;
                }
            }
        }
    }
}

void ReadFolderEvents(sFNSubscription* subscription)
{
    ReadFolderEventsUntilStopped(subscription);
    if (subscription->endedByCallback) {
        // Nobody waits for this thread: it frees what it ran on.
        CloseFolderNotifyDescriptors(*subscription);
        delete subscription;
    }
}

} // namespace

FNSubscriptionUPP NewFNSubscriptionUPP(FNSubscriptionProcPtr function)
{
    return function ? new sFNSubscriptionCallback{function} : nullptr;
}

void DisposeFNSubscriptionUPP(FNSubscriptionUPP callback)
{
    delete callback;
}

FNStatus FNSubscribeByPath(const uint8_t* path, FNSubscriptionUPP callback, void* context, uint32_t,
                           FNSubscriptionRef* subscription)
{
    if (!path || !callback || !subscription) {
        return kFNParamErr;
    }
    *subscription = nullptr;
    const char* const text = reinterpret_cast<const char*>(path);
    if (strnlen(text, kFolderNotifyPathLimit + 1) > kFolderNotifyPathLimit) {
        return kFNParamErr;
    }
    auto* const made = new sFNSubscription();
    made->function = callback->function;
    made->context = context;
    made->notifyDescriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (made->notifyDescriptor < 0 || pipe(made->stopPipe) != 0 ||
        inotify_add_watch(made->notifyDescriptor, text, kFolderNotifyMask | IN_ONLYDIR) < 0) {
        CloseFolderNotifyDescriptors(*made);
        delete made;
        return kFNFolderNotFoundErr;
    }
    made->reader = std::thread(ReadFolderEvents, made);
    *subscription = made;
    return kFNNoErr;
}

FNStatus FNUnsubscribe(FNSubscriptionRef subscription)
{
    if (!subscription) {
        return kFNParamErr;
    }
    if (subscription->reader.get_id() == std::this_thread::get_id()) {
        // Ended from its own callback: no further callback starts once this
        // one returns, and the reader then frees the subscription.
        subscription->endedByCallback = true;
        subscription->reader.detach();
        return kFNNoErr;
    }
    const char stop = 1;
    while (write(subscription->stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    subscription->reader.join();
    CloseFolderNotifyDescriptors(*subscription);
    delete subscription;
    return kFNNoErr;
}

} // namespace nPlatform
