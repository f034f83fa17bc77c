#pragma once

// One display monitor of the platform: its name, desktop rectangle and pixel
// aspect. Each device holds the monitor of its adapter.

#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"

#include <string>

namespace nYXGraphic4 {

constexpr uint32_t kCLSID_cDisplayMonitorW32 = 0x7B64CE01;

class cDisplayMonitorW32 final
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIDisplayMonitorW32, kIID_cIYXUnknown, kIID_cIDisplayMonitor,
                                                kIID_cIDisplayMonitorW32>> {
public:
    cDisplayMonitorW32() = default;
    cDisplayMonitorW32(const cDisplayMonitorW32&) = delete;
    cDisplayMonitorW32& operator=(const cDisplayMonitorW32&) = delete;

    // The class factory: a new monitor with a count of 0.
    static cIYXUnknown* Create();

    const char* GetName() const override { return mName.c_str(); }
    RECT GetRect() const override { return mRect; }
    float GetPixelAspect() const override { return mPixelAspect; }
    // "UNKNOWN" at (0, 0, 800, 600) unless the platform describes the
    // monitor.
    void Init(HMONITOR monitor) override;
    HMONITOR GetHandle() const override { return mMonitor; }

private:
    ~cDisplayMonitorW32() override = default;

    HMONITOR mMonitor = nullptr;
    std::string mName;
    RECT mRect{};
    // Never set: the platform reports no pixel aspect.
    float mPixelAspect = 0.0f;
};

} // namespace nYXGraphic4
