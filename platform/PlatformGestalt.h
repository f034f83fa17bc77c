#pragma once

// What the shell asks about the machine before the game starts, answered
// the way the classic system's information calls answered: numbered
// selectors with 32-bit answers, the media codecs the game relies on, the
// processor clock and the graphics card of a display. Tests put their own
// answers in place (platform/tests/PlatformTestHooks.h).

#include <cstdint>

namespace nPlatform {

// The status of a selector that has no answer.
constexpr int16_t kGestaltUndefinedSelector = -5551;

// Four-character codes of the selectors answered.
constexpr uint32_t kGestaltProcessorType = 0x63707574; // 'cput'
constexpr uint32_t kGestaltProcessorClockMHz = 0x6d636c6b; // 'mclk'
constexpr uint32_t kGestaltSystemVersion = 0x73797376; // 'sysv'
constexpr uint32_t kGestaltSystemVersionMajor = 0x73797331; // 'sys1'
constexpr uint32_t kGestaltSystemVersionMinor = 0x73797332; // 'sys2'
constexpr uint32_t kGestaltSystemVersionBugFix = 0x73797333; // 'sys3'
constexpr uint32_t kGestaltMediaVersion = 0x7174696d; // 'qtim'

// The system version this host answers: 10.4.0, newer than every threshold
// of the original system the code compares with.
constexpr int32_t kHostSystemVersion = 0x1040;

// 0 and the answer of the selector, or kGestaltUndefinedSelector.
int16_t Gestalt(uint32_t selector, int32_t* response);

// Four-character codes of the media components looked for.
constexpr uint32_t kComponentSoundDecoder = 0x73646563; // 'sdec'
constexpr uint32_t kComponentImageImporter = 0x67726970; // 'grip'
constexpr uint32_t kComponentImageExporter = 0x67726578; // 'grex'
constexpr uint32_t kComponentMP3 = 0x2e6d7033; // '.mp3'
constexpr uint32_t kComponentJPEG = 0x4a504547; // 'JPEG'

// Whether a component of the type and subtype exists. MP3 decoding is the
// game's own and JPEG reading and writing are libjpeg's, so those three
// are present.
bool HasMediaComponent(uint32_t type, uint32_t subtype);

// The PCI vendor and device ids of the graphics card that drives the
// display. This host does not tell them: false unless a test has.
bool GraphicsCardIds(uint32_t display, uint32_t* vendorId, uint32_t* deviceId);

} // namespace nPlatform
