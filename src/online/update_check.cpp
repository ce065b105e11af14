#include "online/update_check.h"

#include "core/options.h"
#include "core/runtime.h"
#include "core/text.h"
#include "core/version.h"
#include "online/http_client.h"
#include "online/service_hosts.h"
#include "online/update_signature.h"
#include "platform/files.h"

namespace online {
namespace {

// Fetches the program file and its signature and keeps them only when the signature holds. Throws with
// the reason otherwise; nothing is left behind then.
void DownloadUpdate(const std::string& path) {
  const std::string host = UpdateService();
  const std::string program = HTTP().Get(ServiceUrl(host, UpdateProgramPath), HttpDownloadDeadlineMs);
  std::string signature;
  try {
    signature = HTTP().Get(ServiceUrl(host, std::string(UpdateProgramPath) + SignatureSuffix));
  } catch (const HttpStopped&) {
    throw;
  } catch (const HttpError& error) {
    throw HttpError(std::string("No signature for the update: ") + error.what());
  }
  std::string reason;
  if (!VerifyUpdate(program, signature, reason)) throw HttpError(reason);
  // The signature goes first: a program file is never on disk without the proof beside it.
  if (!platform::files::WriteAll(path + SignatureSuffix, signature) || !platform::files::ReplaceAll(path, program)) {
    DeleteUpdate(path);
    throw HttpError(std::string("Could not write ") + core::UpdateFileName + ".");
  }
}

}  // namespace

bool IsNewerVersion(const std::string& offered, const std::string& own) {
  // std::string compares by unsigned character code, the shorter prefix being the smaller.
  return offered.compare(own) > 0;
}

std::string UpdateQuestion(const std::vector<std::string>& versionLines) {
  std::string text = "Version " + versionLines[0] + " of Zandrovel is available !\r";
  for (std::size_t i = 2; i < versionLines.size(); ++i) text += versionLines[i] + "\r";
  return text + "\rThe update is not compatible to older Zandrovel versions. Do you want to update ?";
}

void CheckForUpdate() {
  core::LogLine("");
  core::LogLine("Checking for update ...");
  std::vector<std::string> lines;
  try {
    lines = core::SplitTextLines(HTTP().Get(ServiceUrl(UpdateService(), VersionFilePath)));
  } catch (const HttpStopped&) {
    return;  // the program closes
  } catch (const HttpError& error) {
    core::LogLine(std::string("ERROR: Could not access homepage ! (\"") + error.what() + "\")");
    return;
  }
  core::LogLine("Done.");
  if (lines.size() < 2 || !IsNewerVersion(lines[0], core::ProgramVersion)) return;

  core::TheMainWindow().ShowMainWindow();
  if (core::TheMessageBoxes().MessageBox(UpdateQuestion(lines), "Update Zandrovel ?", platform::MsgButtons::YesNo,
                                         platform::MsgIcon::None) != platform::MsgResult::Yes)
    return;

  const std::string path = core::DirectoryOf(core::G().ExePath) + core::UpdateFileName;
  DeleteUpdate(path);
  if (platform::files::Exists(path)) {
    core::LogLine(std::string("ERROR: Could not access homepage ! (\"Could not create ") + core::UpdateFileName +
                  ".\")");
    return;
  }
  core::LogLine("");
  core::LogLine("Downloading update (please be patient) ...");
  try {
    DownloadUpdate(path);
  } catch (const HttpStopped&) {
    return;  // the program closes: nothing was written
  } catch (const HttpError& error) {
    core::LogLine(std::string("ERROR while downloading update ! (\"") + error.what() + "\")");
    return;
  }
  core::LogLine("Done.");
  core::TheMainWindow().CloseMainWindow();
}

}  // namespace online
