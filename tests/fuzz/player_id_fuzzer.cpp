// An id as a list entry or a status row may hold it: a Steam id read from any spelling names the same
// account in every other spelling, and nothing else becomes equal to another text.
#include <string>

#include "checks/player_id.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const checks::PlayerId id = checks::ClassifyId(text);
  FUZZ_EXPECT((id.kind == checks::IdKind::Placeholder) == checks::IsPlaceholderId(text));
  FUZZ_EXPECT(checks::SameAccount(text, text) == (id.kind != checks::IdKind::Placeholder && !text.empty()));
  if (id.kind == checks::IdKind::Steam) {
    const std::uint32_t w = id.account;
    const std::string spellings[] = {
        "STEAM_0:" + std::to_string(w % 2) + ":" + std::to_string(w / 2),
        "STEAM_1:" + std::to_string(w % 2) + ":" + std::to_string(w / 2),
        "[U:1:" + std::to_string(w) + "]",
        std::to_string(76561197960265728ULL + w),
    };
    for (const std::string& other : spellings) {
      FUZZ_EXPECT(checks::SameAccount(text, other));
      FUZZ_EXPECT(checks::SameAccount(other, text));
    }
    FUZZ_EXPECT(!checks::SameAccount(text, "[U:1:" + std::to_string(w ^ 1u) + "]"));
  } else {
    // Text compares exactly: one byte more, and it names somebody else.
    FUZZ_EXPECT(!checks::SameAccount(text, text + "0"));
  }
  return 0;
}
