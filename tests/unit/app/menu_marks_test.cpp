/*
 * Checks the functions that turn core::Settings into menu check marks, and the click handlers that
 * change those settings. Tables of cases drive the vote group and the browse group: each case sets
 * flags, calls OptionsMenuCheckMarks and compares the marks. The browse cases also check the
 * settings after the call, because the mark function itself may clear BrowseLive. Separate tests
 * cover the File menu's three toggles, the ZVAC mark and the three vote handlers.
 */
#include "app/menu_marks.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The first two fields are inputs; the other three are the expected marks for the no-vote,
// simple-vote and admin-vote items.
struct VoteCase {
  bool avk, autoVote;
  bool noVote, simpleVote, adminVote;
};

// GoogleTest finds this overload by argument-dependent lookup. It prints only the inputs, so a
// failure names the flag combination that caused it.
void PrintTo(const VoteCase& c, std::ostream* os) { *os << "AVK=" << c.avk << " AutoVote=" << c.autoVote; }

class VoteMarksTest : public ::testing::TestWithParam<VoteCase> {};

TEST_P(VoteMarksTest, ExactlyOneVoteItemIsChecked) {
  core::Settings s;
  s.AVK = GetParam().avk;
  s.AutoVote = GetParam().autoVote;
  // Per the table, a set AVK shows the admin item whatever AutoVote holds, and the simple item
  // shows only when AutoVote is set without AVK.
  auto marks = OptionsMenuCheckMarks(s);
  EXPECT_EQ(marks.mnuNoVote, GetParam().noVote);
  EXPECT_EQ(marks.mnuAutoVote, GetParam().simpleVote);
  EXPECT_EQ(marks.mnuAVK, GetParam().adminVote);
}

// The four cases cover every combination of the two flags, so the name generator below gives each
// case a distinct name.
INSTANTIATE_TEST_SUITE_P(
    Votes, VoteMarksTest,
    ::testing::Values(VoteCase{false, false, true, false, false}, VoteCase{false, true, false, true, false},
                      // stored AVK without AutoVote still shows admin_vote_kick
                      VoteCase{true, false, false, false, true}, VoteCase{true, true, false, false, true}),
    [](const auto& info) {
      // For example, {true, false, ...} is named "AvkNoAutoVote"; test names may hold only
      // letters, digits and underscores.
      return std::string(info.param.avk ? "Avk" : "NoAvk") + (info.param.autoVote ? "AutoVote" : "NoAutoVote");
    });

// pb, live, name and pass are inputs; markPb and markLive are the expected marks; liveAfter is the
// expected BrowseLive after the call.
struct BrowseCase {
  bool pb, live;
  const char* name;
  const char* pass;
  bool markPb, markLive, liveAfter;
};

void PrintTo(const BrowseCase& c, std::ostream* os) {
  *os << "PB=" << c.pb << " Live=" << c.live << " name='" << c.name << "' pass='" << c.pass << "'";
}

class BrowseMarksTest : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(BrowseMarksTest, RadioGroupAndCredentialRule) {
  const auto& c = GetParam();
  core::Settings s;
  s.BrowsePB = c.pb;
  s.BrowseLive = c.live;
  s.LiveName = c.name;
  s.LivePass = c.pass;
  // s is passed so it can be changed. BrowseLive stays set only when LiveName and LivePass are
  // both non-empty; otherwise the call clears it, as in case 3, where the name is empty and
  // BrowseLive ends false.
  auto marks = OptionsMenuCheckMarks(s);
  EXPECT_EQ(marks.mnuBrowsePB, c.markPb);
  EXPECT_EQ(marks.mnuBrowseLive, c.markLive);
  EXPECT_EQ(s.BrowseLive, c.liveAfter) << "the rule changes the setting itself";
  EXPECT_EQ(s.BrowsePB, c.pb) << "the local list setting is never changed";
}

// The cases hold C strings that cannot form test names, so each case is named by its index: Case0
// to Case5.
INSTANTIATE_TEST_SUITE_P(
    Browse, BrowseMarksTest,
    ::testing::Values(BrowseCase{true, false, "", "", true, false, false},
                      BrowseCase{true, true, "a@b.c", "pw", false, true, true},  // both set: online item wins
                      BrowseCase{false, true, "a@b.c", "pw", false, true, true},
                      BrowseCase{true, true, "", "pw", true, false, false},  // missing name resets BrowseLive
                      BrowseCase{false, true, "a@b.c", "", false, false, false},
                      BrowseCase{false, false, "a@b.c", "pw", false, false, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Default settings have AutoSave on and the other two off. Each handler inverts one flag, so after
// the three clicks every mark reads the opposite way.
TEST(MenuMarksTest, FileMenuShowsTheThreeToggles) {
  core::Settings s;
  auto marks = FileMenuCheckMarks(s);
  EXPECT_TRUE(marks.mnuAutoSave);
  EXPECT_FALSE(marks.mnuAutoConvert);
  EXPECT_FALSE(marks.mnuLogIDs);
  mnuAutoSaveClick(s);
  mnuAutoConvertClick(s);
  mnuLogIDsClick(s);
  marks = FileMenuCheckMarks(s);
  EXPECT_FALSE(marks.mnuAutoSave);
  EXPECT_TRUE(marks.mnuAutoConvert);
  EXPECT_TRUE(marks.mnuLogIDs);
}

TEST(MenuMarksTest, ZvacMarkFollowsSetting) {
  core::Settings s;
  EXPECT_FALSE(OptionsMenuCheckMarks(s).mnuZVAC);
  s.ZVAC = true;
  EXPECT_TRUE(OptionsMenuCheckMarks(s).mnuZVAC);
}

// The admin item also sets AutoVote, so the stored pair never reads AVK without AutoVote after a
// click. The three clicks walk through all three states in turn.
TEST(MenuMarksTest, VoteHandlersSetBothFlags) {
  core::Settings s;
  mnuAVKClick(s);
  EXPECT_TRUE(s.AVK && s.AutoVote);
  mnuAutoVoteClick(s);
  EXPECT_TRUE(!s.AVK && s.AutoVote);
  mnuNoVoteClick(s);
  EXPECT_TRUE(!s.AVK && !s.AutoVote);
}

}  // namespace
}  // namespace app
