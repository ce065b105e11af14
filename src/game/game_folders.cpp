#include "game/game_folders.h"

#include <algorithm>
#include <cctype>

#include "core/runtime.h"
#include "platform/files.h"

namespace game {
namespace {

namespace files = platform::files;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The existing sibling folders "{mod}_*", in name order.
std::vector<std::string> Siblings(const std::string& modName) {
  std::vector<std::string> names;
  if (modName.empty()) return names;
  for (const std::string& name : files::Find("..\\" + modName + "_*"))
    if (Lower(name).rfind(Lower(modName) + "_", 0) == 0) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string ModName(const std::string& modDir) {
  std::string dir = modDir;
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  const std::size_t slash = dir.find_last_of("\\/:");
  return slash == std::string::npos ? dir : dir.substr(slash + 1);
}

std::vector<std::string> FoldersBeforeMod(const std::string& modName) {
  std::vector<std::string> folders;
  for (const std::string& name : Siblings(modName))
    if (Lower(name) != Lower(modName) + "_downloads") folders.push_back("..\\" + name);
  return folders;
}

std::vector<std::string> DumpFolders(const std::string& modName) {
  std::vector<std::string> folders{""};
  for (const std::string& name : Siblings(modName)) folders.push_back("..\\" + name);
  return folders;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

std::string FirstHolding(const std::vector<std::string>& folders, const std::string& name) {
  for (const std::string& folder : folders) {
    const std::string path = InFolder(folder, name);
    if (files::Exists(path)) return path;
  }
  return {};
}

void ReportShadowingScripts(const std::string& modName) {
  for (const std::string& folder : FoldersBeforeMod(modName))
    for (const char* script : {"zv.cfg", "out.cfg"}) {
      const std::string path = InFolder(folder, script);
      if (!files::Exists(path)) continue;
      core::LogLine("WARNING: The game may run " + path + " instead of Zandrovel's own " + script +
                    ". Please remove or rename that file !");
    }
}

}  // namespace game
