#include "game/out_file.h"

#include "support/program_fixture.h"

namespace game {
namespace {

class OutFileTest : public testing_support::ProgramTest {
 protected:
  void GameInFront() {
    host.topWindows["Half-Life"] = 0x77;
    host.foreground = 0x77;
  }
};

TEST_F(OutFileTest, EmptyAnswerIsOnlyALineEnd) {
  SendAnswer({});
  EXPECT_EQ(dir.Read("out.cfg"), "\r\n");
}

TEST_F(OutFileTest, LinesThenOneEmptyLine) {
  SendAnswer({"developer 1", "developer 0"});
  EXPECT_EQ(dir.Read("out.cfg"), "developer 1\r\ndeveloper 0\r\n\r\n");
}

TEST_F(OutFileTest, TaggedLine) { EXPECT_EQ(Tagged("ANTICHEAT INACTIVE !"), "echo \"[ZV] ANTICHEAT INACTIVE !\""); }

TEST_F(OutFileTest, KeyMapping) {
  const std::pair<int, std::uint8_t> cases[] = {{3, 0x72}, {1, 0x70},  {11, 0x7A}, {12, 0x7B},
                                                {0, 0x7B}, {13, 0x7B}, {-4, 0x7B}};
  for (auto [fkey, code] : cases) EXPECT_EQ(TriggerKeyCode(fkey), code) << fkey;
}

TEST_F(OutFileTest, KeyPressedOnlyWhenTheGameIsInFront) {
  core::S().FKey = 3;
  SendAnswer({"echo"});
  EXPECT_TRUE(host.keys.empty()) << "no game window";
  host.topWindows["Half-Life"] = 0x77;
  host.foreground = 0x99;
  SendAnswer({"echo"});
  EXPECT_TRUE(host.keys.empty()) << "another window in front";
  EXPECT_EQ(dir.Read("out.cfg"), "echo\r\n\r\n") << "the answer waits for the player's own key press";
  GameInFront();
  const std::uint32_t before = host.tick;
  SendAnswer({"echo"});
  EXPECT_EQ(host.keys, std::vector<std::uint8_t>{0x72});
  EXPECT_GT(host.tick - before, 250u) << "the key follows a 250 ms wait";
}

TEST_F(OutFileTest, UnwritableFileIsLoggedAndTheKeyStillPressed) {
  GameInFront();
  std::filesystem::create_directory(dir.path() / "out.cfg");
  SendAnswer({"echo"});
  EXPECT_EQ(host.log, std::vector<std::string>{"ERROR while writing out.cfg !"});
  EXPECT_EQ(host.keys.size(), 1u);
}

TEST_F(OutFileTest, GameWithHigherRightsIsReportedOncePerGameWindow) {
  GameInFront();
  host.higherRights.insert(0x77);
  SendAnswer({"echo"});
  SendAnswer({"echo"});
  EXPECT_EQ(host.log, std::vector<std::string>{HigherRightsLine});
  EXPECT_EQ(host.rightsQueries, std::vector<platform::WindowHandle>{0x77}) << "compared once";
  EXPECT_EQ(host.keys.size(), 2u) << "the key is still tried";

  // The game is started again, now the same way as the program.
  host.log.clear();
  host.topWindows["Half-Life"] = 0x78;
  host.foreground = 0x78;
  SendAnswer({"echo"});
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(host.rightsQueries, (std::vector<platform::WindowHandle>{0x77, 0x78}));
}

TEST_F(OutFileTest, RefusedKeyIsLogged) {
  GameInFront();
  host.inputWorks = false;
  SendAnswer({"echo"});
  EXPECT_EQ(host.log, std::vector<std::string>{KeyFailedLine});
  host.inputWorks = true;
  host.log.clear();
  SendAnswer({"echo"});
  EXPECT_TRUE(host.log.empty());
}

TEST_F(OutFileTest, TodaysClientGetsTheKeyOnlyWhenItsWindowIsInFront) {
  core::S().FKey = 3;
  const platform::TopWindow steam{10, "SDL_app", "steam.exe"}, game{20, "SDL_app", "hl.exe"};
  host.windowList = {steam, game};
  host.foreground = 10;
  SendAnswer({"echo"});
  EXPECT_TRUE(host.keys.empty()) << "Steam's own SDL window in front";
  host.windowList = {steam};
  SendAnswer({"echo"});
  EXPECT_TRUE(host.keys.empty()) << "Steam without the game";
  host.windowList = {steam, game};
  host.foreground = 20;
  SendAnswer({"echo"});
  EXPECT_EQ(host.keys, std::vector<std::uint8_t>{0x72});
}

TEST_F(OutFileTest, GameThatLeavesTheFrontDuringTheWaitGetsNoKey) {
  host.windowList = {{20, "SDL_app", "hl.exe"}};
  host.foreground = 20;
  // The player switches to another program while the key waits its 250 ms.
  host.onProcessMessages = [&] { host.foreground = 5; };
  SendAnswer({"echo"});
  EXPECT_TRUE(host.keys.empty());
  // The game is closed during the wait.
  host.foreground = 20;
  host.onProcessMessages = [&] { host.windowList.clear(); };
  SendAnswer({"echo"});
  EXPECT_TRUE(host.keys.empty());
}

TEST_F(OutFileTest, DebugLines) {
  core::G().OptDebug = true;
  WriteOutFile("echo");
  EXPECT_EQ(host.log, (std::vector<std::string>{"Creating out.cfg ...", "Outfile created successfully."}));
}

}  // namespace
}  // namespace game
