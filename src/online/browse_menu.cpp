/*
 * Menu handlers that switch the search mode and edit the service credentials. The two browse modes
 * exclude each other, and each change refreshes the status bar caption.
 */
#include "online/browse_menu.h"

#include "core/runtime.h"
#include "core/settings.h"
#include "core/version.h"
#include "online/browse_caption.h"

namespace online {

void mnuBrowsePBClick() {
  core::Settings& s = core::S();
  s.BrowsePB = !s.BrowsePB;
  if (s.BrowsePB) s.BrowseLive = false;
  UpdateBrowseCaption();
}

void mnuBrowseLiveClick() {
  core::Settings& s = core::S();
  // Turning live search on needs a name and password; without them the credentials dialog decides,
  // and Cancel leaves it off.
  if (s.BrowseLive || (!s.LiveName.empty() && !s.LivePass.empty())) {
    s.BrowseLive = !s.BrowseLive;
  } else {
    s.BrowseLive = mnuEnterRegClick();
  }
  if (s.BrowseLive) s.BrowsePB = false;
  UpdateBrowseCaption();
}

void mnuRegisterClick() { core::OpenWithShell("open", std::string(core::BnPage) + RegisterPath, ""); }

bool mnuEnterRegClick() {
  core::Settings& s = core::S();
  const auto typed = core::TheDialogs().ShowRegDialog(s.LiveName, s.LivePass);
  if (!typed) return false;
  s.LiveName = typed->name;
  s.LivePass = typed->pass;
  return true;
}

}  // namespace online
