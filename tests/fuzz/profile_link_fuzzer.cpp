// Steam profile addresses pasted by the player, and the Steam Web API's answer to a custom name
// (ResolveVanityURL). An address is either no link or names one part without "/", "?", "#" or blanks; the
// answer gives a 64-bit id, no match, or fails with "Invalid response.".
#include <cstring>

#include "checks/profile_link.h"
#include "fake_system.h"
#include "fuzz_input.h"
#include "online/http_response.h"
#include "online/steam_web_api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t control = input.Byte();
  const std::string text = input.Rest();
  fuzz::FakeSystem system;
  if (control & 1u) {
    try {
      online::ReadResolvedVanity(text);
    } catch (const online::HttpError& error) {
      FUZZ_EXPECT(std::strcmp(error.what(), online::SteamApiInvalidResponse) == 0);
    }
    return 0;
  }
  const checks::ProfileLink link = checks::ReadProfileLink(text);
  if (link.kind == checks::LinkKind::None) {
    FUZZ_EXPECT(link.part.empty());
    return 0;
  }
  FUZZ_EXPECT(!link.part.empty() && link.part.size() < text.size());
  FUZZ_EXPECT(link.part.find_first_of("/?# ") == std::string::npos);
  FUZZ_EXPECT(text.find(link.part) != std::string::npos);
  return 0;
}
