// The main window's creation steps: everything the running program needs, in a fixed order.
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "anticheat/anticheat_state.h"
#include "app/main_form.h"
#include "app/menus.h"
#include "checks/ban_lists.h"
#include "checks/check_state.h"
#include "checks/marks.h"
#include "checks/list_search.h"
#include "console/auto_check.h"
#include "console/dump_files.h"
#include "console/dump_watch.h"
#include "console/help_text.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/version.h"
#include "game/autoexec.h"
#include "game/game_folders.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "irc/irc_relay.h"
#include "irc/socks.h"
#include "online/browse_caption.h"
#include "platform/files.h"

namespace app {
namespace files = platform::files;

namespace {

const char* const kCustomHeader[] = {
    "// custom.cfg",
    "// Please add players in this format:",
    "// WONID Comment",
    "// Comment may be any phrase with blanks etc. except //",
};

void RemoveAll(std::string& text, const std::string& part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// Looks for a running WinAMP or, failing that, Windows Media Player, whose commands the game may then use.
void ProbeMediaPlayer(platform::Desktop& desktop) {
  core::Options& g = core::G();
  platform::WindowHandle player = desktop.FindTopWindow("STUDIO");
  if (player == 0) player = desktop.FindTopWindow("Winamp v1.x");
  if (player == 0) {
    g.WmpControl = true;
    player = desktop.FindTopWindow("Media Player 2");
  }
  if (player == 0) {
    core::DebugLine("No WinAMP window detected.");
    return;
  }
  std::string title = desktop.WindowTitle(player).substr(0, 255);
  RemoveAll(title, " - Winamp");
  RemoveAll(title, " - Windows Media Player");
  RemoveAll(title, "\"");
  g.OptWinamp = true;
  core::DebugLine("WinAMP window found. Currently playing \"" + title + "\".");
}

void ReportListFiles() {
  if (files::Exists(checks::BlacklistFileName)) {
    checks::CountBlacklistEntries();
  } else {
    core::LogLine(std::string("blacklist_banned.cfg not found. You can download it at ") + core::BnPage +
                  " or with File, \"Download new blacklist_banned.cfg ...\".");
  }
  if (files::Exists(checks::CustomFileName)) {
    checks::CountCustomEntries();
  } else {
    core::LogLine("custom.cfg not found. Creating ...");
    const std::string header =
        core::JoinTextLines(std::vector<std::string>(std::begin(kCustomHeader), std::end(kCustomHeader)));
    if (!files::WriteAll(checks::CustomFileName, header)) core::LogLine("ERROR while creating custom.cfg !");
  }
}

void LogHelpText() {
  core::LogLine("");
  for (const std::string& line : console::HelpLines()) core::LogLine(line);
}

}  // namespace

void MainForm::FormCreate() {
  core::Options& g = core::G();
  core::LogLine(std::string("Initializing Zandrovel ") + core::ProgramVersion + " ...");
  if (!g.SteamModDir.empty()) core::LogLine("Running in " + g.SteamModDir + " (found through Steam).");
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const bool firstStart = core::LoadSettings(core::TheUserStore(), core::S(), g.OptNoIrc);
  anticheat::PrepareCaptureObjects();
  core::DebugLine("Line speed is " + std::to_string(g.LineSpeed) + " B/s");
  checks::C() = checks::CheckState{};

  g.SprayList = files::Find("pldecal.*.wad");
  for (const auto& name : g.SprayList) core::DebugLine("Found " + name);
  g.SprayIndex = 0;

  // Dumps of an earlier session would be read as new commands, wherever the client wrote them.
  const std::string modName = game::ModName(g.ModDir);
  for (const auto& folder : game::DumpFolders(modName))
    for (const auto& name : files::Find(game::InFolder(folder, "condump*.txt"))) {
      core::DebugLine("Deleting " + game::InFolder(folder, name));
      files::Delete(game::InFolder(folder, name));
    }

  core::TheMenus().BuildMenus(MenuLayoutFor(!g.SteamModDir.empty()));
  core::TheMainWindow().SetStatusText(0, core::HomePage);
  online::UpdateBrowseCaption();
  if (!g.OptNoWinamp) ProbeMediaPlayer(core::TheDesktop());

  if (files::Exists(console::DumpName) && !files::Delete(console::DumpName))
    core::FatalStop("ERROR: Could not delete condump000.txt. Perhaps write protected ?");
  game::WriteGameScript(core::S().FKey);
  game::ReportShadowingScripts(modName);
  if (g.OptCmdMenu) game::AdaptCommandMenu();
  // Its news is handled once the window's message loop runs, after this set-up.
  console::StartDumpWatch();
  console::StartAutoCheck();
  core::LogLine("Zandrovel initialized successfully.");
  core::LogLine("");

  ReportListFiles();
  irc::Relay().Attach(core::ThePump());
  irc::Relay().IdSocksInfo = irc::SocksInfoFromSettings(core::S());

  if (g.OptDebug) {
    core::LogLine("");
    core::LogLine("ZV key for internal use is currently on F" + std::to_string(core::S().FKey) +
                  ". Please remember that bindings on that key will be lost. You can change the key ZV uses via menu "
                  "\"Options\".");
  }
  LogHelpText();
  core::SetCaption(core::S().ZVAC ? core::CaptionActive : core::CaptionInactive);
  core::LogLine("");
  core::LogLine("You're now ready to join a server.");
  core::LogLine(
      "ATTENTION: Please keep in mind that this program is based on the Blacklist and NOT every player you find is "
      "automatically cheating at the moment !");

  // The game runs zv.cfg only at its own start (through the autoexec file): started before this program,
  // it does not know the commands yet.
  const bool gameRunning = game::FindGameWindow().has_value();
  if (gameRunning) core::LogLine(GameAlreadyRunningLine);
  if (!core::TheTray().AddTrayIcon()) {
    // Without the icon the hidden window could not be reached at all.
    core::LogLine("ERROR: Could not add the tray icon !");
    ShowApp();
  } else if (gameRunning) {
    // One balloon at a time: this one comes from the icon too, so it also shows where the program is.
    core::TheTray().ShowTrayBalloon(GameAlreadyRunningLine);
  } else if (firstStart) {
    // New icons hide behind the arrow of the notification area: the first start says where the program is.
    core::TheTray().ShowTrayBalloon(FirstStartBalloon);
  }
  tmrJoin.SetEnabled(irc::RelayComplete(core::S()));
  tmrCondumpCheck.SetEnabled(console::DumpTimerServes());
  tmrUpdateCheck.SetEnabled(true);
  tmrConnect.SetEnabled(core::S().ZVAC);
  core::TheProcess().TrimWorkingSet();
  checks::LoadMarks(files::UserDataFolder().empty() ? "" : files::UserDataFolder() + "\\" + checks::MarksFileName);
  // The ban lists are read and fetched off the window thread: nothing above waited for them.
  checks::StartBanLists(checks::BanListFolder());
  tmrBanLists.SetEnabled(true);
}

}  // namespace app
