// Photographing the game screen (tmrScreen) and starting upload sessions (tmrConnect).
#pragma once

#include "platform/pixels.h"
#include "shell/main_form.h"

namespace anticheat {

inline constexpr int ShotWidth = 640;
inline constexpr int ShotHeight = 480;

void tmrScreenTimer(shell::MainForm& form);
void tmrConnectTimer(shell::MainForm& form);

// One capture into ShotBitmap under CaptureLock by the path that r (0 to 99) selects: below 75 the block in
// the middle of the screen, below 95 the whole screen scaled down, otherwise the block in the middle of the
// Print Screen picture: copied from the screen when the desktop is one screen, else through the clipboard.
void CaptureShot(platform::Host& host, int r);

// The game window is in front, and its rectangle is exactly the size of the screen.
bool GameInFrontFullScreen(platform::Host& host, platform::WindowHandle game);

}  // namespace anticheat
