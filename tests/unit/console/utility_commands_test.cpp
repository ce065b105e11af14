/*
 * Checks the media-key and spraylogo console commands against a fake desktop and a temporary
 * directory. Each media case sets which of two player windows exist, runs MediaCommand, and
 * compares the exact messages posted to the fake desktop and the answer written to out.cfg. The
 * spray tests fill core::G().SprayList and check which file successive ZvSpray calls copy over
 * pldecal.wad, and what is answered or logged when the copy fails. The last fixture makes each
 * target file read-only first and checks that its writer still replaces it.
 */
#include "console/utility_commands.h"

#include <filesystem>
#include <functional>

#include "console/poller.h"
#include "game/game_script.h"
#include "game/out_file.h"
#include "platform/files.h"
#include "support/program_fixture.h"

namespace console {
namespace {

using Posted = testing_support::FakeDesktop::Posted;

// Message codes as they appear in Posted records; a key press is a kDown record followed by a kUp
// record, with the key code in the third field.
constexpr std::uint32_t kDown = 0x100, kUp = 0x101, kActivate = 0x6;
// Distinct handles make a failed comparison show which window received the message.
constexpr platform::WindowHandle kWinamp = 0x51, kPlayer = 0x52;

// Expands each key into a down record and then an up record for window w, in the given order;
// Keys(kWinamp, {'B', 'X'}) gives four records: B down, B up, X down, X up.
std::vector<Posted> Keys(platform::WindowHandle w, std::initializer_list<std::uintptr_t> keys) {
  std::vector<Posted> posted;
  for (auto key : keys) {
    posted.push_back({w, kDown, key, 0});
    posted.push_back({w, kUp, key, 0});
  }
  return posted;
}

// One table row: which of the two windows exist, the exact messages expected in order, and the
// answer expected in out.cfg.
struct MediaCase {
  const char* command;
  bool winamp, player;
  std::vector<Posted> posted;
  const char* answer;  // the tagged text, or nullptr for no answer
};

class MediaTest : public testing_support::ProgramTest {
 protected:
  // Registers the pump and desktop fakes with the fixture; each case reads desktop.posted and
  // fills desktop.topWindows.
  MediaTest() { Use(pump, desktop); }
};

TEST_F(MediaTest, Table) {
  // The first row has both windows, and zvnext posts only to kWinamp, so kWinamp wins. Without
  // kWinamp, zvnext gives the no-window error and posts nothing, and so does zvvolup when kPlayer
  // is also absent. The other kPlayer rows post an activate record first, except zvvoldown, which
  // posts a plain down/up pair.
  const MediaCase cases[] = {
      {"zvnext", true, true, Keys(kWinamp, {'B', 'X'}), nullptr},
      {"zvprev", true, false, Keys(kWinamp, {'Z', 'X'}), nullptr},
      {"zvplay", true, false, Keys(kWinamp, {'X'}), nullptr},
      {"zvstop", true, false, Keys(kWinamp, {'V'}), nullptr},
      {"zvpause", true, false, Keys(kWinamp, {'C'}), nullptr},
      {"zvvolup", true, false, Keys(kWinamp, {0x26, 0x26, 0x26, 0x26, 0x26}), "[WinAMP] Increasing volume ..."},
      {"zvvoldown", true, false, Keys(kWinamp, {0x28, 0x28, 0x28, 0x28, 0x28}), "[WinAMP] Decreasing volume ..."},
      {"zvnext", false, true, {}, "ERROR: No WinAMP window !"},
      {"zvplay",
       false,
       true,
       {{kPlayer, kActivate, 1, 0}, {kPlayer, kUp, 0x20, 0}},
       "[Media Player] Pausing / Playing ..."},
      {"zvpause",
       false,
       true,
       {{kPlayer, kActivate, 1, 0}, {kPlayer, kUp, 0x20, 0}},
       "[Media Player] Pausing / Playing ..."},
      {"zvstop", false, true, {{kPlayer, kActivate, 1, 0}, {kPlayer, kUp, 0xBE, 0}}, "[Media Player] Stopping ..."},
      {"zvvolup",
       false,
       true,
       {{kPlayer, kActivate, 1, 0}, {kPlayer, kDown, 0x26, 0}, {kPlayer, kUp, 0x26, 0}},
       "[Media Player] Increasing volume ..."},
      {"zvvoldown", false, true, Keys(kPlayer, {0x28}), "[Media Player] Decreasing volume ..."},
      {"zvvolup", false, false, {}, "ERROR: No WinAMP window !"},
  };
  for (const auto& c : cases) {
    // Each row starts with no posted messages, no windows and no out.cfg, so nothing from an
    // earlier row can satisfy this one.
    desktop.posted.clear();
    desktop.topWindows.clear();
    platform::files::Delete("out.cfg");
    // The fake desktop finds windows by these exact titles.
    if (c.winamp) desktop.topWindows["Winamp v1.x"] = kWinamp;
    if (c.player) desktop.topWindows["Media Player 2"] = kPlayer;
    MediaCommand(c.command);
    EXPECT_EQ(desktop.posted, c.posted) << c.command << " winamp=" << c.winamp;
    if (c.answer) {
      // An answer is a developer-mode echo block with CRLF line ends: an empty echo, the text
      // tagged [ZV], developer 0, then a blank line.
      EXPECT_EQ(dir.Read("out.cfg"),
                std::string("developer 1\r\necho\r\necho \"[ZV] ") + c.answer + "\"\r\ndeveloper 0\r\n\r\n")
          << c.command;
    } else {
      // A row with no answer must not create out.cfg at all.
      EXPECT_FALSE(dir.Has("out.cfg")) << c.command << ": no answer and no key";
    }
  }
}

TEST_F(MediaTest, WinampStudioClassIsFoundFirst) {
  // When both titles are present, the window under the STUDIO title is taken first, so zvstop's
  // key goes to 0x61 and not to kWinamp.
  desktop.topWindows["STUDIO"] = 0x61;
  desktop.topWindows["Winamp v1.x"] = kWinamp;
  MediaCommand("zvstop");
  EXPECT_EQ(desktop.posted, Keys(0x61, {'V'}));
}

class SprayTest : public testing_support::ProgramTest {
 protected:
  // logPane is added so the failed-copy test can read the logged lines.
  SprayTest() { Use(pump, desktop, logPane); }
};

TEST_F(SprayTest, IndexMovesBeforeTheCopy) {
  // The index advances before each copy, so the first call copies the second entry and the fourth
  // call wraps back to it.
  core::G().SprayList = {"pldecal.a.wad", "pldecal.b.wad", "pldecal.c.wad"};
  // Each file holds its own name, so reading pldecal.wad shows which entry was copied.
  for (const auto& name : core::G().SprayList) dir.Write(name, name);
  std::vector<std::string> used;
  for (int i = 0; i < 4; ++i) {
    ZvSpray();
    used.push_back(dir.Read("pldecal.wad"));
  }
  // Calls one to four copy b, c, a and b.
  EXPECT_EQ(used, (std::vector<std::string>{"pldecal.b.wad", "pldecal.c.wad", "pldecal.a.wad", "pldecal.b.wad"}));
  // out.cfg holds only the last call's answer, which names pldecal.b.wad.
  EXPECT_EQ(
      dir.Read("out.cfg"),
      "developer 1\r\necho\r\necho \"[ZV] Spraylogo pldecal.b.wad will become active on mapchange/reconnect.\"\r\n"
      "developer 0\r\n\r\n");
}

TEST_F(SprayTest, OneFileIsAlwaysThatFile) {
  // With a single entry, the advancing index wraps back to it on every call; a name containing a
  // space is copied as it stands.
  core::G().SprayList = {"pldecal.my logo.wad"};
  dir.Write("pldecal.my logo.wad", "logo");
  ZvSpray();
  ZvSpray();
  EXPECT_EQ(dir.Read("pldecal.wad"), "logo");
}

// The spraylogo found at start may be gone (or pldecal.wad locked): the player is told, not misled.
TEST_F(SprayTest, FailedCopyIsAnsweredWithAnErrorLine) {
  // The index moves to pldecal.gone.wad, which was never written, so the copy fails.
  core::G().SprayList = {"pldecal.a.wad", "pldecal.gone.wad"};
  dir.Write("pldecal.wad", "old logo");
  ZvSpray();
  EXPECT_EQ(dir.Read("out.cfg"),
            "developer 1\r\necho\r\necho \"[ZV] ERROR while copying pldecal.gone.wad to pldecal.wad !\"\r\n"
            "developer 0\r\n\r\n");
  // The log pane gets the same text without the [ZV] tag.
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"ERROR while copying pldecal.gone.wad to pldecal.wad !"});
  // The failed copy leaves the previous pldecal.wad untouched.
  EXPECT_EQ(dir.Read("pldecal.wad"), "old logo");
}

