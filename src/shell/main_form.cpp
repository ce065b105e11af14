#include "shell/main_form.h"

#include "platform/files.h"
#include "shell/globals.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace shell {

MainForm::MainForm(platform::Host& h) : host(h) {
  for (Timer* timer : {&tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin, &tmrScreen, &tmrConnect}) timer->Attach(&host);
}

void MainForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  host.SetMainCaption(caption);
}

void MainForm::FormCreate() {
  LogLine(std::string("Initializing Zandrovel ") + ProgramVersion + " ...");
  LoadSettings(host, S(), G().OptNoIrc);
  SetCaption(S().ZVAC ? CaptionActive : CaptionInactive);
  tmrConnect.SetEnabled(S().ZVAC);
}

void MainForm::FormClose() {
  for (Timer* timer : {&tmrScreen, &tmrConnect, &tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin}) timer->SetEnabled(false);
  SaveSettings(host, S());
  for (const char* name : {"out.cfg", "zv.cfg", "condump.tmp"}) platform::files::Delete(name);
}

void MainForm::FormDestroy() {}

void MainForm::OnTimer(platform::TimerId) {}

}  // namespace shell
