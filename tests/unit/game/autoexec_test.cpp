#include "game/autoexec.h"

#include <filesystem>
#include <optional>

#include "core/text.h"
#include "core/version.h"
#include "support/program_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing_support::ProgramTest;

class AutoexecTest : public ProgramTest {
 protected:
  AutoexecTest() { Use(process, logPane, boxes); }
};

// Where the player had no autoexec file, the exit leaves none, and no backup either.
TEST_F(AutoexecTest, NoFileNoBackup) {
  AdaptAutoexec(true);
  EXPECT_EQ(dir.Read("autoexec.cfg"), "exec zv.cfg\r\n");
  EXPECT_FALSE(dir.Has("autoexec.cfg.nozv"));
  AdaptAutoexec(true);  // a second adaptation, as a change of the F key makes
  AdaptAutoexec(false);
  EXPECT_FALSE(dir.Has("autoexec.cfg"));
  EXPECT_FALSE(dir.Has("autoexec.cfg.nozv"));
}

struct LeftCase {
  const char* label;
  std::optional<std::string> before;  // the autoexec file when the run first looks; nullopt: none
  std::optional<std::string> added;   // what the player writes into it while the program runs
  std::optional<std::string> after;   // the file after the exit; nullopt: none
  bool backupStays;
};

void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.label; }

class LeftCases : public AutoexecTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(LeftCases, WhatTheExitLeaves) {
  const LeftCase& c = GetParam();
  if (c.before) dir.Write("autoexec.cfg", *c.before);
  AdaptAutoexec(true);
  if (c.added) dir.Write("autoexec.cfg", dir.Read("autoexec.cfg") + *c.added);
  AdaptAutoexec(false);
  ASSERT_EQ(dir.Has("autoexec.cfg"), c.after.has_value());
  if (c.after) {
    EXPECT_EQ(dir.Read("autoexec.cfg"), *c.after);
  }
  EXPECT_EQ(dir.Has("autoexec.cfg.nozv"), c.backupStays);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeftCases,
    ::testing::Values(LeftCase{"NoneBefore", std::nullopt, std::nullopt, std::nullopt, false},
                      // An empty file of the player's own is his: it stays, as does its backup.
                      LeftCase{"EmptyFileBefore", "", std::nullopt, "", true},
                      LeftCase{"PlayersLines", "bind w +forward\r\n", std::nullopt, "bind w +forward\r\n", true},
                      // Lines the player wrote while the program ran are kept, with the backup.
                      LeftCase{"NoneBeforeButWrittenMeanwhile", std::nullopt, "name Bob\r\n", "name Bob\r\n", true},
                      // A file left by a run that was killed is there when this run looks: it stays, emptied.
                      LeftCase{"LeftByAKilledRun", "exec zv.cfg\r\n", std::nullopt, "", true}),
    [](const auto& info) { return std::string(info.param.label); });

// The player deleted the file while the program ran: none is made at the exit.
TEST_F(AutoexecTest, NoFileMadeWhenThePlayerDeletedItMeanwhile) {
  AdaptAutoexec(true);
  fs::remove(dir.path() / "autoexec.cfg");
  AdaptAutoexec(false);
  EXPECT_FALSE(dir.Has("autoexec.cfg"));
  EXPECT_FALSE(dir.Has("autoexec.cfg.nozv"));
}

TEST_F(AutoexecTest, EveryLineHoldingTheTextGoesAndOneIsAppended) {
  dir.Write("autoexec.cfg",
            "bind w +forward\r\nexec zv.cfg\r\n// exec zv.cfg old\nEXEC ZV.CFG\nexec zv.cfg\r\nname Bob");
  AdaptAutoexec(true);
  EXPECT_EQ(dir.Read("autoexec.cfg"), "bind w +forward\r\nEXEC ZV.CFG\r\nname Bob\r\nexec zv.cfg\r\n");
  AdaptAutoexec(true);  // a second adaptation, as a change of the F key makes
  EXPECT_EQ(dir.Read("autoexec.cfg"), "bind w +forward\r\nEXEC ZV.CFG\r\nname Bob\r\nexec zv.cfg\r\n");
  AdaptAutoexec(false);
  EXPECT_EQ(dir.Read("autoexec.cfg"), "bind w +forward\r\nEXEC ZV.CFG\r\nname Bob\r\n");
}

