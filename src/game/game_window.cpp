#include "game/game_window.h"

#include <cctype>
#include <string>

#include "core/runtime.h"
#include "game/game_state.h"
#include "platform/desktop.h"

namespace game {
namespace {

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::optional<ClientKind> ClientKindOf(const platform::TopWindow& window) {
  if (window.handle == 0) return std::nullopt;
  if (window.className == ClassicWindowClass) return ClientKind::Classic;
  // Steam's own windows and any SDL program use these classes too; only the game's process is hl.exe.
  if (!SameTextIgnoringCase(window.exeName, SteamGameExe)) return std::nullopt;
  if (window.className == Valve001WindowClass) return ClientKind::SteamValve001;
  if (window.className == SdlWindowClass) return ClientKind::SteamSdl;
  return std::nullopt;
}

std::optional<GameWindow> ChooseGameWindow(const std::vector<platform::TopWindow>& windows,
                                           platform::WindowHandle foreground) {
  std::optional<GameWindow> first;
  for (const platform::TopWindow& window : windows) {
    const auto kind = ClientKindOf(window);
    if (!kind) continue;
    if (foreground != 0 && window.handle == foreground) return GameWindow{window.handle, *kind, true};
    if (!first) first = GameWindow{window.handle, *kind, false};
  }
  return first;
}

std::string FoundLine(ClientKind kind) {
  switch (kind) {
    case ClientKind::Classic:
      return "Game window found: Half-Life 1.1.0.9 client (window class \"Half-Life\")";
    case ClientKind::SteamValve001:
      return "Game window found: Half-Life Steam client before 2013 (window class \"Valve001\" of hl.exe)";
    case ClientKind::SteamSdl:
      return "Game window found: Half-Life Steam client (window class \"SDL_app\" of hl.exe)";
  }
  return {};
}

std::optional<GameWindow> FindGameWindow() {
  platform::Desktop& desktop = core::TheDesktop();
  const auto windows = desktop.ListTopWindows({ClassicWindowClass, Valve001WindowClass, SdlWindowClass});
  const auto game = ChooseGameWindow(windows, desktop.ForegroundWindow());
  if (game && GS().LoggedGameWindows.insert(game->handle).second) core::DebugLine(FoundLine(game->kind));
  return game;
}

}  // namespace game