TEST_F(SprayTest, NoSpraylogos) {
  // An empty SprayList gives the error answer and never creates pldecal.wad.
  ZvSpray();
  EXPECT_NE(dir.Read("out.cfg").find("[ZV] ERROR: No spraylogos to toggle to !"), std::string::npos);
  EXPECT_FALSE(dir.Has("pldecal.wad"));
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// The player (or a copy tool) may have left a target read-only; the program clears that before writing.
class ReadOnlyTargetTest : public testing_support::ProgramTest {
 protected:
  ReadOnlyTargetTest() { Use(calendar, pump, desktop, logPane); }
  // Writes the file, then removes only the owner-write permission, so a plain open for writing
  // would fail.
  void MakeReadOnly(const std::string& name, const std::string& content) {
    dir.Write(name, content);
    std::filesystem::permissions(dir.path() / name, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
  }
};

TEST_F(ReadOnlyTargetTest, EachTargetIsOverwritten) {
  struct Case {
    const char* target;
    std::function<void()> write;
    std::string expected;
  };
  // A top window with handle 0x77 is registered before the cases run, so the condump timer case
  // runs with it present.
  desktop.topWindows["Half-Life"] = 0x77;
  dir.Write("pldecal.a.wad", "logo a");
  // Console dump text that the zvcondump.txt case expects to find unchanged in the target.
  const std::string dump = "]zvcondump\r\nzvcondump\r\n";
  const std::vector<Case> cases = {
      {"pldecal.wad",
       [] {
         core::G().SprayList = {"pldecal.a.wad"};
         ZvSpray();
       },
       "logo a"},
      {"zvcondump.txt",
       [&] {
         dir.Write("condump000.txt", dump);
         // The timer picks up condump000.txt, and the case expects its bytes in zvcondump.txt.
         tmrCondumpCheckTimer();
       },
       dump},
      {"out.cfg", [] { game::WriteOutFile("echo"); }, "echo\r\n"},
      {"zv.cfg", [] { game::WriteGameScript(12); }, ""},
  };
  for (const auto& c : cases) {
    // Each target starts read-only and holding the text old before its writer runs.
    MakeReadOnly(c.target, "old");
    c.write();
    const std::string now = dir.Read(c.target);
    // The zv.cfg content is not pinned, so an empty expected string only checks that old was
    // replaced.
    if (c.expected.empty()) {
      EXPECT_NE(now, "old") << c.target;
    } else {
      EXPECT_EQ(now, c.expected) << c.target;
    }
  }
}

}  // namespace
}  // namespace console
