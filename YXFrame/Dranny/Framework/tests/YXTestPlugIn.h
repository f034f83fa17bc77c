#pragma once

// What the framework tests and their plug-in libraries share: the class and
// interface ids the plug-in offers and the interface of its object.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

constexpr uint32_t kCLSID_TestPlugInGreeter = 0x7E570001;
constexpr uint32_t kIID_cITestGreeter = 0x7E570002;
constexpr uint32_t kTestPlugInDirectorID = 0x7E5700D1;
constexpr uint32_t kTestGreeterAnswer = 42;

class cITestGreeter : public cIYXUnknown {
public:
    virtual uint32_t Answer() = 0;

protected:
    ~cITestGreeter() = default;
};

// Counters the plug-in exports, so a test can see how often it was connected
// and started.
typedef uint32_t (*tTestPlugInCounter)();
constexpr const char* kTestPlugInInitCountName = "TestPlugInInitializeCount";
constexpr const char* kTestPlugInStartCountName = "TestPlugInStartCount";
