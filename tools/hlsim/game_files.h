// The files the game reads and writes in its directory: the transcript and event log a test reads while the
// game runs, the scripts it executes and the console dumps, which it may keep locked for a while.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console.h"

namespace hlsim {

class GameFiles : public ConsoleHost {
 public:
  GameFiles(std::string transcript, std::string events, int holdDumpMs)
      : transcriptName_(std::move(transcript)), eventsName_(std::move(events)), holdDumpMs_(holdDumpMs) {}
  ~GameFiles() override;

  // Starts a new transcript and event log; false with a message in error when one cannot be created.
  bool Open(std::string& error);

  void Show(const std::string& line) override;
  void Record(const std::string& event) override;
  std::optional<std::string> Read(const std::string& file) override;
  bool Exists(const std::string& file) override;
  bool WriteDump(const std::string& file, const std::string& text) override;

  // Closes the dumps whose hold time is over.
  void ReleaseHeldDumps();
  // What was appended to the file since offset, which moves past it; empty when the file cannot be read.
  std::string ReadAppended(const std::string& file, long long& offset);

  std::function<void()> onShow;  // a console line was added: the window repaints
  // With -condebug: every console line is appended to this file too, opened and closed per line.
  std::string consoleLog;

 private:
  struct HeldDump {
    HANDLE handle;
    std::string name;
    DWORD since;
  };

  void WriteLine(HANDLE file, const std::string& line);

  std::string transcriptName_;
  std::string eventsName_;
  int holdDumpMs_;
  HANDLE transcript_ = INVALID_HANDLE_VALUE;
  HANDLE events_ = INVALID_HANDLE_VALUE;
  std::vector<HeldDump> held_;
};

}  // namespace hlsim
