/*
 * Tests the pieces of the update check: the version comparison, the question put to the user, and
 * the signature check of a downloaded program. In the signature tests, a
 * testing_support::UpdateKey supplies the key that VerifyUpdate accepts. The tests expect the most
 * recently made key to be the active one. VerifyUpdateFile reads the program and the same name
 * with ".sig" appended, and fails with one message when either file is missing.
 */
#include "online/update_check.h"

#include <gtest/gtest.h>

#include "online/update_signature.h"
#include "support/temp_dir.h"
#include "support/update_key.h"

namespace online {
namespace {

// Versions compare as plain text, byte by byte, with no numeric meaning. "1.10.000" loses because
// at the third character '1' (49) is below '3' (51). The '\xff' case only wins over '0' if bytes
// compare as unsigned.
TEST(IsNewerVersionTest, ComparedAsTextByCharacterCode) {
  struct Case {
    const char* offered;
    bool newer;
  };
  const Case cases[] = {
      {"1.3.041", true},   {"1.3.040", false}, {"1.3.039", false},   {"1.3.04", false},  // a prefix is the smaller
      {"1.10.000", false},                                                               // "1" comes before "3"
      {"1.3.040 ", true},                                             // the longer text is the greater; not trimmed
      {"2", true},         {"", false},        {"1.3.04\xff", true},  // codes above 127 are large
  };
  // The offered text is printed in quotes, so a failing case with a trailing space or no text at
  // all stays visible.
  for (const Case& c : cases) EXPECT_EQ(IsNewerVersion(c.offered, "1.3.040"), c.newer) << '"' << c.offered << '"';
}

// The first entry is the version and the second never appears. Each later entry becomes a line
// ended by '\r', and one more '\r' comes before the closing question. With no news lines,
// "available !" is followed directly by "\r\r".
TEST(UpdateQuestionTest, NewsLinesSeparatedByCarriageReturns) {
  EXPECT_EQ(UpdateQuestion({"1.3.041", "-", "IRC relay fixed.", "New say command."}),
            "Version 1.3.041 of Zandrovel is available !\rIRC relay fixed.\rNew say command.\r\r"
            "The update is not compatible to older Zandrovel versions. Do you want to update ?");
  EXPECT_EQ(UpdateQuestion({"1.3.041", "-"}),
            "Version 1.3.041 of Zandrovel is available !\r\r"
            "The update is not compatible to older Zandrovel versions. Do you want to update ?");
}

TEST(UpdateSignatureTest, OnlyTheSignedFileUnderTheActiveKeyPasses) {
  testing_support::UpdateKey key;
  // The explicit length of 12 keeps the zero byte and the text after it, so the signature must
  // cover bytes past the first zero; the whole program is 5012 bytes.
  const std::string program = std::string("MZ\x90\x00 program", 12) + std::string(5000, 'x');
  const std::string signature = key.Sign(program);
  std::string error;
  EXPECT_TRUE(VerifyUpdate(program, signature, error)) << error;

  std::string changed = program;
  // One flipped bit, deep in the padding, must already fail, and the error text is checked after
  // it.
  changed[700] ^= 1;
  EXPECT_FALSE(VerifyUpdate(changed, signature, error));
  EXPECT_EQ(error, "The update's signature is not valid.");
  // A program one byte short, an empty signature and a signature cut to 63 bytes each fail.
  EXPECT_FALSE(VerifyUpdate(program.substr(0, program.size() - 1), signature, error));
  EXPECT_FALSE(VerifyUpdate(program, "", error));
  EXPECT_FALSE(VerifyUpdate(program, signature.substr(0, 63), error));

  // Another key's signature does not pass.
  testing_support::UpdateKey other;
  // Only constructing a second key changes between the two checks, so the first key's signature is
  // expected to stop passing once another key exists.
  EXPECT_FALSE(VerifyUpdate(program, signature, error));
}

TEST(UpdateSignatureTest, ReleaseKeyRefusesATestSignature) {
  std::string error;
  {
    testing_support::UpdateKey key;
    const std::string signature = key.Sign("program");
    testing_support::TempDir dir;
    dir.Write("zvupdate.exe", "program");
    dir.Write("zvupdate.exe.sig", signature);
    EXPECT_TRUE(VerifyUpdateFile("zvupdate.exe", error)) << error;
    // An empty signature file is present but not valid, so it fails without the "missing" message.
    dir.Write("zvupdate.exe.sig", "");
    EXPECT_FALSE(VerifyUpdateFile("zvupdate.exe", error));
  }
  // With the override gone the built-in release key is active again.
  testing_support::UpdateKey key;
  const std::string signature = key.Sign("program");
  // The key made above is still alive here; removing the variable by hand leaves the built-in
  // release key to judge its signature.
  unsetenv(PublicKeyVariable);
  EXPECT_FALSE(VerifyUpdate("program", signature, error));
}

TEST(UpdateSignatureTest, MissingFilesFail) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_FALSE(VerifyUpdateFile("zvupdate.exe", error));
  // The same message covers both files; with only the program written, it still fails.
  EXPECT_EQ(error, "The update or its signature is missing.");
  dir.Write("zvupdate.exe", "program");
  EXPECT_FALSE(VerifyUpdateFile("zvupdate.exe", error));
}

}  // namespace
}  // namespace online
