// The folders today's Steam client reads and writes beside the mod directory. Since 2013 it searches, for a
// mod such as cstrike: cstrike_lv (low violence), cstrike_addon (when custom content is allowed),
// cstrike_{language}, cstrike_hd (when HD models are on), then cstrike itself, then cstrike_downloads
// (what servers send). Today's client runs .cfg scripts only from the mod directory itself, and writes its
// files there; early builds of 2013 wrote files into the first folder of that search path instead and ran
// a script found in any of them.
#pragma once

#include <string>
#include <vector>

namespace game {

// The mod's folder name: the last folder of the mod directory ("cstrike" of "C:\...\Half-Life\cstrike\").
std::string ModName(const std::string& modDir);
// The existing sibling folders "{mod}_*" that the client searches before the mod directory, as paths
// relative to the mod directory ("..\cstrike_addon"), in name order. Every sibling but {mod}_downloads
// counts: a language folder can have any name.
std::vector<std::string> FoldersBeforeMod(const std::string& modName);
// Where a console dump can be: the mod directory first (""), then every existing sibling "{mod}_*".
std::vector<std::string> DumpFolders(const std::string& modName);
// The path of the file in the folder ("" is the mod directory).
std::string InFolder(const std::string& folder, const std::string& name);

// The first of the folders that holds the file, as its path; empty when none does.
std::string FirstHolding(const std::vector<std::string>& folders, const std::string& name);

// Logs a warning for each of the program's scripts (zv.cfg, out.cfg) that a folder before the mod
// directory holds under the same name: a client that runs scripts from those folders would run that one.
void ReportShadowingScripts(const std::string& modName);

}  // namespace game
