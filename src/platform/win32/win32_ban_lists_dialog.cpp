// Options, "Ban lists ...": the player's ban lists by address in a list view, with the Add and Edit dialog.
#include "platform/win32/win32_host.h"

namespace platform::win32 {

std::optional<std::vector<BanListEdit>> Win32Host::ShowBanListsDialog(const std::vector<BanListEdit>&,
                                                                      const BanListsDialogActions&) {
  return std::nullopt;
}

}  // namespace platform::win32
