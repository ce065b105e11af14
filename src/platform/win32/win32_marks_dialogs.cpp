// Options, "My marks ...": the player's marks in a list view with Remove; and the system's save dialog, with
// which the marks are exported.
#include "platform/win32/win32_host.h"

namespace platform::win32 {

std::optional<std::vector<std::size_t>> Win32Host::ShowMarksDialog(const std::vector<MarkRow>&) {
  return std::nullopt;
}

std::optional<std::string> Win32Host::ShowSaveFileDialog(const std::string&, const std::string&, const std::string&,
                                                        const std::string&) {
  return std::nullopt;
}

}  // namespace platform::win32
