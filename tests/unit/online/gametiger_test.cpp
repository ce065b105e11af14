#include "online/gametiger.h"

#include "support/program_fixture.h"

namespace online {
namespace {

TEST(StripTagsTest, Markup) {
  const std::pair<const char*, const char*> cases[] = {
      {"<b>Bob</b>", "Bob"},
      {"a > b", "a > b"},
      {"x<open", "x"},
      {"<a href=\"x\">link</a> tail", "link tail"},
      {"", ""},
      {"<>", ""},
  };
  for (const auto& [text, stripped] : cases) EXPECT_EQ(StripTags(text), stripped) << text;
}

TEST(TigerRowTest, Cells) {
  const std::pair<const char*, const char*> cases[] = {
      {"<tr><td>Bob</td><td>x</td><td>Server One</td><td>y</td><td>de_dust</td><td>5</td></tr>",
       "Bob   Server One   de_dust   5"},
      // Cell 1 is cut to 15 characters; markup in capitals counts the same.
      {"<TR><TD>A very long player name</TD><TD>x</TD><TD>S&NBSP;1</TD><TD>y</TD><TD>m</TD><TD>9</TD>",
       "A very long pla   S1   m   9"},
      // Quotes go, so a row can never end the echo's quoted text early.
      {"<td>\"Q\"</td><td></td><td>s;quit</td><td></td><td>m</td><td>1</td>", "Q   s;quit   m   1"},
      // Nor does a control byte: a carriage return would start a console line of its own.
      {"<td>Bo\rb\x01</td><td>x</td><td>S\t1\x7f</td><td>y</td><td>m\x1b</td><td>1</td>", "Bob   S1   m   1"},
      // Without a cell end every cell is empty.
      {"only text", "         "},
      // A missing cell end counts as found at the start: the cell is empty, four characters go, and the
      // cells after it are empty too.
      {"a</td>b</td>c</td>xyzw12345", "a   c      "},
  };
  for (const auto& [line, row] : cases) EXPECT_EQ(TigerRow(line), row) << line;
}

TEST(TigerRowTest, FewerCellsGiveEmptyOrShortenedCells) { EXPECT_EQ(TigerRow("<td>a</td><td>b</td>"), "a         "); }

class TigerAnswerTest : public testing_support::ProgramTest {
 protected:
  TigerAnswerTest() { Use(pump); }
};

TEST_F(TigerAnswerTest, TwoBlocksTheLineAfterTheMarkerSkipped) {
  const std::string page =
      "<html>\r\n<td>not</td><td>a</td><td>row</td>\r\n<!-- gametiger results -->\r\n"
      "<tr><th>Player</th></tr>\r\n"
      "<td>Bob</td><td>x</td><td>One</td><td>y</td><td>de_dust</td><td>5</td>\r\n"
      "</table>\r\n<td>between</td>\r\n<!-- gametiger results -->\n<head line>\n"
      "<td>Bobby</td><td>x</td><td>Two</td><td>y</td><td>cs_italy</td><td>7</td>\n"
      "</TABLE>\n<td>Tail</td><td></td><td>T</td><td></td><td>m</td><td>1</td>";
  EXPECT_EQ(TigerAnswer(page),
            (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] Player   Server   Map   Count\"",
                                      "echo \"Bob   One   de_dust   5\"", "echo \"Bobby   Two   cs_italy   7\"",
                                      // "</TABLE>" in capitals does not end a block: the page's end does.
                                      "echo \"         \"", "echo \"Tail   T   m   1\"", "echo", "developer 0"}));
  EXPECT_GT(pump.processMessagesCount, 0) << "the window stays responsive while the page is scanned";
}

TEST_F(TigerAnswerTest, PageWithoutMarkerGivesTheHeaderOnly) {
  EXPECT_EQ(TigerAnswer("<html><td>Bob</td></html>\n\x01\x02\xff binary"),
            (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] Player   Server   Map   Count\"", "echo",
                                      "developer 0"}));
}

}  // namespace
}  // namespace online
