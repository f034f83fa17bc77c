#pragma once

// The cheat system: the game's system service that runs cheat lines. It is a
// command-script interpreter made into a service; every subsystem adds its
// cheats to it as interpreter commands, the console hands it the lines the
// player types, and at start-up it runs the start-up cheat files. Main
// thread only.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kServiceID_cQVCheatSystem = 0x2a4915ea;
constexpr int32_t kServicePriority_cQVCheatSystem = 4000000;
constexpr uint32_t kCLSID_cQVCheatSystem = 0x2a490dda;
constexpr uint32_t kIID_cIQVCheatSystem = 0x4a490e00;

// The directory ids of the two start-up cheat files: the installed game's
// and the user's.
constexpr uint32_t kQVDirGlobalStartupCheat = 0x8bd04049;
constexpr uint32_t kQVDirUserStartupCheat = 0x4bd040bc;

class cIQVCheatSystem : public cIYXUnknown {
public:
    // The mix-in base of cheats that live in game services: a command with a
    // plain (not atomic) count that starts at 0 and the interpreter it was
    // registered with.
    class cCheatCommand : public nYXCommandParser::cICommand {
    public:
        cCheatCommand() = default;
        cCheatCommand(const cCheatCommand&) = delete;
        cCheatCommand& operator=(const cCheatCommand&) = delete;

        // Answers 1 and the command interface with itself.
        bool QueryInterface(uint32_t iid, void** out) override;
        uint32_t AddRef() override;
        // Deletes the object when the count was 1.
        uint32_t Release() override;
        // Keeps the interpreter; the state is not used.
        void SetParser(nYXCommandParser::cIBaseParser* parser, nYXCommandParser::cState* state) override;
        // The description, for every style.
        const char* GetUsage(int32_t style) override;
        bool RejectsUnhandledSwitches() override;
        int32_t GetIndentDelta() override;
        virtual ~cCheatCommand();
        // Null unless the cheat describes itself.
        virtual const char* GetDescription();
        virtual nYXCommandParser::cIBaseParser* GetParser();

    private:
        nYXCommandParser::cIBaseParser* mParser = nullptr;
        int32_t mRefCount = 0;
    };

    // The interpreter; no reference is added.
    virtual nYXCommandParser::cIBaseParser* AsParser() = 0;
    virtual void RegisterCheat(nYXCommandParser::cICommand* command) = 0;
    // Removes what is registered under the command's name.
    virtual bool UnregisterCheat(nYXCommandParser::cICommand* command) = 0;
    virtual bool UnregisterCheatByName(const char* name) = 0;
    // Runs one line; false when it failed (the failure is logged).
    virtual bool ExecuteCheat(const char* line) = 0;
    // Appends the names of the visible commands that begin with the prefix,
    // without regard to case, in registration order. False only for a null
    // vector.
    virtual bool FindCommands(const char* prefix, std::vector<const char*>* names) = 0;

protected:
    ~cIQVCheatSystem() = default;
};

JB_INTERFACE_ID(cIQVCheatSystem);

// The service. Its count is the service base's; the interpreter's own count
// is never used.
class cQVCheatSystem : public nYXCommandParser::cBaseParser, public cJBSystemService, public cIQVCheatSystem {
public:
    cQVCheatSystem();
    ~cQVCheatSystem() override;

    // Answers kIID_cIQVCheatSystem, kIID_cIYXSystemService and
    // kIID_cIYXUnknown; nothing else.
    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    using cBaseParser::Init;
    // The interpreter's initialisation, not case sensitive.
    bool Init() override;
    // The interpreter's shutdown.
    bool Shutdown() override;

    // Removes the underscores of the command word before the interpreter
    // runs the line, so every line it runs (also those of files and macros)
    // follows the same rule.
    void ExecuteLine(const char* line) override;

    nYXCommandParser::cIBaseParser* AsParser() override;
    void RegisterCheat(nYXCommandParser::cICommand* command) override;
    bool UnregisterCheat(nYXCommandParser::cICommand* command) override;
    bool UnregisterCheatByName(const char* name) override;
    bool ExecuteCheat(const char* line) override;
    bool FindCommands(const char* prefix, std::vector<const char*>* names) override;
};

// A command present in name only: accepts any arguments and does nothing;
// hidden from listings.
class cCommandStub : public nYXCommandParser::cCommandT<nYXCommandParser::cNullState> {
public:
    explicit cCommandStub(const char* name);

    void Execute(nYXCommandParser::cIArguments& arguments) override;
    const char* GetName() override;
    const char* GetUsage(int32_t style) override;

private:
    cJBString mName;
};

// Every "_" before the first blank removed (every "_" of a line without a
// blank; none when the line begins with one).
cJBString QVStripCheatUnderscores(const char* line);

// True when the command's style-0 usage text begins with "*". A command
// without usage text is never hidden.
bool QVIsHiddenCommand(nYXCommandParser::cICommand* command);

// The framework's cheat system; null without a framework or the service.
cJBAutoRefCount<cIQVCheatSystem> GetCheatSystem();
// Registers the command with the cheat system; without one nothing happens.
void QVRegisterCheat(nYXCommandParser::cICommand* command);
// Registers the command only while the property "testingCheatsEnabled" is
// true. A command it does not register is released, so a fresh one goes.
void QVRegisterTestingCheat(nYXCommandParser::cICommand* command);
// Unregisters the name only while "testingCheatsEnabled" is true.
void QVUnregisterTestingCheat(const char* name);
// Runs the file's lines through the cheat system. An error is logged and
// ends that file.
void QVRunCheatFile(const char* path);
// Runs the installed game's start-up cheat file, then the user's, each when
// it exists.
void QVRunStartupCheats();
// Registers the common cheats, the placeholders, the property commands, the
// log-settings cheats and the graphics cheats into the interpreter.
void QVRegisterCommonCheats(nYXCommandParser::cIBaseParser* parser);

// The graphics layer registers its cheats (vsync and the device-capability
// functions) through this hook; without it none are registered.
typedef void (*tQVRegisterGraphicsCheats)(nYXCommandParser::cIBaseParser* parser);
void QVSetGraphicsCheatsHook(tQVRegisterGraphicsCheats hook);

// Binds the cheat system's class to the common module director.
void QVInstallCheatSystem();
