#include "mac/input/tests/InputTestSupport.h"

#include "mac/include/Win32Input.h"
#include "platform/PlatformInput.h"
#include "platform/tests/PlatformTestEvents.h"
#include "platform/tests/PlatformTestHooks.h"

namespace {

using nMacInputTest::InputTest;
using namespace nPlatformTest;
using nPlatform::kModifierCapsLock;
using nPlatform::kModifierCommand;
using nPlatform::kModifierControl;
using nPlatform::kModifierOption;
using nPlatform::kModifierShift;

class KeyTranslation : public InputTest {};

DWORD ScanBits(LPARAM lParam)
{
    return (static_cast<DWORD>(lParam) >> 16) & 0x1FF;
}

TEST_F(KeyTranslation, AltGivesSystemKeyMessagesWithVkMenu)
{
    PushKey(kPress, kKeyLeftOption, kModifierOption);
    PushKey(kRelease, kKeyLeftOption, kNoModifiers);
    const std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>(VK_MENU));
    EXPECT_EQ(ScanBits(messages[0].lParam), 0x38u);
    EXPECT_EQ(messages[0].event.modifiers, MAC_MODIFIER_OPTION);
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_SYSKEYUP));
    EXPECT_EQ(static_cast<DWORD>(messages[1].lParam) & 0xC0000000u, 0xC0000000u);
    EXPECT_EQ(messages[1].hwnd, mMain);
}

TEST_F(KeyTranslation, RawKeysGiveTheirVirtualKeyAndScanCode)
{
    const struct {
        uint32_t key;
        UINT message;
        WPARAM virtualKey;
        DWORD scanBits;
    } cases[] = {
        {kKeyA, WM_KEYDOWN, 'A', 0x1E},
        {kKeyF10, WM_SYSKEYDOWN, VK_F10, 0x44},
        {kKeyReturn, WM_KEYDOWN, VK_RETURN, 0x1C},
        // Extended keys set bit 24.
        {kKeyKeypadEnter, WM_KEYDOWN, VK_RETURN, 0x11C},
        {kKeyUp, WM_KEYDOWN, VK_UP, 0x148},
        {kKeyInsert, WM_KEYDOWN, VK_INSERT, 0x152},
        {kKeyPrintScreen, WM_KEYDOWN, VK_SNAPSHOT, 0x137},
    };
    for (const auto& c : cases) {
        PushKey(kPress, c.key, kNoModifiers);
        PushKey(kRelease, c.key, kNoModifiers);
        const std::vector<MSG> messages = AllMessages();
        ASSERT_EQ(messages.size(), 2u) << KeyName(c.key);
        EXPECT_EQ(messages[0].message, c.message) << KeyName(c.key);
        EXPECT_EQ(messages[0].wParam, c.virtualKey) << KeyName(c.key);
        EXPECT_EQ(ScanBits(messages[0].lParam), c.scanBits) << KeyName(c.key);
        EXPECT_EQ(messages[1].message, c.message + 1) << KeyName(c.key);
    }
}

TEST_F(KeyTranslation, RepeatCountIsOneOnlyForRepeats)
{
    PushKey(kPress, kKeyB, kModifierShift);
    PushKey(kPress, kKeyB, kModifierShift, true);
    const std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(LOWORD(messages[0].lParam), 0);
    EXPECT_EQ(LOWORD(messages[1].lParam), 1);
    // The record carries the platform's character and modifiers.
    EXPECT_EQ(messages[0].event.message, static_cast<uint32_t>('b'));
    EXPECT_EQ(messages[0].event.modifiers, MAC_MODIFIER_SHIFT);
}

TEST_F(KeyTranslation, RemappedCommandIsControlAndControlIsNothing)
{
    nMacInput::ApplyRemapCommandToControl(true);
    PushKey(kPress, kKeyLeftCommand, kModifierCommand);
    PushKey(kRelease, kKeyLeftCommand, kNoModifiers);
    PushKey(kPress, kKeyLeftControl, kModifierControl);
    std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>(VK_CONTROL));
    EXPECT_EQ(ScanBits(messages[0].lParam), 0x1Du);
    EXPECT_EQ(messages[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(messages[2].wParam, 0u);
    EXPECT_EQ(ScanBits(messages[2].lParam), 0u);
    // VK_CONTROL now reads the Command key.
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    PushKey(kPress, kKeyLeftCommand, kModifierCommand | kModifierControl);
    AllMessages();
    EXPECT_EQ(GetKeyState(VK_CONTROL), static_cast<SHORT>(0x8000));

    nMacInput::ApplyRemapCommandToControl(false);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x37), 0);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x3B), VK_CONTROL);
    EXPECT_EQ(nMacInput::ScanCodeOfMacKey(0x3B), 0x1D);
}

