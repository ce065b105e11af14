#include "online/browse_caption.h"

#include "shell/runtime.h"
#include "shell/settings.h"

namespace online {

std::string BrowseCaption(bool browseLive, bool browsePB) {
  return std::string("Browse ") + (browseLive ? "Blacklist-Network online search" : "") +
         (browsePB ? "blacklist_banned.cfg" : "") + ".";
}

void UpdateBrowseCaption() {
  shell::TheHost().SetStatusText(1, BrowseCaption(shell::S().BrowseLive, shell::S().BrowsePB));
}

}  // namespace online
