// The main window's creation steps: everything the running program needs, in a fixed order.
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "anticheat/anticheat_state.h"
#include "dump/dump_state.h"
#include "dump/list_search.h"
#include "game/autoexec.h"
#include "game/game_script.h"
#include "online/browse_caption.h"
#include "online/irc_relay.h"
#include "online/socks.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "shell/main_form.h"
#include "shell/menus.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "shell/version.h"

namespace shell {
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
void ProbeMediaPlayer(platform::Host& host) {
  Globals& g = G();
  platform::WindowHandle player = host.FindTopWindow("STUDIO");
  if (player == 0) player = host.FindTopWindow("Winamp v1.x");
  if (player == 0) {
    g.WmpControl = true;
    player = host.FindTopWindow("Media Player 2");
  }
  if (player == 0) {
    DebugLine("No WinAMP window detected.");
    return;
  }
  std::string title = host.WindowTitle(player).substr(0, 255);
  RemoveAll(title, " - Winamp");
  RemoveAll(title, " - Windows Media Player");
  RemoveAll(title, "\"");
  g.OptWinamp = true;
  DebugLine("WinAMP window found. Currently playing \"" + title + "\".");
}

void ReportListFiles() {
  if (files::Exists(dump::BlacklistFileName)) {
    dump::CountBlacklistEntries();
  } else {
    LogLine(std::string("blacklist_banned.cfg not found. You can download it at ") + BnPage + ".");
  }
  if (files::Exists(dump::CustomFileName)) {
    dump::CountCustomEntries();
  } else {
    LogLine("custom.cfg not found. Creating ...");
    const std::string header =
        JoinTextLines(std::vector<std::string>(std::begin(kCustomHeader), std::end(kCustomHeader)));
    if (!files::WriteAll(dump::CustomFileName, header)) LogLine("ERROR while creating custom.cfg !");
  }
}

void LogHelpText() {
  const Globals& g = G();
  LogLine("");
  LogLine("The following commands are available in your Half-Life (1.1.0.9+) console:");
  LogLine("");
  LogLine("zvin\t\t\tdisplays the result (w/o custom.cfg) only visible for you,");
  LogLine("zvinc\t\t\tdisplays the custom.cfg result only visible for you,");
  LogLine("zvsay\t\t\tdisplays the result (w/o custom.cfg) visible for other players,");
  LogLine("zvsayc\t\t\tdisplays the custom.cfg result visible for other players,");
  LogLine("zvadd WONID NAME\tadds a line to custom.cfg,");
  if (S().IRCenable) LogLine("zvirc TEXT\t\tsays a text in the IRC channel,");
  LogLine("zvtime\t\t\tdisplays the current time,");
  if (!g.SprayList.empty()) LogLine("zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),");
  LogLine("zvtiger NAME\t\tsearch for player via GameTiger,");
  if (g.OptWinamp && g.OptCmdMenu) LogLine("To control WinAMP, please open your command menu.");
}

}  // namespace

void MainForm::FormCreate() {
  Globals& g = G();
  LogLine(std::string("Initializing Zandrovel ") + ProgramVersion + " ...");
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  LoadSettings(host, S(), g.OptNoIrc);
  anticheat::PrepareCaptureObjects();
  DebugLine("Line speed is " + std::to_string(g.LineSpeed) + " B/s");
  dump::D() = dump::DumpState{};

  g.SprayList = files::Find("pldecal.*.wad");
  for (const auto& name : g.SprayList)
    DebugLine("Found " + name);
  g.SprayIndex = 0;

  // Dumps of an earlier session would be read as new commands.
  for (const auto& name : files::Find("condump*.txt")) {
    DebugLine("Deleting " + name);
    files::Delete(name);
  }

  host.BuildMenus(MenuLayout());
  host.SetStatusText(0, HomePage);
  online::UpdateBrowseCaption();
  if (!g.OptNoWinamp) ProbeMediaPlayer(host);

  if (files::Exists(dump::DumpName) && !files::Delete(dump::DumpName))
    FatalStop("ERROR: Could not delete condump000.txt. Perhaps write protected ?");
  game::WriteGameScript(S().FKey);
  if (g.OptCmdMenu) game::AdaptCommandMenu();
  LogLine("Zandrovel initialized successfully.");
  LogLine("");

  ReportListFiles();
  online::Relay().Attach(*this);
  online::Relay().IdSocksInfo = online::SocksInfoFromSettings(S());

  if (g.OptDebug) {
    LogLine("");
    LogLine("ZV key for internal use is currently on F" + std::to_string(S().FKey) +
            ". Please remember that bindings on that key will be lost. You can change the key ZV uses via menu "
            "\"Options\".");
  }
  LogHelpText();
  SetCaption(S().ZVAC ? CaptionActive : CaptionInactive);
  LogLine("");
  LogLine("You're now ready to join a server.");
  LogLine(
      "ATTENTION: Please keep in mind that this program is based on the Blacklist and NOT every player you find is "
      "automatically cheating at the moment !");

  if (!host.AddTrayIcon()) {
    // Without the icon the hidden window could not be reached at all.
    LogLine("ERROR: Could not add the tray icon !");
    ShowApp();
  }
  tmrJoin.SetEnabled(online::RelayComplete(S()));
  tmrCondumpCheck.SetEnabled(true);
  tmrUpdateCheck.SetEnabled(true);
  tmrConnect.SetEnabled(S().ZVAC);
  host.TrimWorkingSet();
}

}  // namespace shell
