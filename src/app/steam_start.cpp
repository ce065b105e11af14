#include "app/steam_start.h"

#include "core/runtime.h"
#include "core/settings.h"
#include "game/steam_games.h"

namespace app {

std::string FindModDirThroughSteam() {
  platform::UserStore& store = core::TheUserStore();
  // Edited by hand, the value may end in a backslash; the mod directory gets exactly one appended.
  const std::string last = game::WindowsFolder(core::StoredLastModDir(store));
  if (game::IsSteamModDir(last)) return last;

  const std::vector<game::SteamGame> games = game::FindSteamGames(game::SteamLibraries(store));
  if (games.empty()) return "";
  if (games.size() == 1) return games.front().folder;

  // A remembered choice that still is a mod directory was taken above, so none of these is the last
  // choice: the first entry is selected.
  std::vector<platform::GameChoice> choices;
  for (const auto& game : games) choices.push_back({game.name, game.folder});
  const auto answer = core::TheDialogs().ShowChooseGameDialog(choices, 0);
  if (!answer || answer->index >= games.size()) return "";
  const std::string& chosen = games[answer->index].folder;
  if (answer->remember) core::RememberModDir(store, core::S(), chosen);
  return chosen;
}

}  // namespace app
