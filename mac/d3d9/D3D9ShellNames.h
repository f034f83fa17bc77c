#pragma once

// The shell services the Direct3D emulation calls, under the names the
// emulation uses for them, each forwarding to the shell's own service (the
// fatal error is the shell's FatalAlert itself):
//
//   ApplyDisplaySettings   GameDisplay::SetModeFromValues
//   IsWindowedDisplay      GameDisplay::IsWindowed
//   GetFullScreenPort      GameDisplay::GetFullScreenPort
//   GetGameDisplayID       GameDisplay::GetGameDisplayID
//   GetMainDisplay         GameDisplay::GetMainDisplayID
//   ReadDisplayPrefs       GameDisplay::ReadSettings
//   DirtyRectsEnabled      GetDirtyRectsPreference
//   SignalBuffersCleared   RequestFullRedraw
//   TakeDisplayRestoredFlag GameDisplay::TakeResumeFlag (reading clears it)
//   GetAppPreferenceBool   PrefGetBool

#include "mac/include/GameDisplay.h"
#include "mac/include/MacShellServices.h"

namespace nD3D9Shell {

inline OSErr ApplyDisplaySettings(int32_t mode, CGDirectDisplayID display, int16_t width, int16_t height,
                                  int16_t depth, int32_t frequency, int32_t x, int32_t y, uint32_t flags,
                                  uint32_t resFlags)
{
    return GameDisplay::SetModeFromValues(mode, display, width, height, depth, frequency, x, y, flags, resFlags);
}

inline bool IsWindowedDisplay()
{
    return GameDisplay::IsWindowed();
}

inline nPlatform::Port* GetFullScreenPort()
{
    return GameDisplay::GetFullScreenPort();
}

inline CGDirectDisplayID GetGameDisplayID()
{
    return GameDisplay::GetGameDisplayID();
}

inline CGDirectDisplayID GetMainDisplay()
{
    return GameDisplay::GetMainDisplayID();
}

inline void ReadDisplayPrefs(GameDisplay::Settings* settings, const GameDisplay::Settings* defaults)
{
    GameDisplay::ReadSettings(settings, defaults);
}

inline bool DirtyRectsEnabled()
{
    return GetDirtyRectsPreference();
}

inline void SignalBuffersCleared()
{
    RequestFullRedraw();
}

inline bool TakeDisplayRestoredFlag()
{
    return GameDisplay::TakeResumeFlag();
}

inline bool GetAppPreferenceBool(const char* key, bool defaultValue)
{
    return PrefGetBool(key, defaultValue);
}

} // namespace nD3D9Shell
