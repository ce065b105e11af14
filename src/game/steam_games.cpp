/*
 * Lists Half-Life mod directories across Steam libraries in two steps. SteamLibraries reads each
 * registry value in SteamInstallValues, turns the folder it names into a Windows path and collects
 * the libraries of that install's libraryfolders.vdf through LibraryFoldersOf. FindSteamGames
 * takes that list and scans each library's Half-Life folder for mod directories, naming each one
 * through LiblistGameName. AddOnce keeps both lists free of duplicate spellings.
 */
#include "game/steam_games.h"

#include <algorithm>

#include "core/runtime.h"
#include "core/text.h"
#include "game/keyvalues.h"
#include "platform/files.h"

namespace game {
namespace files = platform::files;

namespace {

constexpr const char* kHalfLifeFolder = "\\steamapps\\common\\Half-Life";
constexpr const char* kLibraryFile = "\\steamapps\\libraryfolders.vdf";

// Only ASCII digits count, and an empty key is no number.
bool IsNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A linear scan with files::SamePath, so the first spelling of a folder stays; an empty folder is
// never added.
void AddOnce(std::vector<std::string>& folders, const std::string& folder) {
  if (folder.empty()) return;
  for (const auto& known : folders)
    if (files::SamePath(known, folder)) return;
  folders.push_back(folder);
}

}  // namespace

std::string WindowsFolder(std::string path) {
  // Every trailing backslash goes, so "C:/Steam//" becomes "C:\Steam".
  std::replace(path.begin(), path.end(), '/', '\\');
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

std::vector<std::string> LibraryFoldersOf(std::string_view vdf) {
  return LibraryFoldersOf(vdf, [](const std::string& folder) { return files::Exists(folder); });
}

std::vector<std::string> LibraryFoldersOf(std::string_view vdf, FolderExists exists) {
  std::vector<std::string> folders;
  const std::vector<KeyValue> top = ParseKeyValues(vdf);
  const KeyValue* root = FindKey(top, "libraryfolders");
  if (root == nullptr || !root->block) return folders;
  for (const KeyValue& entry : root->children) {
    if (!IsNumber(entry.key)) continue;  // "contentstatsid", "TimeNextStatsReport" ...
    // In the newer form the path sits under the entry's block; in the older form the numbered
    // entry holds the path itself.
    const KeyValue* named = entry.block ? FindKey(entry.children, "path") : &entry;
    if (named == nullptr || named->block) continue;
    std::string path = WindowsFolder(core::Trim(named->value));
    // The text as it stands replaces the escaped reading only when the escaped path does not exist
    // and the text as it stands does.
    if (const std::string raw = WindowsFolder(core::Trim(named->raw)); raw != path && !exists(path) && exists(raw))
      path = raw;
    if (path.empty()) continue;
    // Bytes below 0x20 and DEL count as control characters.
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7F'; })) {
      core::DebugLine("Steam library skipped: its path " + core::ConsoleText(path) + " holds a control character.");
      continue;
    }
    folders.push_back(path);
  }
  return folders;
}

std::string LiblistGameName(std::string_view liblist) {
  for (const std::string& raw : core::SplitTextLines(std::string(liblist))) {
    std::string line = core::Trim(raw);
    // At least five characters are needed: "game", compared without case, plus the character
    // checked next.
    if (line.size() < 5 || core::LowerCase(line.substr(0, 4)) != "game") continue;
    // "game" alone: "gamedll" and "game_url" are other keys.
    if (line[4] != '"' && static_cast<unsigned char>(line[4]) > ' ') continue;
    std::string value = core::Trim(line.substr(4));
    if (!value.empty() && value.front() == '"') {
      const auto end = value.find('"', 1);
      // A quote that never closes keeps the rest of the line, so `game "Half-Life` gives
      // "Half-Life".
      value = value.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
      const auto end = value.find_first_of(" \t");
      // An unquoted title ends at the first blank or tab, so `game Half Life` gives "Half".
      value = value.substr(0, end);
    }
    for (char& c : value)
      if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') c = ' ';
    return core::Trim(value);
  }
  return "";
}

bool IsSteamModDir(const std::string& folder) {
  return !folder.empty() && files::Exists(folder + "\\liblist.gam") && files::Exists(folder + "\\config.cfg");
}

std::vector<std::string> SteamLibraries(platform::UserStore& store) {
  std::vector<std::string> libraries;
  // An install folder named by several registry values is kept only once, through AddOnce.
  for (const SteamRegistryValue& place : SteamInstallValues) {
    const auto text = store.ReadRegistryText(place.root, place.path, place.name);
    if (!text) continue;
    const std::string steam = WindowsFolder(core::Trim(*text));
    if (steam.empty()) continue;
    // The vdf's libraries are added before the install folder, so their spelling wins over the
    // registry's.
    if (const auto vdf = files::ReadAll(steam + kLibraryFile))
      for (const auto& library : LibraryFoldersOf(*vdf)) AddOnce(libraries, library);
    AddOnce(libraries, steam);  // the install folder is always a library, though the older file omits it
  }
  return libraries;
}

std::vector<SteamGame> FindSteamGames(const std::vector<std::string>& libraries) {
  std::vector<SteamGame> games;
  std::vector<std::string> seen;
  for (const auto& library : libraries) {
    const std::string halfLife = library + kHalfLifeFolder;
    std::vector<std::string> names = files::Find(halfLife + "\\*");
    // The names are sorted without regard to case, so "Valve" and "cstrike" order alphabetically.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return core::LowerCase(a) < core::LowerCase(b); });
    for (const auto& name : names) {
      const std::string folder = halfLife + "\\" + name;
      if (!IsSteamModDir(folder)) continue;
      const std::size_t before = seen.size();
      AddOnce(seen, folder);
      // AddOnce left the size unchanged, so this folder was already seen under another spelling of
      // its library.
      if (seen.size() == before) continue;  // one library named twice in other spellings
      const auto liblist = files::ReadAll(folder + "\\liblist.gam");
      // An unreadable liblist.gam or one without a title falls back to the folder's name.
      std::string title = liblist ? LiblistGameName(*liblist) : "";
      games.push_back({title.empty() ? name : title, folder});
    }
  }
  return games;
}

}  // namespace game