TEST_F(AutoexecTest, ReadOnlyFileIsMadeWritable) {
  dir.Write("autoexec.cfg", "sensitivity 3\r\n");
  fs::permissions(dir.path() / "autoexec.cfg", fs::perms::owner_read);
  AdaptAutoexec(true);
  EXPECT_EQ(dir.Read("autoexec.cfg"), "sensitivity 3\r\nexec zv.cfg\r\n");
}

TEST_F(AutoexecTest, OtherNameAndDebugLines) {
  core::G().AutoexecName = "myauto.cfg";
  core::G().OptDebug = true;
  AdaptAutoexec(true);
  EXPECT_EQ(dir.Read("myauto.cfg"), "exec zv.cfg\r\n");
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"Adapting myauto.cfg ...", "Writing new myauto.cfg."}));
}

TEST_F(AutoexecTest, FailedBackupStopsAndLeavesTheFileAlone) {
  dir.Write("autoexec.cfg", "sensitivity 3\r\n");
  fs::create_directory(dir.path() / "autoexec.cfg.nozv");  // the copy cannot replace a directory
  EXPECT_EQ(StopCode([] { AdaptAutoexec(true); }), 0);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "ERROR while creating autoexec.cfg.nozv !");
  EXPECT_EQ(dir.Read("autoexec.cfg"), "sensitivity 3\r\n");
}

TEST_F(AutoexecTest, FailedWriteStopsAndNeverLeavesTheFileHalfWritten) {
  dir.Write("autoexec.cfg", "sensitivity 3\r\n");
  fs::create_directory(dir.path() / "autoexec.cfg.zvnew");  // the new content cannot be written beside it
  EXPECT_EQ(StopCode([] { AdaptAutoexec(true); }), 0);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "ERROR while creating autoexec.cfg !");
  EXPECT_EQ(dir.Read("autoexec.cfg"), "sensitivity 3\r\n");
}

class CommandMenuTest : public ProgramTest {
 protected:
  CommandMenuTest() { Use(process, boxes); }
};

TEST_F(CommandMenuTest, BlockWithoutMedia) {
  const std::vector<std::string> expected = {
      "",
      "// -----",
      "// Added by Zandrovel. Should ONLY be visible while running ZV. Do NOT edit this file !",
      "// All modifications would be lost. Please exit ZV first and re-open this file.",
      "\"0\" \"Zandrovel " + std::string(core::ProgramVersion) + " >>\"",
      "{",
      "\"1\" \"Check Blacklist\" \"zvin\"",
      "\"2\" \"Check custom.cfg\" \"zvinc\"",
      "\"3\" \"Check Blacklist and say\" \"zvsay\"",
      "\"4\" \"Check custom.cfg and say\" \"zvsayc\"",
      "\"5\" \"Display time\" \"zvtime\"",
      "\"7\" \"Check Steam ban records\" \"zvbans\"",
      "\"8\" \"Show ban lists\" \"zvlists\"",
      "}",
      "// -----",
      "",
  };
  EXPECT_EQ(CommandMenuBlock(false, false, false), expected);
  const auto withSpray = CommandMenuBlock(true, false, false);
  ASSERT_EQ(withSpray.size(), expected.size() + 1);
  EXPECT_EQ(withSpray[11], "\"6\" \"Toggle spraylogo\" \"zvspray\"") << "the items keep the order of their numbers";
  EXPECT_EQ(withSpray[12], "\"7\" \"Check Steam ban records\" \"zvbans\"");
}

