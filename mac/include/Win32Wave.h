#pragma once

// The wave format record that sound buffers and movie sound streams take.

#include "mac/include/Win32Types.h"

#define WAVE_FORMAT_PCM 1

// The wave format record. Its Windows form is 18 bytes; here the fields keep
// their natural alignment and are copied field by field.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
// The size callers state for the record.
constexpr DWORD kWaveFormatExSize = 18;
