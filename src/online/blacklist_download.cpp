#include "online/blacklist_download.h"

#include "core/runtime.h"
#include "core/text.h"
#include "online/http_client.h"
#include "online/service_hosts.h"
#include "platform/files.h"

namespace online {

std::string BannedListText(const std::string& body) { return core::JoinTextLines(core::SplitTextLines(body)); }

bool DownloadBlacklist() {
  core::LogLine("");
  core::LogLine("Downloading current Blacklist ...");
  try {
    const std::string text = BannedListText(HTTP().Get(BannedListUrl(BannedListPath)));
    platform::files::ClearAttributes(BlacklistFileName);
    // Written beside the old list and put in its place when complete: a failure leaves the old list whole.
    if (!platform::files::ReplaceAll(BlacklistFileName, text))
      throw HttpError(std::string("Could not write ") + BlacklistFileName + ".");
    core::LogLine("Download complete.");
    return true;
  } catch (const HttpStopped&) {
    return false;  // the program closes: the old list stays as it was, and nothing is reported
  } catch (const HttpError& error) {
    core::LogLine(std::string("ERROR while downloading Blacklist ! (\"") + error.what() + "\")");
    return false;
  }
}

}  // namespace online
