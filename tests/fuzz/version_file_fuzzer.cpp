// The update host's version file and the signature beside the update: the lines, the version comparison,
// the question put to the user and the signature check, with whatever the host sends.
#include "fuzz_input.h"
#include "online/update_check.h"
#include "online/update_signature.h"
#include "core/text.h"
#include "core/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string versionFile = input.Field(std::string(1, '\0'));
  const std::string signature = input.Rest();
  const std::vector<std::string> lines = core::SplitTextLines(versionFile);
  if (lines.size() >= 2 && online::IsNewerVersion(lines[0], core::ProgramVersion)) {
    FUZZ_EXPECT(!online::IsNewerVersion(core::ProgramVersion, lines[0]));
    const std::string question = online::UpdateQuestion(lines);
    FUZZ_EXPECT(question.find(lines[0]) != std::string::npos);
  }
  std::string reason;
  if (!online::VerifyUpdate(versionFile, signature, reason)) FUZZ_EXPECT(!reason.empty());
  return 0;
}
