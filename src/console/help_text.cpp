/*
 * Builds the command list from the options and settings of this run. HelpLines gives the lines
 * with tabs, as the log pane shows them. HelpAnswer turns them into console lines between
 * "developer 1" and "developer 0": each text line has its tabs expanded and is passed through
 * game::Tagged, and each empty line becomes a bare "echo".
 */
#include "console/help_text.h"

#include "core/options.h"
#include "core/settings.h"
#include "game/out_file.h"

namespace console {

std::vector<std::string> HelpLines() {
  const core::Options& g = core::G();
  std::vector<std::string> lines = {
      "The following commands are available in your Half-Life console:",
      "",
      "zvin\t\t\tdisplays the result (w/o custom.cfg) only visible for you,",
      "zvinc\t\t\tdisplays the custom.cfg result only visible for you,",
      "zvsay\t\t\tdisplays the result (w/o custom.cfg) visible for other players,",
      "zvsayc\t\t\tdisplays the custom.cfg result visible for other players,",
      "zvbans\t\t\tdisplays the Steam ban records only visible for you,",
      "zvadd ID NAME\t\tadds a line to custom.cfg,",
      "zvmark NUMBER VERDICT\tmarks a player as cheater, suspicious or trusted (or clear),",
  };
  // In the order of zv.cfg's aliases: the list names every command this run's zv.cfg gives the game.
  if (core::S().IRCenable) lines.push_back("zvirc TEXT\t\tsays a text in the IRC channel,");
  lines.push_back("zvtime\t\t\tdisplays the current time,");
  lines.push_back("zvlists\t\t\tdisplays your ban lists and their updates,");
  // The seven player commands are listed only when OptWinamp is set.
  if (g.OptWinamp) {
    lines.push_back("zvnext\t\t\tplays the next track in WinAMP or Windows Media Player,");
    lines.push_back("zvprev\t\t\tplays the previous track,");
    lines.push_back("zvplay\t\t\tstarts playing,");
    lines.push_back("zvstop\t\t\tstops playing,");
    lines.push_back("zvpause\t\t\tpauses,");
    lines.push_back("zvvolup\t\t\tturns the volume up,");
    lines.push_back("zvvoldown\t\tturns the volume down,");
  }
  // zvspray is listed only when a spray list exists.
  if (!g.SprayList.empty()) lines.push_back("zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),");
  lines.push_back("zvtiger NAME\t\tsearch for player via GameTiger,");
  lines.push_back("zvcondump\t\tkeeps a copy of the game console in zvcondump.txt,");
  lines.push_back("zvhelp\t\t\tshows this list in the game console,");
  // This closing hint needs both OptWinamp and OptCmdMenu.
  if (g.OptWinamp && g.OptCmdMenu) lines.push_back("To control WinAMP, please open your command menu.");
  return lines;
}

std::string ExpandTabs(const std::string& line) {
  std::string expanded;
  for (char c : line) {
    if (c != '\t') {
      expanded += c;
      continue;
    }
    // The do-while always adds at least one blank, so a tab that falls on a tab stop jumps to the
    // next one. For example, "zvin" plus a tab ends at column 8. The 13 characters of "zvadd ID
    // NAME" plus two tabs reach column 16 and then 24.
    do expanded += ' ';
    while (expanded.size() % 8 != 0);
  }
  return expanded;
}

std::vector<std::string> HelpAnswer() {
  std::vector<std::string> answer = {"developer 1", "echo"};
  // Empty lines become a plain "echo" and are not tagged.
  for (const std::string& line : HelpLines()) answer.push_back(line.empty() ? "echo" : game::Tagged(ExpandTabs(line)));
  answer.push_back("echo");
  answer.push_back("developer 0");
  return answer;
}

}  // namespace console
