// Steam's library file (libraryfolders.vdf) and a game's liblist.gam, as whatever lies on the disk: the
// KeyValues reader, the library paths taken from it and the game's title.
#include <algorithm>

#include "fuzz_input.h"
#include "game/keyvalues.h"
#include "game/steam_games.h"

namespace {

int Depth(const std::vector<game::KeyValue>& entries) {
  int deepest = 0;
  for (const auto& entry : entries) {
    FUZZ_EXPECT(entry.block || entry.children.empty());
    FUZZ_EXPECT(!entry.block || entry.value.empty());
    deepest = std::max(deepest, entry.block ? 1 + Depth(entry.children) : 0);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FUZZ_EXPECT(Depth(game::ParseKeyValues(text)) <= game::MaxKeyValuesDepth);
  for (const std::string& folder : game::LibraryFoldersOf(text)) {
    FUZZ_EXPECT(!folder.empty());
    FUZZ_EXPECT(folder.back() != '\\');
    FUZZ_EXPECT(folder.find('/') == std::string::npos);
  }
  const std::string title = game::LiblistGameName(text);
  for (unsigned char c : title) FUZZ_EXPECT(c >= ' ' && c != 0x7F);
  FUZZ_EXPECT(title.empty() || (title.front() != ' ' && title.back() != ' '));
  return 0;
}
