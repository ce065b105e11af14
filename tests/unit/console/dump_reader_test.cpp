#include "console/dump_reader.h"

#include <gtest/gtest.h>

#include "console/announcement.h"
#include "console/status_table.h"

namespace console {
namespace {

const std::string kHeader = "#      name userid uniqueid frag time ping loss adr";

struct CommandCase {
  const char* label;
  std::string dump;
  std::string command;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.label; }

class LastCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(LastCommandTest, LastRecognisedLineWins) {
  EXPECT_EQ(ReadDump(GetParam().dump, "1").CurrentCommand, GetParam().command);
}

const CommandCase kCommandCases[] = {
    {"Empty", "", ""},
    {"NothingKnown", "Connected.\r\nsay hi\r\n", ""},
    {"TimeAfterCheck", "]zvin\r\nzvin\r\n]zvtime\r\nzvtime\r\n", "zvtime"},
    {"CheckWords", "zvinc\r\n", "zvinc"},
    {"ZvinAfterZvinc", "zvinc\r\nzvin\r\n", "zvin"},
    {"Zvsayc", "zvsayc\n", "zvsayc"},
    {"Zvsay", "zvsay\n", "zvsay"},
    {"Zvbans", "zvin\r\nzvbans\r\n", "zvbans"},
    {"AutomaticCheck", "zvin\r\nzvauto\r\n", "zvauto"},
    {"TableAfterAutomaticCheck", "zvauto\r\n" + kHeader + "\r\n1 users\r\n", "status"},
    {"TrimmedBeforeTest", "  \tzvin  \r\n", "zvin"},
    {"CapitalsAreNotRecognised", "]zvtime\r\nzvtime\r\n]ZVADD 123 Bob\r\nZVTIME\r\n", "zvtime"},
    {"ZvaddLineWhole", "]zvadd 123456 Bad Guy  \r\n", "]zvadd 123456 Bad Guy"},
    {"IrcHoldingZvadd", "]zvirc please zvadd him\r\n", "]zvirc please zvadd him"},
    {"TigerLine", "]zvtiger Some Name\r\n", "]zvtiger Some Name"},
    {"WordsInOrder", "zvhelp\r\nzvvoldown\r\nzvspray\r\n", "zvspray"},
    {"VolumeUp", "zvvolup\r\n", "zvvolup"},
    {"Condump", "zvcondump\r\n", "zvcondump"},
    {"StatusTable", "zvin\r\n" + kHeader + "\r\n#  1 \"A\" 1 111 0 1:00 10 0 1.2.3.4\r\n1 users\r\n", "status"},
    {"CommandAfterTable", kHeader + "\r\n\r\nzvtime\r\n", "zvtime"},
    {"Announcement", "rididodoT1:host:27\r\n", "rididodoT1:host:27"},
    {"CountfragsStopsReading", "zvin\r\ncountfrags\r\nzvtime\r\n", ""},
    {"NoLineEndAtTheEnd", "zvin\r\nzvtime", "zvtime"},
    {"BareLineFeeds", "zvtime\nzvin\n", "zvin"},
    {"NulAndBinaryBytes", std::string("\x01\x02zvtime\0\r\n\xff\xfezvin\r\nzv\0in\r\n", 24), "zvtime"},
};

INSTANTIATE_TEST_SUITE_P(Dumps, LastCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DumpReaderTest, ServerNameAndAddressFromTheTwelfthCharacter) {
  auto reading = ReadDump("hostname:  Old\r\nhostname:  My Server [FF]\r\ntcp/ip  :  10.0.0.1:27015\r\n", "1");
  EXPECT_EQ(reading.ServerName, "My Server [FF]");
  EXPECT_EQ(reading.ServerAddress, "10.0.0.1:27015");
  EXPECT_FALSE(ReadDump("zvin\r\n", "1").ServerName.has_value());
}

// Another player's chat line can hold the same words; only a line that begins with them is the server's.
TEST(DumpReaderTest, ServerNameAndAddressOnlyFromTheStartOfALine) {
  auto reading = ReadDump(
      "hostname:  Real Server\r\ntcp/ip  :  10.0.0.1:27015\r\n"
      "Eve : hostname:  Fake Server\r\n*DEAD* Eve :   tcp/ip  :  6.6.6.6:27015\r\n"
      "Eve hostname:  x\r\nxtcp/ip  :  y\r\n",
      "1");
  EXPECT_EQ(reading.ServerName, "Real Server");
  EXPECT_EQ(reading.ServerAddress, "10.0.0.1:27015");
  reading = ReadDump("Eve : hostname:  Fake Server\r\nEve : tcp/ip  :  6.6.6.6:27015\r\n", "1");
  EXPECT_FALSE(reading.ServerName.has_value());
  EXPECT_FALSE(reading.ServerAddress.has_value());
}

TEST(DumpReaderTest, SecondStatusReplyReplacesTheFirst) {
  const std::string dump = kHeader +
                           "\r\n#  1 \"Old\" 5 111 0 1:00 10 0 a\r\n#  2 \"Older\" 6 222 0 1:00 10 0 a\r\n2 users\r\n" +
                           kHeader + "\r\n# 1 \"New Player\" 9 333 0 1:00 10 0 a\r\n";
  auto reading = ReadDump(dump, "1");
  ASSERT_TRUE(reading.StatusRead);
  ASSERT_EQ(reading.Players.size(), 1u);
  EXPECT_EQ(reading.Players[0].name, "New Player");
  EXPECT_EQ(reading.Players[0].userid, "9");
  EXPECT_EQ(reading.Players[0].uniqueid, "333");
}

TEST(DumpReaderTest, EmptyLineOrOtherLineEndsTheTable) {
  auto reading = ReadDump(kHeader + "\r\n\r\n# 1 \"A\" 1 111 0\r\n", "1");
  EXPECT_TRUE(reading.StatusRead);
  EXPECT_TRUE(reading.Players.empty());
  reading = ReadDump(kHeader + "\r\n0 users\r\n", "1");
  EXPECT_TRUE(reading.Players.empty());
}

TEST(DumpReaderTest, EveryRowIsReported) {
  std::vector<std::string> seen;
  ReadDump(kHeader + "\r\n# 1 \"A\" 1 111 0\r\n# 2 \"B\" 2 222 0\r\n", "1",
           [&](const checks::PlayerEntry& entry) { seen.push_back(entry.uniqueid); });
  EXPECT_EQ(seen, (std::vector<std::string>{"111", "222"}));
}

TEST(DumpReaderTest, KillLinesBeforeCountfragsOnly) {
  const std::string dump =
      "Alpha killed Beta with deagle\r\n"
      "Alpha killed Beta\r\n"  // no " with ": no kill line
      "Gamma attacked a teammate\r\n" +
      kHeader +
      "\r\n# 1 \"A\" 1 111 0\r\n  Delta died  \r\n"  // the line ending the table is offered too
      "countfrags\r\n"
      "Omega killed Psi with awp\r\n";
  auto reading = ReadDump(dump, "46369,5");
  EXPECT_TRUE(reading.CountFrags);
  EXPECT_EQ(reading.KillLines, (std::vector<std::string>{"46369,5 Alpha killed Beta with deagle",
                                                         "46369,5 Gamma attacked a teammate", "46369,5 Delta died"}));
}

TEST(DumpReaderTest, HugeLineAndHalfRowAtTheEnd) {
  std::string dump = "zvin\r\n" + std::string(1 << 20, 'x') + "\r\n" + kHeader + "\r\n# 1 \"Half";
  auto reading = ReadDump(dump, "1");
  EXPECT_EQ(reading.CurrentCommand, "status");
  ASSERT_EQ(reading.Players.size(), 1u);
  EXPECT_EQ(reading.Players[0].name, "");
  EXPECT_EQ(reading.Players[0].userid, "");
}

struct RowCase {
  const char* row;
  const char* name;
  const char* userid;
  const char* uniqueid;
};

TEST(StatusRowTest, Fields) {
  const RowCase cases[] = {
      {"#  1 \"Player One\"   12 123456  3 10:02  45    0 1.2.3.4:27005", "Player One", "12", "123456"},
      {"# 2 \"[FF] Some  Body\" 7 987 0 1:00 10 0 a", "[FF] Some  Body", "7", "987"},
      // A quote inside the name cuts it; the rest of the row fills the other fields.
      {"# 3 \"Bad\"Guy\" 8 555 0 1:00 10 0 a", "Bad", "Guy\"", "8"},
      {"# 4 \"Short\" 9", "Short", "", ""},
      {"# 5 \"Short\" 9 42", "Short", "9", ""},
      // Without quotes the name stays empty and the row's first words become userid and uniqueid.
      {"# 6 no quotes at all", "", "#", "6"},
      {"#", "", "", ""},
  };
  for (const auto& c : cases) {
    auto entry = ParseStatusRow(c.row);
    EXPECT_EQ(entry.name, c.name) << c.row;
    EXPECT_EQ(entry.userid, c.userid) << c.row;
    EXPECT_EQ(entry.uniqueid, c.uniqueid) << c.row;
    EXPECT_FALSE(entry.reported);
  }
}

// Today's client: no address column, "hltv:0/128 delay:30" in place of the frags of a proxy, times with
// hours, slots of two digits closed up to the "#", Steam ids and placeholders.
TEST(StatusRowTest, FieldsOfTodaysRows) {
  const RowCase cases[] = {
      {"# 1 \"Player One\" 12 STEAM_0:1:12345   3 10:02   45    0", "Player One", "12", "STEAM_0:1:12345"},
      {"# 2     \"Bo\" 3 STEAM_0:0:7  -1 1:02:03   20    0", "Bo", "3", "STEAM_0:0:7"},
      {"#10 \"HLTV Proxy\" 5 HLTV hltv:0/128 delay:30 1:02:03    0    0", "HLTV Proxy", "5", "HLTV"},
      {"#11    \"Bot\" 106 BOT   0 105:00:59    0    0", "Bot", "106", "BOT"},
      {"#12 \"[FF]  Some Body \" 15 STEAM_ID_PENDING   0 00:04  999    0", "[FF]  Some Body ", "15", "STEAM_ID_PENDING"},
      {"#32 \"O'Neil; quit\" 31 STEAM_1:0:99 2 00:30 50 0", "O'Neil; quit", "31", "STEAM_1:0:99"},
      {"# 3 \"x\" 4 VALVE_ID_LAN 0 00:01 5 0", "x", "4", "VALVE_ID_LAN"},
      // A listen server's own console still shows the address.
      {"# 4 \"Host\" 1 STEAM_ID_LAN 0 00:30 0 0 loopback", "Host", "1", "STEAM_ID_LAN"},
  };
  for (const auto& c : cases) {
    auto entry = ParseStatusRow(c.row);
    EXPECT_EQ(entry.name, c.name) << c.row;
    EXPECT_EQ(entry.userid, c.userid) << c.row;
    EXPECT_EQ(entry.uniqueid, c.uniqueid) << c.row;
  }
}

TEST(DumpReaderTest, TodaysStatusReply) {
  const std::string dump =
      "]zvin\nzvin\nhostname:  Counter-Strike 1.6 Server\nversion :  48/1.1.2.7/Stdio 10211 secure  (10)\n"
      "tcp/ip  :  192.0.2.7:27015\nmap     :  de_dust2 at: 0 x, 0 y, 0 z\nplayers :  4 active (32 max)\n\n" +
      kHeader +
      "\n# 1 \"Player One\" 12 STEAM_0:1:12345   3 10:02   45    0\n"
      "# 9   \"Nine\" 9 STEAM_ID_LAN   0 00:09   12    0\n"
      "#10 \"HLTV Proxy\" 5 HLTV hltv:0/128 delay:30 1:02:03    0    0\n"
      "#11 \"Eleven\" 16 STEAM_0:0:42  21 1:00:00   80    2\n"
      "4 users\n";
  auto reading = ReadDump(dump, "1");
  EXPECT_EQ(reading.CurrentCommand, "status");
  EXPECT_EQ(reading.ServerName, "Counter-Strike 1.6 Server");
  EXPECT_EQ(reading.ServerAddress, "192.0.2.7:27015");
  ASSERT_EQ(reading.Players.size(), 4u);
  const char* const expected[][3] = {{"Player One", "12", "STEAM_0:1:12345"},
                                     {"Nine", "9", "STEAM_ID_LAN"},
                                     {"HLTV Proxy", "5", "HLTV"},
                                     {"Eleven", "16", "STEAM_0:0:42"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(reading.Players[i].name, expected[i][0]);
    EXPECT_EQ(reading.Players[i].userid, expected[i][1]);
    EXPECT_EQ(reading.Players[i].uniqueid, expected[i][2]);
  }
}

TEST(AnnouncementTest, Fields) {
  auto full = ParseAnnouncement("rididodo T-1234 : ac.example.org : 27500 ");
  EXPECT_EQ(full.ticket, "T-1234");
  EXPECT_EQ(full.host, "ac.example.org");
  EXPECT_EQ(full.port, 27500);

  auto letters = ParseAnnouncement("rididodoT1:host:abc");
  EXPECT_EQ(letters.ticket, "T1");
  EXPECT_EQ(letters.host, "host");
  EXPECT_FALSE(letters.port.has_value()) << "no capture starts";

  auto portOnly = ParseAnnouncement("rididodo5555");
  EXPECT_FALSE(portOnly.ticket.has_value());
  EXPECT_EQ(portOnly.port, 5555);

  EXPECT_FALSE(ParseAnnouncement("rididodoT:h:70000").port.has_value()) << "not a port";
  EXPECT_FALSE(ParseAnnouncement("rididodoT:h:").port.has_value());
  EXPECT_FALSE(ParseAnnouncement("rididodo").ticket.has_value());
}

}  // namespace
}  // namespace console
