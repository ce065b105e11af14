// Half-Life's mod directories as today's Steam client installs them, found from anywhere: Steam's install
// folder from the registry, its libraries from steamapps\libraryfolders.vdf, and in each library the
// folders of steamapps\common\Half-Life that hold both liblist.gam and config.cfg (cstrike, valve, dod ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/user_store.h"

namespace game {

// Where Steam records its install folder: the user's SteamPath first, then the machine's InstallPath (the
// 32-bit view of a 64-bit Windows, then that of a 32-bit one).
struct SteamRegistryValue {
  platform::RegRoot root;
  const char* path;
  const char* name;
};
inline constexpr SteamRegistryValue SteamInstallValues[] = {
    {platform::RegRoot::CurrentUser, "Software\\Valve\\Steam", "SteamPath"},
    {platform::RegRoot::LocalMachine, "SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"},
    {platform::RegRoot::LocalMachine, "SOFTWARE\\Valve\\Steam", "InstallPath"},
};

struct SteamGame {
  std::string name;    // the "game" title of its liblist.gam, or the folder's name when it has none
  std::string folder;  // the mod directory, without a trailing backslash
};

// A folder as Steam writes it ("c:/program files (x86)/steam", forward slashes, in SteamPath) as a
// Windows path without a trailing backslash ("c:\program files (x86)\steam").
std::string WindowsFolder(std::string path);

// The library folders a libraryfolders.vdf names, in file order: in its older form each numbered key holds
// a path, in its newer form each numbered block has a "path" key. Everything else is passed over. Steam
// doubles every backslash, a hand edit does not: where the path read with its escapes names no folder
// that exists but the text as it stands does, that text is the path. A path that holds a control
// character is no folder: it is skipped, with a debug line.
using FolderExists = bool (*)(const std::string& folder);
std::vector<std::string> LibraryFoldersOf(std::string_view vdf, FolderExists exists);
std::vector<std::string> LibraryFoldersOf(std::string_view vdf);

// The "game" title of a liblist.gam, made fit for a list entry (control characters become blanks); empty
// when it has none.
std::string LiblistGameName(std::string_view liblist);

// A mod directory as Steam installs one holds both liblist.gam and config.cfg.
bool IsSteamModDir(const std::string& folder);

// Steam's install folders that the registry names, each followed by the libraries of its
// libraryfolders.vdf; every folder once, in the spelling met first (the file's before the registry's).
std::vector<std::string> SteamLibraries(platform::UserStore& store);

// The mod directories of Half-Life in the libraries: library by library, each one's in name order.
std::vector<SteamGame> FindSteamGames(const std::vector<std::string>& libraries);

}  // namespace game
