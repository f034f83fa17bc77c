#pragma once

// Folder-change notifications: a subscription to one folder calls a callback
// for every change inside it (a file created, deleted, written, closed after
// writing, moved in or out, or its attributes changed). The callback runs on
// a reader thread of the subscription's own.

#include <cstdint>

namespace nPlatform {

typedef int32_t FNStatus;
constexpr FNStatus kFNNoErr = 0;
constexpr FNStatus kFNParamErr = -50;
constexpr FNStatus kFNFolderNotFoundErr = -43;

// What the callback is told: the kind of notification (always "a folder's
// contents changed"), option flags (none), the context given at subscribing
// and the subscription.
constexpr uint32_t kFNDirectoryModifiedMessage = 1;

struct sFNSubscription;
typedef sFNSubscription* FNSubscriptionRef;
typedef void (*FNSubscriptionProcPtr)(uint32_t message, uint32_t flags, void* context, FNSubscriptionRef subscription);

struct sFNSubscriptionCallback;
typedef sFNSubscriptionCallback* FNSubscriptionUPP;

// A callback handle for the function; null for a null function.
FNSubscriptionUPP NewFNSubscriptionUPP(FNSubscriptionProcPtr function);
void DisposeFNSubscriptionUPP(FNSubscriptionUPP callback);

// Watches the folder at the POSIX path (a NUL-terminated text of at most
// 1024 bytes). The options are not used. kFNParamErr for a missing argument
// or a longer path, kFNFolderNotFoundErr when the folder cannot be watched.
FNStatus FNSubscribeByPath(const uint8_t* path, FNSubscriptionUPP callback, void* context, uint32_t options,
                           FNSubscriptionRef* subscription);
// Ends the subscription. It returns only when no callback of it is running
// or can still start; a callback may end its own subscription.
FNStatus FNUnsubscribe(FNSubscriptionRef subscription);

} // namespace nPlatform
