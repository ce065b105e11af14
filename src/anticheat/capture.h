// Photographing the game screen (tmrScreen) and starting upload sessions (tmrConnect).
#pragma once

#include "platform/pixels.h"
#include "platform/top_windows.h"
#include "platform/user_store.h"

namespace anticheat {

inline constexpr int ShotWidth = 640;
inline constexpr int ShotHeight = 480;

// The timers' handlers; each switches its own timer off while it works.
void tmrScreenTimer();
void tmrConnectTimer();

// One capture into ShotBitmap under CaptureLock by the path that r (0 to 99) selects: below 75 the block in
// the middle of the screen, below 95 the whole screen scaled down, otherwise the block in the middle of the
// Print Screen picture: copied from the screen when the desktop is one screen or when the key opens the
// screen-snip overlay (PrintScreenOpensSnipping), else through the clipboard.
void CaptureShot(int r);

// Where Print Screen opens the system's screen-snip overlay instead of putting a picture on the clipboard:
// the current user's keyboard setting, 1 for on.
inline constexpr const char* KeyboardSettingsPath = "Control Panel\\Keyboard";
inline constexpr const char* SnippingValueName = "PrintScreenKeyForSnippingEnabled";
bool PrintScreenOpensSnipping(platform::UserStore& store);

// The game window is in front, and its rectangle is exactly the size of the screen.
bool GameInFrontFullScreen(platform::WindowHandle game);

}  // namespace anticheat
