/*
 * Tests the Steam Web API helpers: the key rule and where the key is looked up, splitting ids into
 * batches of at most 100, building request paths, and reading friend, ban, summary and vanity
 * answers. Ids go into batches, each batch into a path with the key, and each answer body is read
 * into values for the asked ids only. A malformed answer throws HttpError; the ban tests expect
 * "Invalid response." with status 0. The dialog tests check the key field through
 * OnlineServicesValuesOf and OnlineServicesDialogOk.
 */
#include "online/steam_web_api.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/settings.h"
#include "online/http_response.h"
#include "online/services_dialog.h"
#include "support/program_fixture.h"

namespace online {
namespace {

constexpr std::uint64_t kBob = 76561197960290419ULL;
constexpr std::uint64_t kAnn = 76561197960265729ULL;
// kStranger is never among the asked ids, so the tests use it to show that answers for other
// accounts are passed over.
constexpr std::uint64_t kStranger = 76561197999999999ULL;
// Mixes lower- and upper-case hex digits, so both cases must count as a key.
const std::string kKey = "0123456789abcdef0123456789ABCDEF";

// The SteamId is written as a JSON string. Each fields text starts with its own comma.
std::string BanEntry(std::uint64_t id, const std::string& fields) {
  return "{\"SteamId\":\"" + std::to_string(id) + "\"" + fields + "}";
}
const std::string kCleanFields =
    ",\"CommunityBanned\":false,\"VACBanned\":false,\"NumberOfVACBans\":0,\"DaysSinceLastBan\":0,"
    "\"NumberOfGameBans\":0,\"EconomyBan\":\"none\"";
// Every field differs from the default, so each one is seen to be read.
const std::string kBannedFields =
    ",\"CommunityBanned\":true,\"VACBanned\":true,\"NumberOfVACBans\":2,\"DaysSinceLastBan\":100,"
    "\"NumberOfGameBans\":1,\"EconomyBan\":\"probation\"";

// Exactly 32 hex digits. Here nothing is trimmed, so a leading space fails, as do 31 or 33 digits,
// "g" and "&".
TEST(SteamWebApiTest, KeyIs32HexadecimalDigits) {
  EXPECT_TRUE(IsSteamApiKey(kKey));
  EXPECT_FALSE(IsSteamApiKey(""));
  EXPECT_FALSE(IsSteamApiKey(kKey.substr(1)));
  EXPECT_FALSE(IsSteamApiKey(kKey + "0"));
  EXPECT_FALSE(IsSteamApiKey("0123456789abcdef0123456789abcdeg"));
  EXPECT_FALSE(IsSteamApiKey("0123456789abcdef0123456789abcd&x"));
  EXPECT_FALSE(IsSteamApiKey(" 123456789abcdef0123456789abcdef"));
}

class SteamApiKeyTest : public testing_support::ProgramTest {
 protected:
  // Unsets the variable so that a value set by one test does not reach the next.
  ~SteamApiKeyTest() override { unsetenv(SteamApiKeyVariable); }
};

// The environment value is taken if it is a key, otherwise the trimmed stored key if it is one,
// otherwise "".
TEST_F(SteamApiKeyTest, EnvironmentComesBeforeTheSettingAndOnlyAKeyCounts) {
  EXPECT_EQ(SteamApiKey(), "") << "no key anywhere";
  core::S().SteamApiKey = "  " + kKey + " ";
  EXPECT_EQ(SteamApiKey(), kKey) << "the stored key, trimmed";
  setenv(SteamApiKeyVariable, "ffffffffffffffffffffffffffffffff", 1);
  EXPECT_EQ(SteamApiKey(), "ffffffffffffffffffffffffffffffff");
  setenv(SteamApiKeyVariable, "x&steamids=1", 1);
  EXPECT_EQ(SteamApiKey(), kKey) << "an environment value that is no key is passed over";
  core::S().SteamApiKey = "not a key";
  EXPECT_EQ(SteamApiKey(), "") << "nor is a stored value that is no key sent";
}

// 150 ids go into 100 and then 50, in order. No ids give no batches, and exactly 100 give one.
TEST(SteamWebApiTest, A150AccountsGoInTwoRequestsOfAtMost100) {
  std::vector<std::uint64_t> ids;
  for (std::uint64_t i = 0; i < 150; ++i) ids.push_back(76561197960265728ULL + i);
  const auto batches = SteamIdBatches(ids);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0], std::vector<std::uint64_t>(ids.begin(), ids.begin() + 100));
  EXPECT_EQ(batches[1], std::vector<std::uint64_t>(ids.begin() + 100, ids.end()));
  EXPECT_TRUE(SteamIdBatches({}).empty());
  EXPECT_EQ(SteamIdBatches(std::vector<std::uint64_t>(ids.begin(), ids.begin() + 100)).size(), 1u);
}

