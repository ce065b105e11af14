// The game's top-level window and the cover window that tests put in front of it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "options.h"

namespace hlsim {

// Creates the game window (class "Half-Life" for the old client; "SDL_app", titled after the mod, for
// today's), shows it as the mode asks and brings it to the front.
HWND CreateGameWindow(HINSTANCE instance, WindowMode mode, Client client, WNDPROC procedure);
// The `game` key of liblist.gam in the current directory, or "Counter-Strike" when there is none.
std::string ModTitle();
// Whether a key message came with a scan code; SDL2 reads keys by scan code and drops those without one.
bool HasScanCode(LPARAM lParam);
// Creates (once) a window of class "HlsimCover" and makes it the foreground window.
HWND ShowCover(HINSTANCE instance, HWND cover);
void BringToFront(HWND window);

// "F1".."F12" for VK_F1..VK_F12, empty for other keys.
std::string FunctionKeyName(WPARAM key);
// VK_F1..VK_F12 for "f1".."F12", 0 for other names.
UINT FunctionKeyCode(const std::string& name);
// Posts the key's down and up messages to the window, as the keyboard would deliver them; without the scan
// code as a program that synthesizes keys carelessly would.
void PostKey(HWND window, UINT key, bool withScanCode = true);

// Draws the newest console lines, so that a screenshot shows what the game did.
void PaintConsole(HWND window, const std::vector<std::string>& lines);

}  // namespace hlsim
