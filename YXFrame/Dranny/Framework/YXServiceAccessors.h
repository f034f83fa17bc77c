#pragma once

// Cached accessors of system services, the interface query into a smart
// pointer, and the directory functions over the file system service.
//
// A cached accessor asks the framework for its service once it exists and
// keeps the plain pointer, holding no reference of its own: the framework
// keeps every service until the process ends. A null answer is not kept, so
// an accessor called before its service is added tries again on the next
// call. Accessors are meant for the main thread; the cache is atomic only so
// that a stray call from another thread is no data race.
//
// Modules above this one define the accessors of their own services with
// the same two templates.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"

#include <atomic>
#include <cstdint>

class cIYXFileSystem;
class cIYXLanguageManager;
class cIYXPersistResourceManager;
class cIYXString;

// The cached accessor of service tServiceID asked for tIID.
template <class T, uint32_t tServiceID, uint32_t tIID>
T* YXCachedService()
{
    static std::atomic<T*> cached{nullptr};
    T* service = cached.load(std::memory_order_acquire);
    if (!service) {
        // The smart pointer gives its reference back when it goes; the
        // framework's reference keeps the service alive.
        const cYXServicePtr<T, tServiceID, tIID> fetched;
        service = fetched;
        if (service) {
            cached.store(service, std::memory_order_release);
        }
    }
    return service;
}

// The cached accessor of an object that another accessor's object hands out
// through one of its operations. Null, and tried again next time, while the
// source or the object is missing.
template <class Source, Source* (*tSource)(), class T, T* (Source::*tOperation)()>
T* YXCachedSubObject()
{
    static std::atomic<T*> cached{nullptr};
    T* object = cached.load(std::memory_order_acquire);
    if (!object) {
        Source* const source = tSource();
        object = source ? (source->*tOperation)() : nullptr;
        if (object) {
            cached.store(object, std::memory_order_release);
        }
    }
    return object;
}

// The object's answer to iid held in a smart pointer; null when it refuses
// (or there is no object).
template <class Source, class Target>
cJBAutoRefCount<Target> YXCOM_Interface(Source* object, uint32_t iid)
{
    cJBAutoRefCount<Target> result;
    void* answer = nullptr;
    if (object && object->QueryInterface(iid, &answer) && answer) {
        auto* const target = static_cast<Target*>(answer);
        result = target;
        // The smart pointer holds its own reference now.
        target->Release();
    }
    return result;
}

// ---- Accessors of the framework's services -----------------------------------------------------

cIYXFileSystem* YXFileSystem();
cIYXLanguageManager* JBLanguageManager();
cIYXLanguageManager* YXLanguageManager();
cIYXPersistResourceManager* YXPersistResourceManager();
// No service has this id: always null, and its users skip what needs it.
cIYXUnknown* QVAbsentService();

// ---- Directory functions -----------------------------------------------------------------------

namespace QV {

// Each appends "/", the folder name ("Lots", "Characters", "Thumbnails" or
// "Storytelling") and "/" again.
void AppendLotsDirName(cIYXString& path);
void AppendCharactersDirName(cIYXString& path);
void AppendThumbnailsDirName(cIYXString& path);
void AppendStorytellingDirName(cIYXString& path);

} // namespace QV

// The file system service's plug-in, data and application directory into
// out; false, out untouched, without the service.
bool QVGetPlugInDirectory(cIYXString& out);
bool QVGetDataDirectory(cIYXString& out);
bool QVGetAppDirectory(cIYXString& out);