TEST(SteamWebApiTest, RequestPathsNameTheKeyAndThe64BitIds) {
  // Ids keep their order and are joined by a comma encoded as %2C. The friend list takes a single
  // steamid plus relationship=friend.
  EXPECT_EQ(PlayerBansPath(kKey, {kBob, kAnn}),
            "/ISteamUser/GetPlayerBans/v1/?key=" + kKey + "&steamids=76561197960290419%2C76561197960265729");
  EXPECT_EQ(PlayerSummariesPath(kKey, {kBob}),
            "/ISteamUser/GetPlayerSummaries/v2/?key=" + kKey + "&steamids=76561197960290419");
  EXPECT_EQ(FriendListPath(kKey, kBob),
            "/ISteamUser/GetFriendList/v1/?key=" + kKey + "&steamid=76561197960290419&relationship=friend");
}

struct FriendListCase {
  const char* label;
  std::string body;
  // Also empty for the valid "Empty" case; invalid tells the two apart.
  std::vector<std::uint64_t> friends;  // empty with invalid: raised as invalid
  bool invalid = false;
};

// gtest prints the label instead of the struct's bytes when a case fails.
void PrintTo(const FriendListCase& c, std::ostream* os) { *os << c.label; }

class FriendListCases : public ::testing::TestWithParam<FriendListCase> {};

TEST_P(FriendListCases, FriendsAreReadOnceEachInOrderOrTheAnswerIsInvalid) {
  const FriendListCase& c = GetParam();
  if (c.invalid) {
    EXPECT_THROW(ReadFriendList(c.body), HttpError);
  } else {
    EXPECT_EQ(ReadFriendList(c.body), c.friends);
  }
}

