#pragma once

// A program's command line as a list of argument strings, with lookups of
// switches. A switch is an argument that begins with a slash, a minus or a
// backslash; switch names compare without case.
//
// Switch forms:
//   -name          a bare named switch
//   -name:value    a named switch with a value (at least one character)
//   -x, -xvalue    a one-letter switch, bare or with its value run on

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIYXCmdLine = 0xa31e539c;

class cIYXCmdLine : public cIYXUnknown {
public:
    virtual uint32_t GetArgCount() const = 0;
    // The argument's characters; an empty text for an index out of range.
    virtual const char* GetArg(int32_t index) const = 0;
    // Copies the whole command line text into out; true.
    virtual bool GetCommandLine(cIYXString& out) const = 0;
    // Index of the first argument equal to text, -1 when none.
    virtual int32_t FindArg(const cIYXString& text, bool caseSensitive) const = 0;
    // Index of the first argument that contains text, -1 when none.
    virtual int32_t FindArgContaining(const cIYXString& text, bool caseSensitive) const = 0;
    // The value of a one-letter switch (the rest of the argument, "-x12"
    // gives "12"); false, out untouched, when there is none.
    virtual bool GetSwitchValue(char letter, cIYXString& out, bool stripQuotes) const = 0;
    // Index of a bare one-letter switch at or after start, -1 when none.
    virtual int32_t FindSwitch(char letter, int32_t start) const = 0;
    // True for a bare named switch or a named switch with a value.
    virtual bool IsSwitchPresent(const cIYXString& name) const = 0;
    // The value after "name:"; false, out untouched, when there is none.
    virtual bool GetSwitchValue(const cIYXString& name, cIYXString& out, bool stripQuotes) const = 0;
    // Index of a bare named switch at or after start, -1 when none.
    virtual int32_t FindSwitch(const cIYXString& name, int32_t start) const = 0;
    // Inserts at index, clamped to the list; true.
    virtual bool InsertArg(const cIYXString& arg, int32_t index) = 0;
    // Removes the argument at index, the last one for an index at or past
    // the end; false for a negative index.
    virtual bool RemoveArg(int32_t index) = 0;
    // The argument as a string; the empty string for an index out of range.
    virtual const cIYXString& GetArgString(int32_t index) const = 0;

protected:
    ~cIYXCmdLine() = default;
};

JB_INTERFACE_ID(cIYXCmdLine);

class cJBCmdLine : public cJBUnknownT<cJBCountPlain, cIYXCmdLine> {
public:
    // Parses the text: blanks, tabs and line feeds separate arguments except
    // inside double quotes; an argument wrapped in double quotes as a whole
    // loses them. A null text gives no arguments.
    explicit cJBCmdLine(const char* text);
    // Copies the other's text and arguments as they are, without parsing.
    explicit cJBCmdLine(const cIYXCmdLine& other);
    cJBCmdLine(const cJBCmdLine&) = delete;
    cJBCmdLine& operator=(const cJBCmdLine&) = delete;

    uint32_t GetArgCount() const override;
    const char* GetArg(int32_t index) const override;
    bool GetCommandLine(cIYXString& out) const override;
    int32_t FindArg(const cIYXString& text, bool caseSensitive) const override;
    int32_t FindArgContaining(const cIYXString& text, bool caseSensitive) const override;
    bool GetSwitchValue(char letter, cIYXString& out, bool stripQuotes) const override;
    int32_t FindSwitch(char letter, int32_t start) const override;
    bool IsSwitchPresent(const cIYXString& name) const override;
    bool GetSwitchValue(const cIYXString& name, cIYXString& out, bool stripQuotes) const override;
    int32_t FindSwitch(const cIYXString& name, int32_t start) const override;
    bool InsertArg(const cIYXString& arg, int32_t index) override;
    bool RemoveArg(int32_t index) override;
    const cIYXString& GetArgString(int32_t index) const override;

    virtual ~cJBCmdLine();

private:
    void Parse(const char* text);
    // The arguments joined by blanks, those with white space in quotes.
    void RebuildText();
    bool IsValidIndex(int32_t index) const;

    std::vector<cJBString> mArgs;
    cJBString mText;
    const cJBString mEmpty;
};

// Makes the first argument the program's path: the given one, or the running
// program's own when path is null, cut to 511 characters. When the first
// argument already names the same program (file names compared without
// folder, extension or case) it is replaced; otherwise the path is put in
// front of the arguments.
void JBCmdLineSetProgramPath(cIYXCmdLine& cmdLine, const cIYXString* path);
