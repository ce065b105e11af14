/*
 * Builds the status bar note of the blacklist search the checks use and shows it in panel 1.
 */
#include "online/browse_caption.h"

#include "core/runtime.h"
#include "core/settings.h"

namespace online {

std::string BrowseCaption(bool browseLive, bool browsePB) {
  return std::string("Browse ") + (browseLive ? "Blacklist-Network online search" : "") +
         (browsePB ? "blacklist_banned.cfg" : "") + ".";
}

void UpdateBrowseCaption() {
  core::TheMainWindow().SetStatusText(1, BrowseCaption(core::S().BrowseLive, core::S().BrowsePB));
}

}  // namespace online