TEST_F(KeyTranslation, FirstChangedModifierGivesTheMessageAndCapsLockAloneGivesNone)
{
    // Shift and Control together: Shift is reported.
    PushKey(kPress, kKeyLeftControl, kModifierShift | kModifierControl);
    PushKey(kPress, kKeyCapsLock, kModifierShift | kModifierControl | kModifierCapsLock);
    PushKey(kRelease, kKeyLeftShift, kModifierControl | kModifierCapsLock);
    const std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), static_cast<SHORT>(0x8000));
    // Caps lock's state bit is never set by the messages.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST_F(KeyTranslation, KeyStateFollowsTheMessages)
{
    PushKey(kPress, kKeyA, kNoModifiers);
    AllMessages();
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(GetKeyState('A'))), 0xFFFF8000u);
    // A virtual key no key gives never reads down (the A key is key code 0).
    EXPECT_EQ(GetKeyState(0xE8), 0);
    EXPECT_EQ(GetKeyState(1000), 0);
    EXPECT_EQ(GetKeyState(VK_NUMLOCK), 1);
    PushKey(kRelease, kKeyA, kNoModifiers);
    AllMessages();
    EXPECT_EQ(GetKeyState('A'), 0);
    // VK_RETURN maps back to keypad Enter, the later key code.
    PushKey(kPress, kKeyKeypadEnter, kNoModifiers);
    AllMessages();
    EXPECT_EQ(GetKeyState(VK_RETURN), static_cast<SHORT>(0x8000));
}

TEST_F(KeyTranslation, AsyncKeyStateReadsTheHardware)
{
    mLive.keys.set(0x00);
    mLive.capsLock = true;
    SetLive();
    EXPECT_EQ(GetAsyncKeyState('A'), static_cast<SHORT>(0x8000));
    EXPECT_EQ(GetAsyncKeyState('S'), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CAPITAL), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    mLive.buttons = 1;
    SetLive();
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), static_cast<SHORT>(0x8000));
    // The right button is read from the messages, not the hardware.
    mLive.buttons = 2;
    SetLive();
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
}

TEST_F(KeyTranslation, LayoutPassFollowsTheKeyboardAndTheLanguage)
{
    nPlatform::KeyboardLayoutForTesting layout{};
    // A French keyboard: '&' over '1', the A-position key types 'q', '+' on
    // the '=' key shifted, ',' where 'm' is on a US keyboard.
    layout.keys[0x12] = {U'&', U'1'};
    layout.keys[0x00] = {U'q', U'Q'};
    layout.keys[0x18] = {U'=', U'+'};
    layout.keys[0x2E] = {U',', U'?'};
    // A German keyboard has '-' where the US one has '/'.
    layout.keys[0x2C] = {U'-', U'_'};
    nPlatform::SetKeyboardLayoutForTesting(&layout);

    nMacInput::RunLayoutPassForTesting(kInterfaceLanguageFrench);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x12), '1');
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x00), 'Q');
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x18), 0xBB);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x2E), 0xBE);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x2C), 0xDF);

    nMacInput::RunLayoutPassForTesting(kInterfaceLanguageGerman);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x2C), 0xDB);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x2E), 0xBC);

    nMacInput::RunLayoutPassForTesting(kInterfaceLanguageEnglish);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x2C), 0xBD);
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x18), 0xBB);
    // Keys above 70 keep their entries whatever they type.
    EXPECT_EQ(nMacInput::VirtualKeyOfMacKey(0x52), VK_NUMPAD0);
}

TEST_F(KeyTranslation, TypedTextBecomesOneCharacterMessagePerByte)
{
    const struct {
        uint32_t script;
        const char* text;
        std::vector<WPARAM> bytes;
        UINT codePage;
    } cases[] = {
        {10000, "\xC3\xA9", {0xE9}, 1252},
        // Two Japanese characters are two bytes each in code page 932.
        {10001, "\xE6\x97\xA5\xE6\x9C\xAC", {0x93, 0xFA, 0x96, 0x7B}, 932},
        // The conversion stops before a character the code page lacks.
        {10000, "a\xE6\x97\xA5" "b", {'a'}, 1252},
    };
    for (const auto& c : cases) {
        nPlatform::SetKeyboardScriptCodePageForTesting(c.script);
        nPlatform::Event event;
        event.kind = nPlatform::EventKind::kTextInput;
        event.text = c.text;
        nMacInput::PostTypedText(event);
        EXPECT_EQ(nMacInput::InputCodePage(), c.codePage);
        std::vector<WPARAM> bytes;
        for (const MSG& msg : AllMessages()) {
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
            EXPECT_EQ(msg.hwnd, mMain);
            EXPECT_EQ(msg.lParam, 0);
            bytes.push_back(msg.wParam);
        }
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

TEST_F(KeyTranslation, TextInputConsumesKeyDownsButNotEscapeOrReleases)
{
    nMacInput::SetTextInputActive(true);
    PushKey(kPress, kKeyA, kNoModifiers);
    PushKey(kRelease, kKeyA, kNoModifiers);
    PushKey(kPress, kKeyEscape, kNoModifiers);
    PushKey(kPress, kKeyLeftShift, kModifierShift);
    const std::vector<MSG> messages = AllMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(messages[2].wParam, static_cast<WPARAM>(VK_SHIFT));
}

} // namespace
