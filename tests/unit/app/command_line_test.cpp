/*
 * Tests the command-line helpers. ReadOptions fills a core::Options from the argument list.
 * MakeArgLine joins arguments back into one line that a started process can split again.
 * HasCloseOption looks for the close switch, and DirectoryOf and FileNameOf split a path. The
 * ReadOptions cases are a table: each case gives its arguments and a check that looks only at the
 * fields that case is about, so one parameterised test covers them all.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/text.h"

namespace app {
namespace {

// One table row: the label names the generated test, args is the list handed to ReadOptions, and
// check runs the assertions on the filled Options.
struct OptionCase {
  const char* label;
  std::vector<std::string> args;
  std::function<void(const core::Options&)> check;
};

// Without this overload, gtest would print a failing parameter as raw bytes, since the
// std::function member cannot be shown; the label alone identifies the case.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.label; }

class ReadOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ReadOptionsTest, SetsTheGlobals) {
  core::Options g;
  // ModDir is preset so that each case can tell whether a -dir argument changed it; the cases
  // expect this value back whenever no usable -dir is given.
  g.ModDir = "C:\\Prog\\";
  ReadOptions(GetParam().args, g);
  GetParam().check(g);
}

// What the rows establish: a -dir value always gains one backslash, even one that already ends in
// a backslash; a switch given as the last argument, with no value after it, is ignored; the
// argument after -dir is taken as the value even when it looks like a switch; switches start with
// - or / in any case; and a later -dir replaces an earlier one.
const OptionCase kOptionCases[] = {
    {"NoArguments",
     {},
     [](const core::Options& g) {
       EXPECT_EQ(g.ModDir, "C:\\Prog\\");
       EXPECT_EQ(g.AutoexecName, "autoexec.cfg");
       EXPECT_EQ(g.LineSpeed, 950);
       EXPECT_FALSE(g.OptDebug || g.OptWinamp || g.OptCmdMenu || g.OptNoIrc || g.OptNoWinamp || g.OptHigh ||
                    g.OptLag1 || g.OptLag2 || g.OptLag3 || g.OptCwait);
     }},
    {"DirInCapitals",
     {"-DIR", "C:\\Games\\HL\\cstrike"},
     [](const core::Options& g) { EXPECT_EQ(g.ModDir, "C:\\Games\\HL\\cstrike\\"); }},
    {"DirWithSlash", {"/dir", "D:\\hl\\tfc"}, [](const core::Options& g) { EXPECT_EQ(g.ModDir, "D:\\hl\\tfc\\"); }},
    {"DirEndingInBackslashGetsTwo",
     {"-dir", "C:\\HL\\cstrike\\"},
     [](const core::Options& g) { EXPECT_EQ(g.ModDir, "C:\\HL\\cstrike\\\\"); }},
    {"DirAsLastArgumentIsIgnored",
     {"-debug", "-dir"},
     [](const core::Options& g) {
       EXPECT_EQ(g.ModDir, "C:\\Prog\\");
       EXPECT_TRUE(g.OptDebug);
     }},
    {"DirValueIsNotReadAsOption",
     {"-dir", "-debug"},
     [](const core::Options& g) {
       EXPECT_EQ(g.ModDir, "-debug\\");
       EXPECT_FALSE(g.OptDebug);
     }},
    {"AutonameTakesFileName",
     {"-autoname", "myauto.cfg"},
     [](const core::Options& g) { EXPECT_EQ(g.AutoexecName, "myauto.cfg"); }},
    {"AutonameAsLastArgumentIsIgnored",
     {"/AutoName"},
     [](const core::Options& g) { EXPECT_EQ(g.AutoexecName, "autoexec.cfg"); }},
    {"LowrateSlash", {"/lowrate"}, [](const core::Options& g) { EXPECT_EQ(g.LineSpeed, 400); }},
    {"EveryFlagMixedCase",
     {"-Debug", "/WINAMP", "-cmdMenu", "/noirc", "-NoWinamp", "-high", "/LAG1", "-lag2", "-lag3", "/CWait"},
     [](const core::Options& g) {
       EXPECT_TRUE(g.OptDebug && g.OptWinamp && g.OptCmdMenu && g.OptNoIrc && g.OptNoWinamp && g.OptHigh && g.OptLag1 &&
                   g.OptLag2 && g.OptLag3 && g.OptCwait);
       EXPECT_EQ(g.LineSpeed, 950);
     }},
    {"UnknownArgumentsIgnored",
     {"cstrike", "--debug", "-", "debug", "-lag4"},
     [](const core::Options& g) {
       EXPECT_FALSE(g.OptDebug);
       EXPECT_EQ(g.ModDir, "C:\\Prog\\");
     }},
    {"LaterDirWins", {"-dir", "A", "-dir", "B"}, [](const core::Options& g) { EXPECT_EQ(g.ModDir, "B\\"); }},
};

// The name generator returns the label, so each instantiated test is named after its row, for
// example Options/ReadOptionsTest.SetsTheGlobals/LaterDirWins.
INSTANTIATE_TEST_SUITE_P(Options, ReadOptionsTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ArgLineTest, EachArgumentPrecededByOneBlank) {
  EXPECT_EQ(MakeArgLine({}), "");
  // Each argument gets exactly one leading blank, so an empty list gives an empty line and a
  // non-empty one always starts with a blank.
  EXPECT_EQ(MakeArgLine({"-dir", "C:\\HL\\cstrike", "extra"}), " -dir C:\\HL\\cstrike extra");
}

TEST(ArgLineTest, ArgumentsWithBlanksAreQuotedSoTheNextProcessReadsThemBack) {
  EXPECT_EQ(MakeArgLine({"-dir", "C:\\Program Files\\HL\\cstrike"}), " -dir \"C:\\Program Files\\HL\\cstrike\"");
  // A trailing backslash before the closing quote is doubled, or it would escape the quote.
  EXPECT_EQ(MakeArgLine({"C:\\My Games\\"}), " \"C:\\My Games\\\\\"");
  // An embedded quote is escaped with a backslash, and the argument is wrapped in quotes because
  // it contains a blank.
  EXPECT_EQ(MakeArgLine({"say \"hi\""}), " \"say \\\"hi\\\"\"");
  // An empty argument becomes a pair of quotes, so the next process still sees it as one argument.
  EXPECT_EQ(MakeArgLine({""}), " \"\"");
}

TEST(CloseOptionTest, RecognisedInAnyCaseAndPosition) {
  EXPECT_TRUE(HasCloseOption({"-debug", "/CLOSE"}));
  EXPECT_TRUE(HasCloseOption({"-Close"}));
  // Only a - or / prefix followed by exactly the word counts: a bare word or a longer word such as
  // -closed does not.
  EXPECT_FALSE(HasCloseOption({"close", "-closed"}));
}

TEST(PathTest, DirectoryAndFileName) {
  EXPECT_EQ(core::DirectoryOf("C:\\HL\\cstrike\\Zandrovel.exe"), "C:\\HL\\cstrike\\");
  EXPECT_EQ(core::FileNameOf("C:\\HL\\cstrike\\ZVUPDATE.EXE"), "ZVUPDATE.EXE");
  // A bare file name has no directory part, so DirectoryOf returns an empty string rather than a
  // dot or a separator.
  EXPECT_EQ(core::DirectoryOf("Zandrovel.exe"), "");
}

}  // namespace
}  // namespace app
