#include "online/blacklist_download.h"

#include "dump/list_search.h"
#include "online/http_client.h"
#include "online/service_hosts.h"
#include "platform/files.h"
#include "shell/menus.h"
#include "shell/runtime.h"
#include "shell/text.h"

namespace online {

std::string BannedListText(const std::string& body) { return shell::JoinTextLines(shell::SplitTextLines(body)); }

void mnuBLDownloadClick(platform::Host& host) {
  host.SetMenuItemState(shell::mnuBLDownload, false, false);
  shell::LogLine("");
  shell::LogLine("Downloading current Blacklist ...");
  try {
    const std::string text = BannedListText(HTTP().Get(ServiceUrl(BlacklistService(), BannedListPath)));
    platform::files::ClearAttributes(dump::BlacklistFileName);
    // Written beside the old list and put in its place when complete: a failure leaves the old list whole.
    if (!platform::files::ReplaceAll(dump::BlacklistFileName, text))
      throw HttpError(std::string("Could not write ") + dump::BlacklistFileName + ".");
    shell::LogLine("Download complete.");
    dump::CountBlacklistEntries();
  } catch (const HttpError& error) {
    shell::LogLine(std::string("ERROR while downloading Blacklist ! (\"") + error.what() + "\")");
  }
  host.SetMenuItemState(shell::mnuBLDownload, true, false);
}

}  // namespace online
