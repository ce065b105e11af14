#include "console/dump_reader.h"

#include <algorithm>
#include <iterator>

#include "console/status_table.h"
#include "core/text.h"

namespace console {
namespace {

bool Holds(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

// Hands out the lines of the dump one at a time, without copying.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& line) {
    if (!more_) return false;
    auto end = rest_.find('\n');
    if (end == std::string_view::npos) {
      line = rest_;
      more_ = false;
      if (line.empty()) return false;  // nothing after the last line end
    } else {
      line = rest_.substr(0, end);
      rest_.remove_prefix(end + 1);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
  bool more_ = true;
};

constexpr std::string_view kHostname = "hostname:  ";
constexpr std::string_view kAddress = "tcp/ip  :  ";

constexpr std::string_view kWords[] = {"zvtime",  "zvhelp",  "zvnext",    "zvprev",  "zvplay", "zvstop",
                                       "zvpause", "zvvolup", "zvvoldown", "zvspray", "zvbans", "zvlists",
                                       "zvauto"};

}  // namespace

bool IsKillLine(std::string_view line) {
  return (Holds(line, " killed ") && Holds(line, " with ")) || Holds(line, " attacked a teammate") ||
         Holds(line, " died");
}

DumpReading ReadDump(std::string_view dump, const std::string& killStamp,
                     const std::function<void(const checks::PlayerEntry&)>& onRow) {
  DumpReading reading;
  // Kill lines are kept only when a "countfrags" line asks for them; until then they stay views.
  std::vector<std::string_view> kills;
  auto offerKill = [&](std::string_view line) {
    if (IsKillLine(line)) kills.push_back(line);
  };
  LineCursor cursor(dump);
  std::string_view raw;
  while (cursor.Next(raw)) {
    const std::string_view line = core::TrimView(raw);
    // The tests run in their fixed order; cheap looks at the first character and at '#' skip the tests
    // that cannot match, which is nearly every test for nearly every line of a long dump.
    const char first = line.empty() ? '\0' : line.front();
    if (first == 'r' && line.starts_with("rididodo")) {
      reading.CurrentCommand = line;
    } else if (first == 'h' && line.starts_with(kHostname)) {
      // Only the status reply's own line: a chat line that holds the words changes nothing.
      reading.ServerName = std::string(line.substr(kHostname.size()));
    } else if (first == 't' && line.starts_with(kAddress)) {
      reading.ServerAddress = std::string(line.substr(kAddress.size()));
    } else if (line.find('#') != std::string_view::npos && Holds(line, StatusHeader)) {
      reading.CurrentCommand = "status";
      reading.StatusRead = true;
      reading.Players.clear();
      offerKill(line);
      // The table reader takes the following lines itself; the line that ends the table is only offered
      // to the kill rule.
      std::string_view row;
      while (cursor.Next(row)) {
        if (!IsStatusRow(row)) {
          offerKill(core::TrimView(row));
          break;
        }
        reading.Players.push_back(ParseStatusRow(row));
        if (onRow) onRow(reading.Players.back());
      }
      continue;
    } else if (first == 'z' && line.starts_with("zv")) {
      if (line.starts_with("zvinc")) {
        reading.CurrentCommand = "zvinc";
      } else if (line.starts_with("zvin")) {
        reading.CurrentCommand = "zvin";
      } else if (line.starts_with("zvsayc")) {
        reading.CurrentCommand = "zvsayc";
      } else if (line.starts_with("zvsay")) {
        reading.CurrentCommand = "zvsay";
      } else if (auto word = std::find_if(std::begin(kWords), std::end(kWords),
                                          [&](std::string_view w) { return line.starts_with(w); });
                 word != std::end(kWords)) {
        reading.CurrentCommand = *word;
      } else if (line.starts_with("zvcondump")) {
        reading.CurrentCommand = "zvcondump";
      }
    } else if (first == ']' &&
               (line.starts_with("]zvadd") || line.starts_with("]zvirc") || line.starts_with("]zvtiger") ||
                line.starts_with("]zvmark"))) {
      reading.CurrentCommand = line;
    } else if (first == 'c' && line.starts_with("countfrags")) {
      reading.CurrentCommand.clear();
      reading.CountFrags = true;
      for (std::string_view kill : kills) reading.KillLines.push_back(killStamp + " " + std::string(kill));
      return reading;
    }
    offerKill(line);
  }
  return reading;
}

}  // namespace console
