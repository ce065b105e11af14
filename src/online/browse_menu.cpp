#include "online/browse_menu.h"

#include "online/browse_caption.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace online {

void mnuBrowsePBClick() {
  shell::Settings& s = shell::S();
  s.BrowsePB = !s.BrowsePB;
  if (s.BrowsePB) s.BrowseLive = false;
  UpdateBrowseCaption();
}

void mnuBrowseLiveClick(platform::Host& host) {
  shell::Settings& s = shell::S();
  if (s.BrowseLive || (!s.LiveName.empty() && !s.LivePass.empty())) {
    s.BrowseLive = !s.BrowseLive;
  } else {
    s.BrowseLive = mnuEnterRegClick(host);
  }
  if (s.BrowseLive) s.BrowsePB = false;
  UpdateBrowseCaption();
}

void mnuRegisterClick(platform::Host& host) { host.ShellOpen("open", std::string(shell::BnPage) + RegisterPath, ""); }

bool mnuEnterRegClick(platform::Host& host) {
  shell::Settings& s = shell::S();
  const auto typed = host.ShowRegDialog(s.LiveName, s.LivePass);
  if (!typed) return false;
  s.LiveName = typed->name;
  s.LivePass = typed->pass;
  return true;
}

}  // namespace online