// A duplicate keeps only its first place. Entries whose steamid is not a decimal string within 64
// bits are skipped: JSON numbers, empty, negative, exponent or overlong text, and entries with no
// steamid at all. Non-JSON, a missing friendslist, wrong types and cut text throw instead.
INSTANTIATE_TEST_SUITE_P(
    Table, FriendListCases,
    ::testing::Values(
        FriendListCase{"Documented",
                       "{\"friendslist\":{\"friends\":[{\"steamid\":\"76561197960290419\",\"relationship\":"
                       "\"friend\",\"friend_since\":1300000000},{\"steamid\":\"76561197960265729\","
                       "\"relationship\":\"friend\",\"friend_since\":0}]}}",
                       {kBob, kAnn}},
        FriendListCase{"Empty", "{\"friendslist\":{\"friends\":[]}}", {}},
        FriendListCase{"DuplicatesOnce",
                       "{\"friendslist\":{\"friends\":[{\"steamid\":\"76561197960265729\"},{\"steamid\":"
                       "\"76561197960290419\"},{\"steamid\":\"76561197960265729\"}]}}",
                       {kAnn, kBob}},
        FriendListCase{"NoNumbersPassedOver",
                       "{\"friendslist\":{\"friends\":[{\"steamid\":\"abc\"},{\"steamid\":\"-5\"},"
                       "{\"steamid\":\"1e9\"},{\"steamid\":76561197960265729},{\"steamid\":\"\"},"
                       "{\"steamid\":\"99999999999999999999999\"},{},{\"steamid\":\"76561197960290419\"}]}}",
                       {kBob}},
        FriendListCase{"NoJson", "<html>Forbidden</html>", {}, true},
        FriendListCase{"NoFriendsList", "{\"friends\":[]}", {}, true},
        FriendListCase{"FriendsNotAnArray", "{\"friendslist\":{\"friends\":{}}}", {}, true},
        FriendListCase{"EntryNotAnObject", "{\"friendslist\":{\"friends\":[\"76561197960290419\"]}}", {}, true},
        FriendListCase{"Cut", "{\"friendslist\":{\"friends\":[{\"steamid\":\"7656", {}, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Ten thousand entries are all kept, in answer order.
TEST(SteamWebApiTest, TenThousandFriendsAreRead) {
  std::string body = "{\"friendslist\":{\"friends\":[";
  for (std::uint64_t i = 0; i < 10000; ++i)
    body += (i ? "," : "") + std::string("{\"steamid\":\"") + std::to_string(kAnn + i) + "\",\"friend_since\":1}";
  const auto friends = ReadFriendList(body + "]}}");
  ASSERT_EQ(friends.size(), 10000u);
  EXPECT_EQ(friends.front(), kAnn);
  EXPECT_EQ(friends.back(), kAnn + 9999);
}

TEST(SteamWebApiTest, DocumentedBanAnswerIsRead) {
  const std::string body = "{\"players\":[" + BanEntry(kBob, kBannedFields) + "," + BanEntry(kAnn, kCleanFields) + "]}";
  const auto records = ReadPlayerBans(body, {kBob, kAnn});
  ASSERT_EQ(records.size(), 2u);
  // at() throws if the record for that id is missing, so this also checks that the record is keyed
  // by the asked id.
  const SteamBanRecord& bob = records.at(kBob);
  EXPECT_TRUE(bob.communityBanned);
  EXPECT_TRUE(bob.vacBanned);
  EXPECT_EQ(bob.vacBans, 2u);
  EXPECT_EQ(bob.daysSinceLastBan, 100u);
  EXPECT_EQ(bob.gameBans, 1u);
  EXPECT_EQ(bob.economyBan, "probation");
  EXPECT_EQ(records.at(kAnn), SteamBanRecord{});
}

struct AnswerCase {
  const char* label;
  std::string body;
  bool valid;
  std::size_t records;  // records read from a valid answer
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.label; }

class BanAnswerCases : public ::testing::TestWithParam<AnswerCase> {};

// Invalid answers must throw HttpError with "Invalid response." and status 0. Valid ones give one
// record per asked id that the answer holds.
TEST_P(BanAnswerCases, AnswerIsReadOrInvalid) {
  const AnswerCase& c = GetParam();
  if (!c.valid) {
    try {
      ReadPlayerBans(c.body, {kBob, kAnn});
      ADD_FAILURE() << "no failure";
    } catch (const HttpError& error) {
      EXPECT_STREQ(error.what(), "Invalid response.");
      EXPECT_EQ(error.status(), 0);
    }
    return;
  }
  EXPECT_EQ(ReadPlayerBans(c.body, {kBob, kAnn}).size(), c.records);
}

// Erases ",\"Field\"" and its value up to the next comma. Example: Without("VACBanned") takes out
// ",\"VACBanned\":true". EconomyBan is last and has no comma after it, so the rest of the text
// goes.
std::string Without(const std::string& field) {
  std::string fields = kBannedFields;
  const auto at = fields.find(",\"" + field + "\"");
  const auto end = fields.find(',', at + 1);
  fields.erase(at, end == std::string::npos ? std::string::npos : end - at);
  return "{\"players\":[" + BanEntry(kBob, fields) + "]}";
}

// Appends a second, wrongly typed copy of a field after the valid one; the table expects such
// answers to be refused.
std::string With(const std::string& field, const std::string& value) {
  return "{\"players\":[" + BanEntry(kBob, kBannedFields + ",\"" + field + "\":" + value) + "]}";
}

// A SteamId string that is no number is passed over, but a SteamId given as a JSON number makes
// the whole answer invalid. Each asked entry needs all six fields, with booleans for flags,
// non-negative integers for counts and a string for EconomyBan. Broken fields of an unasked id are
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, BanAnswerCases,
    ::testing::Values(
        AnswerCase{"EmptyList", "{\"players\":[]}", true, 0},
        AnswerCase{"UnknownFieldsIgnored",
                   "{\"extra\":{\"a\":[1,2]},\"players\":[" + BanEntry(kBob, kCleanFields + ",\"New\":[null]") + "]}",
                   true, 1},
        AnswerCase{"UnaskedIdIgnored", "{\"players\":[" + BanEntry(kStranger, kCleanFields) + "]}", true, 0},
        AnswerCase{"UnaskedIdWithBrokenFieldsIgnored",
                   "{\"players\":[" + BanEntry(kStranger, ",\"VACBanned\":7") + "]}", true, 0},
        AnswerCase{"IdThatIsNoNumberIgnored", "{\"players\":[{\"SteamId\":\"7656x\"}]}", true, 0},
        AnswerCase{"AskedAccountMissingFromTheAnswer", "{\"players\":[" + BanEntry(kAnn, kCleanFields) + "]}", true, 1},
        AnswerCase{"WhitespaceAround", " \r\n{ \"players\" : [ ] }\n", true, 0},
        AnswerCase{"NoJson", "<html>Forbidden</html>", false, 0}, AnswerCase{"Empty", "", false, 0},
        AnswerCase{"CutShort", "{\"players\":[" + BanEntry(kBob, kCleanFields).substr(0, 40), false, 0},
        AnswerCase{"TrailingGarbage", "{\"players\":[]} x", false, 0}, AnswerCase{"TopLevelArray", "[]", false, 0},
        AnswerCase{"PlayersMissing", "{\"response\":{}}", false, 0},
        AnswerCase{"PlayersNotAnArray", "{\"players\":{}}", false, 0},
        AnswerCase{"EntryNotAnObject", "{\"players\":[1]}", false, 0},
        AnswerCase{"SteamIdMissing", "{\"players\":[{\"VACBanned\":false}]}", false, 0},
        AnswerCase{"SteamIdANumber", "{\"players\":[{\"SteamId\":76561197960290419}]}", false, 0},
        AnswerCase{"CommunityBannedMissing", Without("CommunityBanned"), false, 0},
        AnswerCase{"VACBannedMissing", Without("VACBanned"), false, 0},
        AnswerCase{"NumberOfVACBansMissing", Without("NumberOfVACBans"), false, 0},
        AnswerCase{"DaysSinceLastBanMissing", Without("DaysSinceLastBan"), false, 0},
        AnswerCase{"NumberOfGameBansMissing", Without("NumberOfGameBans"), false, 0},
        AnswerCase{"EconomyBanMissing", Without("EconomyBan"), false, 0},
        AnswerCase{"FlagAsText", With("VACBanned", "\"true\""), false, 0},
        AnswerCase{"FlagAsNumber", With("CommunityBanned", "1"), false, 0},
        AnswerCase{"CountAsText", With("NumberOfVACBans", "\"2\""), false, 0},
        AnswerCase{"NegativeCount", With("NumberOfGameBans", "-1"), false, 0},
        AnswerCase{"FractionalCount", With("DaysSinceLastBan", "1.5"), false, 0},
        AnswerCase{"NullCount", With("NumberOfVACBans", "null"), false, 0},
        AnswerCase{"EconomyAsNumber", With("EconomyBan", "0"), false, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SteamWebApiTest, SummariesGiveTheCreationTimeOrAPrivateProfile) {
  const std::string body =
      "{\"response\":{\"players\":[{\"steamid\":\"76561197960290419\",\"timecreated\":1234567890,"
      "\"personaname\":\"Bob\"},{\"steamid\":\"76561197960265729\",\"communityvisibilitystate\":1},"
      "{\"steamid\":\"76561197999999999\",\"timecreated\":\"broken\"}]}}";
  // Only asked ids are kept, so kStranger's broken timecreated does no harm. An asked id without
  // timecreated maps to nullopt.
  const auto created = ReadPlayerSummaries(body, {kBob, kAnn});
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created.at(kBob), std::optional<std::uint64_t>(1234567890));
  EXPECT_EQ(created.at(kAnn), std::nullopt);
}

TEST(SteamWebApiTest, BrokenSummariesAreInvalid) {
  // Refused answers: no response object, response not an object, no players, an entry without
  // steamid, timecreated as a string or negative, and cut text.
  for (const std::string body :
       {"{\"players\":[]}", "{\"response\":[]}", "{\"response\":{}}", "{\"response\":{\"players\":[{}]}}",
        "{\"response\":{\"players\":[{\"steamid\":\"76561197960290419\",\"timecreated\":\"1234567890\"}]}}",
        "{\"response\":{\"players\":[{\"steamid\":\"76561197960290419\",\"timecreated\":-5}]}}", "{\"response\":"}) {
    EXPECT_THROW(ReadPlayerSummaries(body, {kBob}), HttpError) << body;
  }
}

// A profile's custom name: the documented answer of a match and of none; the name goes escaped.
TEST(SteamWebApiTest, VanityNameIsResolvedOrUnknown) {
  // The vanity name is encoded like a query value, so "&", "=" and space cannot add parameters.
  EXPECT_EQ(ResolveVanityPath(kKey, "bob&key=x y"),
            "/ISteamUser/ResolveVanityURL/v1/?key=" + kKey + "&vanityurl=bob%26key%3Dx%20y");
  EXPECT_EQ(ReadResolvedVanity("{\"response\":{\"steamid\":\"76561197960290419\",\"success\":1}}"),
            std::optional<std::uint64_t>(kBob));
  // Any success value other than 1 means no match, not an error.
  EXPECT_EQ(ReadResolvedVanity("{\"response\":{\"success\":42,\"message\":\"No match\"}}"), std::nullopt);
  // success must be a number. With success 1, steamid must be a non-empty decimal string.
  for (const std::string body :
       {"", "[]", "{}", "{\"response\":[]}", "{\"response\":{}}", "{\"response\":{\"success\":\"1\"}}",
        "{\"response\":{\"success\":1}}", "{\"response\":{\"success\":1,\"steamid\":76561197960290419}}",
        "{\"response\":{\"success\":1,\"steamid\":\"\"}}", "{\"response\":{\"success\":1,\"steamid\":\"7656x\"}}",
        "{\"response\":{\"success\":1,\"steamid\":\"-1\"}}"}) {
    EXPECT_THROW(ReadResolvedVanity(body), HttpError) << body;
  }
}

// The dialog's third field: empty or a key; a refused key keeps the dialog open and every setting as it was.
class SteamKeyDialogTest : public testing_support::ProgramTest {
 protected:
  SteamKeyDialogTest() { Use(boxes); }
};

TEST_F(SteamKeyDialogTest, KeyIsCheckedTrimmedAndStored) {
  // OnlineServicesValuesOf fills the dialog from the settings. OnlineServicesDialogOk checks the
  // values, stores them and returns true on accept. The key is trimmed of spaces and tabs.
  platform::OnlineServicesValues values = OnlineServicesValuesOf(core::S());
  values.steamApiKey = " " + kKey + "\t";
  EXPECT_TRUE(OnlineServicesDialogOk(values, core::S()));
  EXPECT_EQ(core::S().SteamApiKey, kKey);
  EXPECT_TRUE(boxes.messages.empty());

  values = OnlineServicesValuesOf(core::S());
  EXPECT_EQ(values.steamApiKey, kKey) << "the dialog shows the stored key (masked)";
  values.steamApiKey = "";
  // An empty field is accepted and clears the stored key.
  EXPECT_TRUE(OnlineServicesDialogOk(values, core::S()));
  EXPECT_EQ(core::S().SteamApiKey, "") << "an empty field removes the key";
}

TEST_F(SteamKeyDialogTest, OtherTextIsRefusedWithoutRepeatingIt) {
  core::S().SteamApiKey = kKey;
  for (const std::string typed : {"1234", "0123456789abcdef0123456789abcdez", "my key"}) {
    platform::OnlineServicesValues values = OnlineServicesValuesOf(core::S());
    values.steamApiKey = typed;
    values.onlineSearchUrl = "https://search.example.org";
    boxes.messages.clear();
    // Refused: false is returned, one message appears, and it does not repeat the typed text.
    EXPECT_FALSE(OnlineServicesDialogOk(values, core::S())) << typed;
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text,
              "ERROR: A Steam Web API key has 32 hexadecimal digits ! Please enter it as shown on the Steam Web API "
              "key page or leave it empty.");
    EXPECT_EQ(core::S().SteamApiKey, kKey);
    // The whole OK is refused, so the search address typed in the same round is not stored either.
    EXPECT_EQ(core::S().OnlineSearchURL, "") << "nothing is stored";
  }
}

}  // namespace
}  // namespace online
