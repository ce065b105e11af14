/*
 * Carries out the small console commands. Media commands post key messages to a WinAMP or Windows
 * Media Player window found by its top-level name. The spraylogo switch copies the next listed
 * file over pldecal.wad, and the dump command keeps the taken dump as zvcondump.txt. Answers go
 * back into the game through game::SendAnswer, and failures are logged as well. ZvSpray shares
 * SprayList and SprayIndex with the start-up scans through core::G().
 */
#include "console/utility_commands.h"

#include <cstdint>
#include <vector>

#include "core/options.h"
#include "core/runtime.h"
#include "game/out_file.h"
#include "platform/files.h"

namespace console {
namespace {

using platform::WindowHandle;

constexpr std::uint32_t kKeyDown = 0x0100;
constexpr std::uint32_t kKeyUp = 0x0101;
constexpr std::uint32_t kActivate = 0x0006;
constexpr std::uint8_t kUp = 0x26;
constexpr std::uint8_t kDown = 0x28;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kFullStop = 0xBE;

// Posts without waiting for the window to handle the message; the last parameter is always 0.
void Post(WindowHandle window, std::uint32_t message, std::uintptr_t wParam) {
  core::TheDesktop().PostMessageTo(window, message, wParam, 0);
}

// Each repetition posts a key-down and then a key-up, so times 5 queues ten messages.
void Press(WindowHandle window, std::uint8_t key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    Post(window, kKeyDown, key);
    Post(window, kKeyUp, key);
  }
}

// The answer is four console lines handed over in this order: developer 1, echo, the tagged text,
// developer 0.
void Answer(const std::string& text) { game::SendAnswer({"developer 1", "echo", game::Tagged(text), "developer 0"}); }

// A failed copy is told in the log pane and in the game, never answered as if it had worked.
void ReportError(const std::string& text) {
  core::LogLine(text);
  Answer(text);
}

// WinAMP's keys: B next, Z previous, X play, V stop, C pause, arrows for the volume.
void DriveWinamp(WindowHandle winamp, const std::string& command) {
  // Next and previous press play ('X') afterwards, so the newly chosen track starts; only the
  // volume commands send an answer.
  if (command == "zvnext") {
    Press(winamp, 'B');
    Press(winamp, 'X');
  } else if (command == "zvprev") {
    Press(winamp, 'Z');
    Press(winamp, 'X');
  } else if (command == "zvplay") {
    Press(winamp, 'X');
  } else if (command == "zvstop") {
    Press(winamp, 'V');
  } else if (command == "zvpause") {
    Press(winamp, 'C');
  } else if (command == "zvvolup") {
    Press(winamp, kUp, 5);
    Answer("[WinAMP] Increasing volume ...");
  } else if (command == "zvvoldown") {
    Press(winamp, kDown, 5);
    Answer("[WinAMP] Decreasing volume ...");
  }
}

// Windows Media Player understands play, stop and the volume only; next and previous are WinAMP's.
bool DriveMediaPlayer(WindowHandle player, const std::string& command) {
  if (command == "zvplay" || command == "zvpause") {
    Post(player, kActivate, 1);
    Post(player, kKeyUp, kSpace);
    Answer("[Media Player] Pausing / Playing ...");
  } else if (command == "zvstop") {
    Post(player, kActivate, 1);
    Post(player, kKeyUp, kFullStop);
    Answer("[Media Player] Stopping ...");
  } else if (command == "zvvolup") {
    Post(player, kActivate, 1);
    Press(player, kUp);
    Answer("[Media Player] Increasing volume ...");
  } else if (command == "zvvoldown") {
    Press(player, kDown);
    Answer("[Media Player] Decreasing volume ...");
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Matches exactly, case included. On WinAMP, MediaCommand silently ignores any other string, so
// this check decides what reaches it.
bool IsMediaCommand(const std::string& command) {
  for (const char* name : {"zvnext", "zvprev", "zvplay", "zvstop", "zvpause", "zvvolup", "zvvoldown"})
    if (command == name) return true;
  return false;
}

void MediaCommand(const std::string& command) {
  platform::Desktop& desktop = core::TheDesktop();
  // Two window names are tried for WinAMP. Once one is found, Media Player is not looked for, even
  // for a command WinAMP ignores.
  WindowHandle winamp = desktop.FindTopWindow("STUDIO");
  if (winamp == 0) winamp = desktop.FindTopWindow("Winamp v1.x");
  if (winamp != 0) {
    DriveWinamp(winamp, command);
    return;
  }
  const WindowHandle player = desktop.FindTopWindow("Media Player 2");
  // Reached only without a WinAMP window. Here zvnext and zvprev make DriveMediaPlayer return
  // false, and they get the same error answer as a missing player.
  if (player != 0 && DriveMediaPlayer(player, command)) return;
  Answer("ERROR: No WinAMP window !");
}

void ZvSpray() {
  core::Options& g = core::G();
  if (g.SprayList.empty()) {
    Answer("ERROR: No spraylogos to toggle to !");
    return;
  }
  // The index moves before the copy, so the first switch after start uses the second file.
  if (++g.SprayIndex >= static_cast<int>(g.SprayList.size())) g.SprayIndex = 0;
  // Example: with three files and SprayIndex 2, the index wraps to 0, so the first file is copied.
  const std::string& file = g.SprayList[static_cast<std::size_t>(g.SprayIndex)];
  platform::files::ClearAttributes("pldecal.wad");
  // The copy result alone decides the answer: on failure the player sees the error, otherwise the
  // notice that the logo changes later.
  if (!platform::files::CopyOver(file, "pldecal.wad")) {
    ReportError("ERROR while copying " + file + " to pldecal.wad !");
    return;
  }
  Answer("Spraylogo " + file + " will become active on mapchange/reconnect.");
}

void ZvCondump(const std::string& takenDump) {
  // The same clear-then-copy order as the spraylogo switch.
  platform::files::ClearAttributes("zvcondump.txt");
  if (!platform::files::CopyOver(takenDump, "zvcondump.txt"))
    ReportError("ERROR while copying condump000.txt to zvcondump.txt !");
}

}  // namespace console
