// Following the game's console log (qconsole.log, written with -condebug): only the lines the game adds
// while the program runs, read as bytes and never run or repeated anywhere. The game opens and closes the
// file for every line; a player may delete or empty it, and a new run of the game may start it anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace console {

class GameLogFollower {
 public:
  // Longer lines are skipped whole: no console line the program looks for comes near this.
  static constexpr std::size_t LongestLine = 64 * 1024;
  // Read at most this much in one look; the rest waits for the next, so that a burst never holds the window.
  static constexpr std::size_t ReadPerLook = 4 * 1024 * 1024;

  explicit GameLogFollower(std::string path);

  // Starts at the file's present end, so the lines of the game's earlier runs are never read; a line being
  // written at that moment is skipped. A file that is missing is read from its start once it appears.
  void StartAtEnd();

  struct Taken {
    std::vector<std::string> lines;  // whole new lines, without their line end
    std::uint64_t bytes = 0;         // bytes read from the file
    std::vector<std::uint64_t> skipped;  // the lengths of lines skipped for their size
    bool startedAnew = false;        // the file was cut, deleted or made anew since the last look
  };
  // What the game added since the last look. Only whole lines: a line still being written waits.
  Taken Take();

  std::uint64_t Position() const { return offset_; }

 private:
  static constexpr std::size_t kHeadBytes = 64;
  void Restart(Taken& taken);
  void Add(const char* data, std::size_t size, Taken& taken);

  std::string path_;
  bool known_ = false;           // a file was seen (identity_, head_ and offset_ belong to it)
  std::uint64_t identity_ = 0;
  std::string head_;             // its first bytes, to tell a file made anew under a reused number
  std::uint64_t offset_ = 0;     // how far it has been read
  std::string partial_;          // the start of a line still being written
  bool skipping_ = false;        // the line being read is skipped (too long, or begun before the start)
  bool counting_ = false;        // the skipped line is reported when it ends
  std::uint64_t skippedLength_ = 0;
};

}  // namespace console
