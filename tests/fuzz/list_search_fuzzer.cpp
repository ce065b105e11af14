// A banned list or custom list as a download or the user left it: the players of a table searched in it,
// each reported at most once, with the comment of their entry.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "checks/list_search.h"
#include "fake_system.h"
#include "fuzz_input.h"

namespace {

std::filesystem::path& ListFolder() {
  static std::filesystem::path folder;
  return folder;
}

// The lists are read from the current directory: one folder of its own for the whole run, removed at exit.
void EnterListFolder() {
  if (!ListFolder().empty()) return;
  ListFolder() = std::filesystem::temp_directory_path() / ("zv_fuzz_lists_" + std::to_string(::getpid()));
  std::filesystem::create_directories(ListFolder());
  std::filesystem::current_path(ListFolder());
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::current_path(ListFolder().parent_path(), ignored);
    std::filesystem::remove_all(ListFolder(), ignored);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterListFolder();
  fuzz::Input input(data, size);
  const bool custom = input.Byte() & 1;
  const std::string list = input.Rest();
  std::ofstream(custom ? checks::CustomFileName : checks::BlacklistFileName, std::ios::binary | std::ios::trunc)
      << list;
  fuzz::FakeSystem system;
  checks::PlayerTable players = {{"Bob", "7", "123456", false},
                                 {"", "8", "654321", false},
                                 {"Twin", "9", "123456", false},
                                 {"Zero", "10", "0", false},
                                 {"Steam", "11", "STEAM_0:1:12345", false},
                                 {"Lan", "12", "STEAM_ID_LAN", false}};
  std::vector<std::string> report;
  std::string vote;
  if (custom) {
    checks::SearchCustomFile(players, report);
  } else {
    checks::SearchBlacklistFile(players, report, vote);
  }
  FUZZ_EXPECT(report.size() >= 2 && report.size() <= 2 + players.size());
  FUZZ_EXPECT(report.front().empty());
  FUZZ_EXPECT(!players.back().reported);  // a placeholder names nobody
  return 0;
}
