#pragma once

// The base of the framework's exceptions. Subsystems throw their own classes
// derived from it (the command parser's error, the graphics layer's errors)
// and callers that only want to report a failure catch this base and show its
// text.

class cIYXExceptionBase {
public:
    // What went wrong, as text for a person to read; never null.
    virtual const char* GetText() const = 0;

    virtual ~cIYXExceptionBase() = default;
};
