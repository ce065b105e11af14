/*
 * Runs console lines by cutting them into commands and dispatching each on its lower-cased name,
 * to a built-in or to an alias whose text runs again one level deeper. Run and KeyDown start an
 * outermost run: they reset the command budget, and Finish then prints as many status replies as
 * the StatusReplies object reports due. Exec and aliases recurse through RunLine and so share that
 * budget. Every printed line goes to lines_ and to the host, and condump writes lines_ out.
 */
#include "console.h"

#include <cstdio>
#include <utility>

#include "command_line.h"

namespace hlsim {
namespace {

// An alias that calls itself would run forever; the game gives up on such chains, and so do we.
constexpr int kMaxDepth = 32;
constexpr int kMaxCommandsPerRun = 10000;
constexpr int kDumpNumbers = 1000;

}  // namespace

std::string DumpName(int number) {
  char name[32];
  // Three digits with leading zeros; condump tries numbers below 1000 only, so the width always
  // holds.
  std::snprintf(name, sizeof name, "condump%03d.txt", number);
  return name;
}

Console::Console(ConsoleHost& host, std::vector<std::string> statusReply, StatusReplies replies,
                 std::string dumpFolder)
    : host_(host), statusReply_(std::move(statusReply)), replies_(replies), dumpFolder_(std::move(dumpFolder)) {}

void Console::Type(const std::string& line) {
  Print("]" + line);
  Run(line);
}

void Console::Run(const std::string& line) {
  budget_ = kMaxCommandsPerRun;
  RunLine(line, 0);
  Finish();
}

void Console::ServerPrint(const std::string& line) { Print(line); }

void Console::KeyDown(const std::string& key) {
  auto binding = bindings_.find(Lower(key));
  if (binding == bindings_.end()) {
    host_.Record("key " + Upper(key) + " unbound");
    return;
  }
  host_.Record("key " + Upper(key) + " bound=" + binding->second);
  Run(binding->second);
}

void Console::Print(const std::string& line) {
  lines_.push_back(line);
  host_.Show(line);
}

void Console::Finish() {
  for (int due = replies_.LineFinished(); due > 0; --due) {
    for (const std::string& line : statusReply_) Print(line);
    host_.Record("status replied");
  }
}

void Console::RunLine(const std::string& line, int depth) {
  for (const std::string& command : SplitCommands(line)) RunCommand(command, depth);
}

void Console::RunCommand(const std::string& command, int depth) {
  const std::vector<std::string> args = SplitArguments(command);
  if (args.empty()) return;
  const std::string name = Lower(args[0]);
  // A command too deep or over budget is refused but still recorded: commands at depth 33 or more
  // do not run, and at most 10000 commands run per outermost line.
  if (depth > kMaxDepth || budget_ <= 0) {
    host_.Record("recursion " + name);
    return;
  }
  // Every accepted command spends one unit, unknown ones included.
  --budget_;

  if (name == "echo") {
    Print(Join(args, 1));
  } else if (name == "alias") {
    if (args.size() < 2) return;
    aliases_[Lower(args[1])] = Join(args, 2);
    host_.Record("alias " + Lower(args[1]) + " " + Join(args, 2));
  } else if (name == "bind") {
    if (args.size() < 3) return;
    bindings_[Lower(args[1])] = Join(args, 2);
    host_.Record("bind " + Lower(args[1]) + " " + Join(args, 2));
  } else if (name == "exec") {
    if (args.size() >= 2) Exec(args[1], depth);
  } else if (name == "condump") {
    Condump();
  } else if (name == "status") {
    host_.Record("status requested");
    replies_.Requested();
  } else if (name == "say" || name == "say_team") {
    // The game server's say handler: a text that starts with a quote loses that quote and its last
    // character, whatever that is (it takes it for the closing quote). What is recorded is what the other
    // players read.
    std::string text = TextAfterName(command);
    // Quoted text "hi" becomes hi, and an unclosed "hi becomes h.
    if (!text.empty() && text.front() == '"') text = text.substr(1, text.size() - 2);
    Print("Player: " + text);
    host_.Record(name + " " + text);
  } else if (name == "vote" || name == "admin_vote_kick" || name == "developer" || name == "contimes") {
    // Recorded with the lower-cased name and the arguments as split, quotes removed.
    std::vector<std::string> words = args;
    words[0] = name;
    host_.Record(Join(words, 0));
  } else if (auto alias = aliases_.find(name); alias != aliases_.end()) {
    const std::string text = alias->second;  // the alias may redefine itself while it runs
    RunLine(text, depth + 1);
  } else {
    Print("Unknown command: " + args[0]);
    host_.Record("unknown " + args[0]);
  }
}

void Console::Exec(const std::string& file, int depth) {
  std::optional<std::string> text = host_.Read(file);
  if (!text) {
    Print("couldn't exec " + file);
    host_.Record("exec " + file + " missing");
    return;
  }
  host_.Record("exec " + file);
  if (execNotices_) Print("execing " + file);
  // Each line of the script runs one level deeper than the exec, so scripts that exec each other
  // also stop at the depth limit.
  for (const std::string& line : SplitLines(*text)) RunLine(line, depth + 1);
}

void Console::Condump() {
  for (int number = 0; number < kDumpNumbers; ++number) {
    // Tries condump000.txt upwards and takes the first name that does not exist yet; a failed
    // write ends the search instead of trying the next number.
    const std::string file = dumpFolder_.empty() ? DumpName(number) : dumpFolder_ + "\\" + DumpName(number);
    if (host_.Exists(file)) continue;
    std::string text;
    // The dump holds every console line since start, each ended by CR LF.
    for (const std::string& line : lines_) text += line + "\r\n";
    if (!host_.WriteDump(file, text)) break;
    host_.Record("condump " + file);
    replies_.DumpWritten();
    return;
  }
  // Reached when the write failed or all 1000 names exist.
  host_.Record("condump failed");
}

}  // namespace hlsim