TEST_F(CommandMenuTest, MediaSubmenus) {
  auto wmp = CommandMenuBlock(false, true, true);
  const std::vector<std::string> wmpPart(wmp.begin() + 13, wmp.begin() + 20);
  EXPECT_EQ(wmpPart,
            (std::vector<std::string>{"\"9\" \"Control Media Player >>\"", "{", "\"1\" \"Play / Pause\" \"zvplay\"",
                                      "\"2\" \"Stop\" \"zvstop\"", "\"6\" \"+ Increase volume\" \"zvvolup\"",
                                      "\"7\" \"- Decrease volume\" \"zvvoldown\"", "}"}));
  auto winamp = CommandMenuBlock(true, true, false);
  EXPECT_EQ(winamp[11], "\"6\" \"Toggle spraylogo\" \"zvspray\"");
  EXPECT_EQ(winamp[14], "\"9\" \"Control WinAMP >>\"");
  EXPECT_EQ(winamp[16], "\"1\" \"|< Previous song\" \"zvprev\"");
  EXPECT_EQ(winamp[20], "\"5\" \">| Next song\" \"zvnext\"");
  EXPECT_EQ(winamp.size(), 16u + 1 + 10);
}

TEST_F(CommandMenuTest, AdaptKeepsEverythingAndRestorePutsItBack) {
  const std::string original = "\"1\" \"Buy\" \"buy\"\r\n\"2\" \"Radio\" \"radio1\"\r\n";
  dir.Write("commandmenu.txt", original);
  AdaptCommandMenu();
  const std::string adapted = dir.Read("commandmenu.txt");
  EXPECT_EQ(adapted.substr(0, original.size()), original);
  EXPECT_EQ(adapted.substr(original.size()), core::JoinTextLines(CommandMenuBlock(false, false, false)));
  EXPECT_EQ(dir.Read("commandmenu.txt.nozv"), original);
  // A block left over from a run that was killed is recognised: no second block, and the player's menu
  // stays the backup.
  AdaptCommandMenu();
  EXPECT_EQ(dir.Read("commandmenu.txt"), adapted);
  EXPECT_EQ(dir.Read("commandmenu.txt.nozv"), original);
  RestoreCommandMenu();
  EXPECT_EQ(dir.Read("commandmenu.txt"), original);
  EXPECT_TRUE(dir.Has("commandmenu.txt.nozv"));
}

TEST_F(CommandMenuTest, FailedBackupRemovesTheExecLineAndStops) {
  dir.Write("commandmenu.txt", "\"1\" \"Buy\" \"buy\"\r\n");
  dir.Write("autoexec.cfg", "exec zv.cfg\r\n");
  fs::create_directory(dir.path() / "commandmenu.txt.nozv");
  EXPECT_EQ(StopCode([] { AdaptCommandMenu(); }), 0);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "ERROR while creating commandmenu.txt.nozv !");
  EXPECT_EQ(dir.Read("autoexec.cfg"), "");
  EXPECT_EQ(dir.Read("commandmenu.txt"), "\"1\" \"Buy\" \"buy\"\r\n");
}

TEST_F(CommandMenuTest, FailedWriteRestoresSilentlyAndStops) {
  dir.Write("commandmenu.txt", "\"1\" \"Buy\" \"buy\"\r\n");
  dir.Write("autoexec.cfg", "exec zv.cfg\r\n");
  fs::create_directory(dir.path() / "commandmenu.txt.zvnew");
  EXPECT_EQ(StopCode([] { AdaptCommandMenu(); }), 0);
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_EQ(dir.Read("commandmenu.txt"), "\"1\" \"Buy\" \"buy\"\r\n");
  EXPECT_EQ(dir.Read("autoexec.cfg"), "");
}

TEST_F(CommandMenuTest, RestoreWithoutBackupDoesNothing) {
  dir.Write("commandmenu.txt", "x\r\n");
  RestoreCommandMenu();
  EXPECT_EQ(dir.Read("commandmenu.txt"), "x\r\n");
  EXPECT_TRUE(boxes.messages.empty());
}

}  // namespace
}  // namespace game
