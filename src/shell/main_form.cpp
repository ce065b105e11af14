#include "shell/main_form.h"

#include "dump/dump_state.h"
#include "dump/poller.h"
#include "game/autoexec.h"
#include "game/game_script.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace shell {
namespace files = platform::files;

MainForm::MainForm(platform::Host& h) : host(h) {
  for (Timer* timer : {&tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin, &tmrScreen, &tmrConnect}) timer->Attach(&host);
}

void MainForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  host.SetMainCaption(caption);
}

void MainForm::FormCreate() {
  Globals& g = G();
  LogLine(std::string("Initializing Zandrovel ") + ProgramVersion + " ...");
  LoadSettings(host, S(), g.OptNoIrc);
  dump::D() = dump::DumpState{};

  g.SprayList = files::Find("pldecal.*.wad");
  for (const auto& name : g.SprayList)
    if (g.OptDebug) LogLine("Found " + name);
  g.SprayIndex = 0;

  // Dumps of an earlier session would be read as new commands.
  for (const auto& name : files::Find("condump*.txt")) {
    if (g.OptDebug) LogLine("Deleting " + name);
    files::Delete(name);
  }
  if (files::Exists(dump::DumpName) && !files::Delete(dump::DumpName))
    FatalStop("ERROR: Could not delete condump000.txt. Perhaps write protected ?");

  game::WriteGameScript(S().FKey);
  if (g.OptCmdMenu) game::AdaptCommandMenu();
  LogLine("Zandrovel initialized successfully.");
  LogLine("");

  SetCaption(S().ZVAC ? CaptionActive : CaptionInactive);
  tmrCondumpCheck.SetEnabled(true);
  tmrConnect.SetEnabled(S().ZVAC);
  host.TrimWorkingSet();
}

void MainForm::FormClose() {
  for (Timer* timer : {&tmrScreen, &tmrConnect, &tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin}) timer->SetEnabled(false);
  SaveSettings(host, S());
  for (const char* name : {"out.cfg", "zv.cfg", "condump.tmp"}) files::Delete(name);
  game::AdaptAutoexec(false);
  if (G().OptCmdMenu) game::RestoreCommandMenu();
}

void MainForm::FormDestroy() {}

void MainForm::OnTimer(platform::TimerId id) {
  if (id == platform::TimerId::CondumpCheck) dump::tmrCondumpCheckTimer(*this);
}

}  // namespace shell
