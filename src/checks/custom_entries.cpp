#include "checks/custom_entries.h"

#include "checks/list_search.h"
#include "checks/player_id.h"
#include "checks/profile_link.h"
#include "core/text.h"
#include "core/runtime.h"
#include "game/out_file.h"
#include "platform/files.h"

namespace checks {

namespace {

// Why the typed text cannot be an entry that ever matches, or "" when it can: its first word must be an
// id that names a player, and a name must follow it.
std::string RefusalOf(const std::string& text) {
  const auto blank = text.find_first_of(" \t");
  const std::string word = text.substr(0, blank);
  switch (ClassifyTypedId(word)) {
    case TypedId::Placeholder:
      return "ERROR: " + word + " names no player and cannot be added !";
    case TypedId::NoId:
      return "ERROR: " + word + " is no Steam id or WONID !";
    case TypedId::Steam:
    case TypedId::Wonid:
      break;
  }
  // A custom.cfg line matches only with a comment before any "//".
  const std::string name = blank == std::string::npos ? "" : core::Trim(text.substr(blank));
  if (name.empty() || name.starts_with("//")) return "ERROR: Type zvadd ID NAME !";
  return "";
}

}  // namespace

void AddCustomLine(const std::string& text, std::vector<std::string>& lines) {
  // A pasted profile address stands for its account: the id is written, never the address, which a line of
  // custom.cfg would cut at its "//". The name is asked for before an address is looked up.
  std::string entry = text;
  std::string refusal;
  const auto blank = text.find_first_of(" \t");
  if (ReadProfileLink(text.substr(0, blank)).kind != LinkKind::None) {
    const std::string name = blank == std::string::npos ? "" : core::Trim(text.substr(blank));
    if (name.empty() || name.starts_with("//")) {
      refusal = "ERROR: Type zvadd ID NAME !";
    } else {
      const TypedAccount account = AccountOfTypedWord(text.substr(0, blank));
      if (account.stopped) return;  // a close ended the lookup: no answer, nothing written
      refusal = account.error;
      entry = account.id + text.substr(blank);
    }
  }
  if (!text.empty() && refusal.empty()) refusal = RefusalOf(entry);
  lines.push_back("developer 1");
  lines.push_back("echo");
  if (text.empty()) {
    core::LogLine("Cannot add empty line.");
    lines.push_back(game::Tagged("Cannot add empty line."));
  } else if (!refusal.empty()) {
    core::LogLine(refusal);
    lines.push_back(game::Tagged(core::ConsoleText(refusal)));
  } else {
    platform::files::ClearAttributes(CustomFileName);
    // The line end goes first: the file need not end with one, and the new entry then still starts a line.
    if (platform::files::AppendAll(CustomFileName, "\r\n" + entry)) {
      core::LogLine("Added line to custom.cfg.");
      lines.push_back(game::Tagged("Added line to custom.cfg."));
    } else {
      core::LogLine("ERROR while adding line to custom.cfg !");
    }
  }
  lines.push_back("echo");
  lines.push_back("developer 0");
}

}  // namespace checks
