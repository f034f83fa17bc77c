#pragma once

// Module directors. Every module has one: a static object that holds the
// module's class table (class id to factory) and the directors of the modules
// it pulls in. Directors form a tree under the root director; a lookup by
// class id asks a director's children first, in the order they were
// attached, then its own table. Each director is also a hook object of the
// framework and can be told of the start-up and shutdown phases.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXIFrameWork.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

constexpr uint32_t kIID_cIYXCOMDirector = 0xA21EE941;

// Makes a new object with a count of 0; the caller asks it for an interface.
typedef cIYXUnknown* (*tYXClassFactory)();
// Makes the object and answers the interface itself.
typedef bool (*tYXClassFactoryWithInterface)(uint32_t iid, void** out);
// Told of one creatable class and its version; the answer is not looked at.
typedef bool (*tYXEnumClassCallback)(uint32_t classId, uint32_t version, void* context);

class cIYXCOMDirector : public cIYXUnknown {
public:
    // Connects the director (and its children) to the class registry; the
    // path is that of the program or plug-in that holds the module.
    virtual bool InitializeCOM(cIYXCOM* registry, const cIYXString& libraryPath) = 0;
    // The module's start step: a director creates its module's system
    // services here.
    virtual bool OnStart(cIYXCOM* registry) = 0;
    virtual bool EnumClassObjects(tYXEnumClassCallback callback, void* context) = 0;
    virtual bool GetClassObject(uint32_t classId, uint32_t iid, void** out) = 0;
    virtual bool CanUnloadNow() = 0;
    virtual bool ReservedQuery() = 0;
    virtual uint32_t RefCount() = 0;
    virtual uint32_t RemoveRef() = 0;
    virtual cIYXFrameWork* GetFrameWork() = 0;
    virtual cIYXCOM* GetCOM() = 0;
    virtual uint32_t GetDirectorID() = 0;
    virtual bool GetLibraryPath(cIYXString& out) = 0;
    virtual uint32_t ReservedValue() = 0;

protected:
    ~cIYXCOMDirector() = default;
};

JB_INTERFACE_ID(cIYXCOMDirector);

// The base of every module director. Directors live as long as the process:
// their count never deletes them.
class cJBCOMDllDirector : public cJBUnknownT<cJBCountKept, cIYXCOMDirector, cIYXFrameWorkHooks> {
public:
    cJBCOMDllDirector();
    cJBCOMDllDirector(const cJBCOMDllDirector&) = delete;
    cJBCOMDllDirector& operator=(const cJBCOMDllDirector&) = delete;
    virtual ~cJBCOMDllDirector();

    // False for a null registry. Otherwise stores the registry, the
    // registry's framework and the path, and passes the call on to every
    // child.
    bool InitializeCOM(cIYXCOM* registry, const cIYXString& libraryPath) override;
    // Drops the registry from this director and every child that still holds
    // it, so a registry that has shut down is never handed out again.
    void ForgetCOM(const cIYXCOM* registry);
    bool OnStart(cIYXCOM* registry) override;
    // The children's classes first, then the own table's, each with version 0.
    bool EnumClassObjects(tYXEnumClassCallback callback, void* context) override;
    // The first child that makes the object wins; then the own table. An
    // object that refuses the interface is destroyed again.
    bool GetClassObject(uint32_t classId, uint32_t iid, void** out) override;
    // A director that is referenced is in use: false. An unreferenced one
    // answers what the first child that is in use answers, else true.
    bool CanUnloadNow() override;
    bool ReservedQuery() override;
    uint32_t RefCount() override;
    // One less, never below 0; answers the count.
    uint32_t RemoveRef() override;
    cIYXFrameWork* GetFrameWork() override;
    cIYXCOM* GetCOM() override;
    bool GetLibraryPath(cIYXString& out) override;
    uint32_t ReservedValue() override;

    bool PreFrameWorkInit() override;
    bool PreAppInit() override;
    bool PostAppInit() override;
    bool PreAppShutdown() override;
    bool PostAppShutdown() override;
    bool PostSystemServiceShutdown() override;
    bool AbortiveQuit() override;
    bool ReservedHook() override;

    // Attaches a module director below this one: the child is connected to
    // this director's registry and path, the child's own list is attached
    // first (so the whole subtree comes along, each subtree's members before
    // its root), and then the child itself is appended.
    void AddDirector(cJBCOMDllDirector* child);
    // Register a class; the first registration of a class id stays. A
    // factory for an id held unbound (below) of the same kind binds it.
    void AddCls(uint32_t classId, tYXClassFactory factory);
    void AddClsWithInterface(uint32_t classId, tYXClassFactoryWithInterface factory);
    // Reserve a class id of the given kind without a factory: until it is
    // bound, a lookup of it answers false and goes on to the next director.
    void AddUnboundCls(uint32_t classId, bool withInterface);
    // Replace the factory of a class id the table already holds, keeping its
    // kind: a module whose classes land after its table was registered binds
    // them here. False for an id the table lacks, a null factory, or a
    // factory of the other kind.
    bool BindCls(uint32_t classId, tYXClassFactory factory);
    bool BindClsWithInterface(uint32_t classId, tYXClassFactoryWithInterface factory);
    // Whether the own table holds the class id.
    bool HasCls(uint32_t classId) const { return mClasses.count(classId) != 0; }

    // The attached directors, in lookup order.
    const std::vector<cJBCOMDllDirector*>& Children() const { return mChildren; }
    // How many classes the own table holds.
    size_t ClassCount() const { return mClasses.size(); }

protected:
    cIYXCOM* mCOM = nullptr;
    cIYXFrameWork* mFrameWork = nullptr;

private:
    enum : uint32_t {
        kFactoryPlain = 1,
        kFactoryWithInterface = 2,
    };

    struct cClassEntry {
        tYXClassFactory create = nullptr;
        tYXClassFactoryWithInterface createWithInterface = nullptr;
        uint32_t kind = 0;
        bool bound = true;
    };

    cJBString mLibraryPath;
    std::vector<cJBCOMDllDirector*> mChildren;
    std::unordered_map<uint32_t, cClassEntry> mClasses;
};

// The framework's root director: the top of the tree, with no classes of its
// own. It takes the framework's class registry when it is built.
class cYXCOMDirector : public cJBCOMDllDirector {
public:
    static constexpr uint32_t kDirectorID = 0xa3cad79a;

    cYXCOMDirector();

    uint32_t GetDirectorID() override;
    // Stores the global framework as this director's framework; true when
    // there is one.
    virtual bool TakeGlobalFrameWork();
};

// The root director, built on the first call.
cYXCOMDirector* YXRootCOMDirector();

// The class id under which the 2-D drawing module registers its canvas.
uint32_t GetCanvasClassID();

// The entry every plug-in library exports: it hands out the library's
// module director, a static object of the library.
typedef cIYXCOMDirector* (*tYXDllGetYXCOMDirector)();
constexpr const char* kYXDllGetYXCOMDirectorName = "YXDllGetYXCOMDirector";
