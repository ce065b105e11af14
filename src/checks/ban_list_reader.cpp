#include "checks/ban_list_reader.h"

#include "checks/ban_list_json.h"
#include "checks/ban_list_lines.h"

namespace checks {
namespace {

// Room for the entries of most lists at once: a line of a ban file takes about this many bytes
// ("banid 0.0 STEAM_0:1:12345678 // reason\r\n"), an entry of a JSON list more, and a reason less than half
// of it. What is reserved and not used is never touched, and the reasons are fitted when built.
constexpr std::size_t kBytesPerEntry = 48;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool StartsAsJson(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 32) return c == '{';
  }
  return false;
}

}  // namespace

BanListRead ReadBanList(std::string_view content) {
  BanListRead read;
  if (content.size() > kMaxBanListBytes) {
    read.problem = BanListProblem::TooLarge;
    return read;
  }
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  BanListIndex::Builder builder;
  builder.Reserve(content.size() / kBytesPerEntry, content.size() / 2);
  const bool isList =
      StartsAsJson(content) ? ReadBanListJson(content, builder, read.fileTitle) : ReadBanListLines(content, builder);
  if (!isList) {
    read.problem = BanListProblem::NotAList;
    read.fileTitle.clear();
    return read;
  }
  read.index = builder.Build();
  return read;
}

std::string BanListProblemText(BanListProblem problem, std::string_view title) {
  switch (problem) {
    case BanListProblem::NotAList:
      return "ERROR: \"" + std::string(title) + "\" is not a ban list !";
    case BanListProblem::TooLarge:
      return "ERROR: \"" + std::string(title) + "\" is larger than 64 MiB !";
    case BanListProblem::None:
      break;
  }
  return "";
}

}  // namespace checks
