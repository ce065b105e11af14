// hlsim: stands in for the game client in tests of Zandrovel. It shows a game window, runs the console
// scripts Zandrovel writes, answers `status`, writes condumps and runs key bindings when a function key
// reaches its window. A test drives the player and the server through a control file. README.md has the
// options, the control commands and the event log.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "control_lines.h"
#include "game_files.h"
#include "game_window.h"
#include "options.h"
#include "status_replies.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 50;

struct Game {
  HINSTANCE instance = nullptr;
  hlsim::Options options;
  std::unique_ptr<hlsim::GameFiles> files;
  std::unique_ptr<hlsim::Console> console;
  HWND window = nullptr;
  HWND cover = nullptr;
  hlsim::LineCollector control;
  long long controlOffset = 0;
  std::deque<std::string> controlLines;  // read but not yet run
  int mapStarts = 0;
};

Game game;

enum class After { kGoOn, kWaitForMessages, kQuit };

// Runs one line of the control file and tells whether the next may run at once.
After Control(const std::string& line) {
  const hlsim::ControlLine command = hlsim::ParseControlLine(line);
  if (command.verb == "type") {
    game.console->Type(command.text);
  } else if (command.verb == "print") {
    game.console->ServerPrint(command.text);
  } else if (command.verb == "join") {
    game.console->ServerPrint(command.text + " connected");
  } else if (command.verb == "joined") {
    game.console->ServerPrint(command.text + " has joined the game");
  } else if (command.verb == "map") {
    // The banner a server prints at every map start.
    game.console->ServerPrint("");
    game.console->ServerPrint(command.text);
    game.console->ServerPrint("Server # " + std::to_string(++game.mapStarts));
  } else if (command.verb == "key" || command.verb == "key-noscan") {
    if (UINT key = hlsim::FunctionKeyCode(command.text)) {
      hlsim::PostKey(game.window, key, command.verb == "key");
      return After::kWaitForMessages;
    }
    game.files->Record("bad control " + line);
  } else if (command.verb == "foreground") {
    hlsim::BringToFront(game.window);
    game.files->Record("foreground");
  } else if (command.verb == "cover") {
    game.cover = hlsim::ShowCover(game.instance, game.cover);
    game.files->Record("cover");
  } else if (command.verb == "minimize") {
    ShowWindow(game.window, SW_MINIMIZE);
    game.files->Record("minimize");
  } else if (command.verb == "quit") {
    game.files->Record("quit");
    DestroyWindow(game.window);
    return After::kQuit;
  } else if (!command.verb.empty()) {
    game.files->Record("bad control " + line);
  }
  return After::kGoOn;
}

void Poll() {
  game.files->ReleaseHeldDumps();
  for (std::string& line : game.control.Add(game.files->ReadAppended(game.options.control, game.controlOffset)))
    game.controlLines.push_back(std::move(line));
  while (!game.controlLines.empty()) {
    const std::string line = game.controlLines.front();
    game.controlLines.pop_front();
    // A posted key is handled after this timer message; the lines after it wait for the next tick, so
    // that they run after the key, in the order the test wrote them.
    if (Control(line) != After::kGoOn) return;
  }
}

LRESULT CALLBACK GameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const std::string key = hlsim::FunctionKeyName(wParam);
      if (key.empty()) break;
      if (game.options.client == hlsim::Client::kSteam && !hlsim::HasScanCode(lParam)) {
        game.files->Record("key " + key + " ignored (scan code 0)");
        return 0;
      }
      // A held key repeats; like the game, run its binding once per press.
      if (!(lParam & (1L << 30))) game.console->KeyDown(key);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kPollTimer) Poll();
      return 0;
    case WM_PAINT:
      hlsim::PaintConsole(window, game.console->Lines());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "hlsim: %s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  std::string error;
  std::optional<hlsim::Options> options =
      hlsim::ParseOptions(std::vector<std::string>(__argv + 1, __argv + __argc), error);
  if (!options) {
    Fail(error);
    return 2;
  }
  game.instance = instance;
  game.options = *options;
  game.files = std::make_unique<hlsim::GameFiles>(options->transcript, options->events, options->holdDumpMs);
  if (!game.files->Open(error)) {
    Fail(error);
    return 2;
  }

  const bool steam = options->client == hlsim::Client::kSteam;
  std::vector<std::string> reply = steam ? hlsim::SteamStatusReply() : hlsim::DefaultStatusReply();
  if (!options->statusFile.empty()) {
    std::optional<std::string> text = game.files->Read(options->statusFile);
    if (!text) {
      Fail("cannot read " + options->statusFile);
      return 2;
    }
    reply = hlsim::SplitLines(*text);
  }
  game.console = std::make_unique<hlsim::Console>(
      *game.files, reply, hlsim::StatusReplies(options->statusNever, options->statusAfterDumps), options->dumpDir);

  game.window = hlsim::CreateGameWindow(instance, options->window, options->client, &GameProcedure);
  if (!game.window) {
    Fail("cannot create the game window");
    return 1;
  }
  game.files->onShow = [] { InvalidateRect(game.window, nullptr, FALSE); };
  if (options->condebug) {
    // The engine's log lies in the game's folder, where hl.exe is: the mod directory's parent.
    game.files->consoleLog = "..\\qconsole.log";
    game.console->PrintExecNotices(true);
  }
  if (game.files->Exists("autoexec.cfg")) game.console->Run("exec autoexec.cfg");
  if (options->cover) game.cover = hlsim::ShowCover(instance, nullptr);
  SetTimer(game.window, kPollTimer, kPollMs, nullptr);
  game.files->Record("ready");

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
