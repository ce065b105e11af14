#include "app/steam_start.h"

#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "game/steam_games.h"

namespace app {
namespace {

struct Chosen {
  std::string folder;
  bool cancelled = false;
};

// Shows the chooser over the games; "Remember" stores the choice at once.
Chosen AskForGame(const std::vector<game::SteamGame>& games, std::size_t selected) {
  std::vector<platform::GameChoice> choices;
  for (const auto& game : games) choices.push_back({game.name, game.folder});
  const auto answer = core::TheDialogs().ShowChooseGameDialog(choices, selected);
  if (!answer || answer->index >= games.size()) return {"", true};
  const std::string& chosen = games[answer->index].folder;
  if (answer->remember) core::RememberModDir(core::TheUserStore(), core::S(), chosen);
  return {chosen, false};
}

}  // namespace

SteamModDirChoice FindModDirThroughSteam() {
  platform::UserStore& store = core::TheUserStore();
  // Edited by hand, the value may end in a backslash; the mod directory gets exactly one appended.
  const std::string last = game::WindowsFolder(core::StoredLastModDir(store));
  if (game::IsSteamModDir(last)) return {last};

  const std::vector<game::SteamGame> games = game::FindSteamGames(game::SteamLibraries(store));
  if (games.empty()) return {};
  if (games.size() == 1) return {games.front().folder};

  // A remembered choice that still is a mod directory was taken above, so none of these is the last
  // choice: the first entry is selected.
  const Chosen chosen = AskForGame(games, 0);
  return {chosen.folder, chosen.cancelled};
}

std::string ChooseAnotherSteamGame(const std::string& current) {
  const std::vector<game::SteamGame> games = game::FindSteamGames(game::SteamLibraries(core::TheUserStore()));
  // Folder names compare without case, as Windows does.
  const auto same = [&](const std::string& folder) { return core::LowerCase(folder) == core::LowerCase(current); };
  std::size_t selected = 0;
  for (std::size_t i = 0; i < games.size(); ++i)
    if (same(games[i].folder)) selected = i;
  const Chosen chosen = AskForGame(games, selected);
  return chosen.folder.empty() || same(chosen.folder) ? "" : chosen.folder;
}

}  // namespace app
