#include "game/game_script.h"

#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "game/autoexec.h"
#include "platform/files.h"

namespace game {

std::vector<std::string> GameScriptLines(int fkey, bool ircEnabled, bool mediaControl, bool sprayLogos,
                                         bool bindTriggerKey) {
  std::vector<std::string> lines = {
      "contimes 32",
      "alias zvin \"echo zvin; status; fzvout\"",
      "alias zvinc \"echo zvinc; status; fzvout\"",
      "alias zvsay \"echo zvsay; status; fzvout\"",
      "alias zvsayc \"echo zvsayc; status; fzvout\"",
      "alias zvbans \"echo zvbans; status; fzvout\"",
      "alias zvadd \"fzvout\"",
      "alias zvmark \"status; fzvout\"",
  };
  if (ircEnabled) lines.push_back("alias zvirc \"fzvout\"");
  lines.push_back("alias zvtime \"echo zvtime; fzvout\"");
  lines.push_back("alias zvlists \"echo zvlists; fzvout\"");
  if (mediaControl) {
    for (const char* command : {"zvnext", "zvprev", "zvplay", "zvstop", "zvpause", "zvvolup", "zvvoldown"})
      lines.push_back(std::string("alias ") + command + " \"echo " + command + "; fzvout\"");
  }
  if (sprayLogos) lines.push_back("alias zvspray \"echo zvspray; fzvout\"");
  lines.push_back("alias zvtiger \"fzvout\"");
  lines.push_back("alias zvcondump \"echo zvcondump; fzvout\"");
  lines.push_back("alias zvhelp \"echo zvhelp; fzvout\"");
  lines.push_back("alias zvout \"exec out.cfg\"");
  lines.push_back("alias fzvout \"condump; bind f" + std::to_string(fkey) + " zvout\"");
  lines.push_back("alias zandrovel \"condump\"");
  // The automatic check presses the key before the player's first command has bound it.
  if (bindTriggerKey) lines.push_back("bind f" + std::to_string(fkey) + " zvout");
  return lines;
}

void WriteGameScript(int key) {
  if (key < 3 || key > 12) key = 12;
  core::Settings& s = core::S();
  if (key != s.FKey) {
    core::LogLine("");
    core::LogLine("Changing F key to F" + std::to_string(key) + " ...");
    s.FKey = key;
  }
  // Creating the file anew replaces it once its attributes are cleared. It is not deleted first: while a
  // delete is still pending (a virus scanner holding the file) a new file of that name cannot be created.
  platform::files::ClearAttributes(GameScriptName);
  const auto& g = core::G();
  const std::string content =
      core::JoinTextLines(GameScriptLines(s.FKey, s.IRCenable, g.OptWinamp, !g.SprayList.empty(), s.AutoCheck));
  if (!platform::files::WriteAll(GameScriptName, content))
    core::FatalStop("ERROR: Could not create zv.cfg in your mod directory !");
  core::DebugLine("zv.cfg created successfully.");
  AdaptAutoexec(true);
}

}  // namespace game
