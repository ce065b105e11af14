// The game console as the companion program sees it: aliases, key bindings, scripts, echo, status, condump.
// It does no input or output itself; the host shows the lines, records events and reaches the files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "status_replies.h"

namespace hlsim {

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;
  // A line was added to the console.
  virtual void Show(const std::string& line) = 0;
  // Something happened that a test may want to check (listed in README.md).
  virtual void Record(const std::string& event) = 0;
  // The content of a file in the game's directory, or nothing when it cannot be read.
  virtual std::optional<std::string> Read(const std::string& file) = 0;
  virtual bool Exists(const std::string& file) = 0;
  // Creates the file, which must not exist yet, with this content.
  virtual bool WriteDump(const std::string& file, const std::string& text) = 0;
};

// "condump000.txt" for 0.
std::string DumpName(int number);

class Console {
 public:
  // dumpFolder: where condumps go, relative to the current directory; empty for the current directory.
  Console(ConsoleHost& host, std::vector<std::string> statusReply, StatusReplies replies,
          std::string dumpFolder = "");

  // The player typed the line: it shows with "]" in front, then runs.
  void Type(const std::string& line);
  // The game runs the line on its own, as it does with the start-up script.
  void Run(const std::string& line);
  // The server printed a line into the console.
  void ServerPrint(const std::string& line);
  // A key went down in the game window: its binding runs, if it has one. Key names ignore case.
  void KeyDown(const std::string& key);
  // The engine's notice of each script it runs ("execing FILE"), which its -condebug log shows.
  void PrintExecNotices(bool on) { execNotices_ = on; }

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  void Print(const std::string& line);
  void RunLine(const std::string& line, int depth);
  void RunCommand(const std::string& command, int depth);
  void Exec(const std::string& file, int depth);
  void Condump();
  // Ends an outermost run: the server's replies that are due arrive now.
  void Finish();

  ConsoleHost& host_;
  std::vector<std::string> statusReply_;
  StatusReplies replies_;
  std::string dumpFolder_;
  std::vector<std::string> lines_;
  std::map<std::string, std::string> aliases_;   // lower-case name -> command line
  std::map<std::string, std::string> bindings_;  // lower-case key name -> command line
  int budget_ = 0;                               // commands left in this run; stops runaway aliases
  bool execNotices_ = false;
};

}  // namespace hlsim
