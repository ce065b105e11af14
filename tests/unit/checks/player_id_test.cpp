/*
 * Tests how player ids are classified and compared. ClassifyId sorts text into Steam ids, each
 * with its 32-bit account number W, into WONIDs, placeholders and other text. SameAccount treats
 * two Steam spellings as equal when their W agree, and compares everything else as exact text. The
 * Steam spellings are STEAM_X:Y:Z with W = 2Z + Y, [U:1:W] and the 64-bit form 76561197960265728 +
 * W, with case ignored in the prefixes. Placeholders match nothing, not even themselves, and two
 * empty strings do not match.
 */
#include "checks/player_id.h"

#include <gtest/gtest.h>

#include <string>

namespace checks {
namespace {

// One account, W = 24691, in every spelling a list may use.
const char* const kSpellings[] = {
    "STEAM_0:1:12345", "STEAM_1:1:12345", "[U:1:24691]", "76561197960290419",
    "steam_0:1:12345", "Steam_1:1:12345", "[u:1:24691]",
};

// Every ordered pair must match, each spelling against itself included.
TEST(SameAccountTest, EverySpellingOfOneAccountMatchesEveryOther) {
  for (const char* status : kSpellings)
    for (const char* entry : kSpellings) EXPECT_TRUE(SameAccount(status, entry)) << status << " / " << entry;
}

// One comparison: the id from the status table, the id from a list entry, and whether they count
// as one account.
struct PairCase {
  const char* status;
  const char* entry;
  bool same;
};

TEST(SameAccountTest, NearMissesJunkAndPlaceholders) {
  // At the upper end, Z = 2147483647 with Y = 1 gives W = 4294967295, and 76561197960265728 +
  // 4294967295 = 76561202255233023. One past the end, in any form, is no Steam id and falls back
  // to exact text, so it matches only identical text.
  const PairCase cases[] = {
      // W off by one in each form.
      {"STEAM_0:1:12345", "STEAM_0:0:12345", false},
      {"STEAM_0:1:12345", "STEAM_0:1:12344", false},
      {"STEAM_0:1:12345", "[U:1:24690]", false},
      {"STEAM_0:1:12345", "[U:1:24692]", false},
      {"STEAM_0:1:12345", "76561197960290418", false},
      {"STEAM_0:1:12345", "76561197960290420", false},
      // Y and Z swapped: W = 1 against W = 2.
      {"STEAM_0:1:0", "STEAM_0:0:1", false},
      {"STEAM_0:1:0", "[U:1:1]", true},
      {"STEAM_0:0:1", "[U:1:2]", true},
      // Only universes 0 and 1 are read as the same account; another is text.
      {"STEAM_0:1:12345", "STEAM_2:1:12345", false},
      {"STEAM_2:1:12345", "STEAM_2:1:12345", true},
      // The ends of the account range, and past them.
      {"STEAM_0:1:2147483647", "[U:1:4294967295]", true},
      {"STEAM_0:1:2147483647", "76561202255233023", true},
      {"STEAM_0:0:0", "76561197960265728", true},
      {"STEAM_0:0:0", "76561197960265727", false},
      {"STEAM_0:0:2147483648", "STEAM_0:0:2147483648", true},  // junk, the same text
      {"STEAM_0:0:2147483648", "[U:1:0]", false},
      {"[U:1:4294967296]", "[U:1:0]", false},
      {"76561202255233024", "[U:1:0]", false},
      {"[U:1:18446744073709551616]", "[U:1:0]", false},
      // Junk compares exactly as text.
      {"STEAM_0:2:5", "STEAM_0:0:10", false},
      {"STEAM_0:2:5", "STEAM_0:2:5", true},
      {"STEAM_0:2:5", "steam_0:2:5", false},
      {"[U:1:]", "[U:1:]", true},
      {"[U:1:]", "[U:1:0]", false},
      {"STEAM_0:1:012345", "STEAM_0:1:12345", false},
      {"[U:1:024691]", "[U:1:24691]", false},
      {"765611979602904190", "[U:1:24691]", false},  // 18 digits
      {"STEAM_0:1:12345 ", "STEAM_0:1:12345", false},
      // WONIDs and other text: exactly.
      {"123456", "123456", true},
      {"123456", "0123456", false},
      {"0123456", "123456", false},
      {"abc", "abc", true},
      {"abc", "ABC", false},
      {"", "", false},
      // Placeholders name nobody, not even themselves.
      {"STEAM_ID_LAN", "STEAM_ID_LAN", false},
      {"STEAM_ID_PENDING", "STEAM_ID_PENDING", false},
      {"VALVE_ID_LAN", "VALVE_ID_LAN", false},
      {"VALVE_ID_PENDING", "VALVE_ID_PENDING", false},
      {"VALVE_ID_LOOPBACK", "VALVE_ID_LOOPBACK", false},
      {"HLTV", "HLTV", false},
      {"BOT", "BOT", false},
      {"UNKNOWN", "UNKNOWN", false},
      {"bot", "bot", false},
      {"Hltv", "hltv", false},
  };
  // Each pair is passed in the given order, with the status id first.
  for (const PairCase& c : cases)
    EXPECT_EQ(SameAccount(c.status, c.entry), c.same) << c.status << " / " << c.entry;
}

// The expected kind of a text, and the account number W for Steam ids; every other kind expects 0.
struct KindCase {
  const char* text;
  IdKind kind;
  std::uint32_t account;
};

TEST(ClassifyIdTest, Forms) {
  // A plain number that is no 64-bit Steam id is a WONID, even with a leading zero, one below the
  // base or 18 digits long. A Steam-like text with a bad universe, a sign, Y above 1, Z above
  // 2147483647, a wrong type letter or a broken bracket is Other. So is BOTS, since placeholders
  // are whole words matched regardless of case.
  const KindCase cases[] = {
      {"STEAM_0:1:12345", IdKind::Steam, 24691},
      {"STEAM_1:0:12345", IdKind::Steam, 24690},
      {"sTeAm_0:0:0", IdKind::Steam, 0},
      {"[U:1:24691]", IdKind::Steam, 24691},
      {"[u:1:4294967295]", IdKind::Steam, 4294967295u},
      {"76561197960290419", IdKind::Steam, 24691},
      {"76561202255233023", IdKind::Steam, 4294967295u},
      {"123456", IdKind::Wonid, 0},
      {"0123456", IdKind::Wonid, 0},
      {"76561197960265727", IdKind::Wonid, 0},
      {"765611979602904190", IdKind::Wonid, 0},
      {"STEAM_ID_LAN", IdKind::Placeholder, 0},
      {"steam_id_pending", IdKind::Placeholder, 0},
      {"Valve_Id_Lan", IdKind::Placeholder, 0},
      {"VALVE_ID_PENDING", IdKind::Placeholder, 0},
      {"valve_id_loopback", IdKind::Placeholder, 0},
      {"hltv", IdKind::Placeholder, 0},
      {"Bot", IdKind::Placeholder, 0},
      {"unknown", IdKind::Placeholder, 0},
      {"BOTS", IdKind::Other, 0},
      {"STEAM_0:2:5", IdKind::Other, 0},
      {"STEAM_0:1:", IdKind::Other, 0},
      {"STEAM_0:1:-5", IdKind::Other, 0},
      {"STEAM_0:1:+5", IdKind::Other, 0},
      {"STEAM_01:1:5", IdKind::Other, 0},
      {"STEAM_0:1:2147483648", IdKind::Other, 0},
      {"STEAM_0:1:99999999999999999999999", IdKind::Other, 0},
      {"[U:1:]", IdKind::Other, 0},
      {"[U:0:5]", IdKind::Other, 0},
      {"[U:1:5", IdKind::Other, 0},
      {"[U:1:5]x", IdKind::Other, 0},
      {"[G:1:5]", IdKind::Other, 0},
      {"[U:1:4294967296]", IdKind::Other, 0},
      {"12a", IdKind::Other, 0},
      {"", IdKind::Other, 0},
  };
  // account is checked for every case, so a kind other than Steam must report 0.
  for (const KindCase& c : cases) {
    const PlayerId id = ClassifyId(c.text);
    EXPECT_EQ(id.kind, c.kind) << c.text;
    EXPECT_EQ(id.account, c.account) << c.text;
  }
}

}  // namespace
}  // namespace checks
