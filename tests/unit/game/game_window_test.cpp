// Which window is the game's: the old client's own class, or the Steam client's classes only when hl.exe
// made them; the one in front among several; the -debug line once per game window.
#include "game/game_window.h"

#include "support/program_fixture.h"

namespace game {
namespace {

using platform::TopWindow;

// Class "Half-Life" is the old client whatever the executable; "SDL_app" and "Valve001" count only
// when the executable is exactly hl.exe, compared without case, while the class name is compared
// with case; a zero handle is never a game.
TEST(GameWindowKind, ClassAndExecutableDecide) {
  struct Case {
    TopWindow window;
    std::optional<ClientKind> kind;
  } cases[] = {
      {{1, "Half-Life", ""}, ClientKind::Classic},
      {{1, "Half-Life", "whatever.exe"}, ClientKind::Classic},
      {{1, "SDL_app", "hl.exe"}, ClientKind::SteamSdl},
      {{1, "SDL_app", "HL.EXE"}, ClientKind::SteamSdl},
      {{1, "SDL_app", "Hl.Exe"}, ClientKind::SteamSdl},
      {{1, "Valve001", "hl.exe"}, ClientKind::SteamValve001},
      {{1, "SDL_app", "steamwebhelper.exe"}, std::nullopt},  // Steam's own window
      {{1, "SDL_app", "steam.exe"}, std::nullopt},
      {{1, "SDL_app", ""}, std::nullopt},  // a process that could not be asked
      {{1, "SDL_app", "hl.exe.bak"}, std::nullopt},
      {{1, "SDL_app", "xhl.exe"}, std::nullopt},
      {{1, "Valve001", "hl2.exe"}, std::nullopt},
      {{1, "sdl_app", "hl.exe"}, std::nullopt},  // SDL registers the class with this spelling only
      {{1, "Notepad", "hl.exe"}, std::nullopt},
      {{0, "Half-Life", ""}, std::nullopt},
  };
  // Class and executable are printed on failure to name the case.
  for (const Case& c : cases)
    EXPECT_EQ(ClientKindOf(c.window), c.kind) << c.window.className << " / " << c.window.exeName;
}

// A game window that is in the foreground is chosen with inFront true; otherwise the first game
// window in the list is chosen with inFront false. Steam's window 10 is no game, so foreground 10,
// 0 or the unknown 99 all fall back to 20.
TEST(GameWindowChoice, TheOneInFrontWinsOtherwiseTheFrontmost) {
  const std::vector<TopWindow> windows = {
      {10, "SDL_app", "steam.exe"},  // Steam's window, frontmost
      {20, "SDL_app", "hl.exe"},
      {30, "Half-Life", ""},
  };
  struct Case {
    platform::WindowHandle foreground;
    platform::WindowHandle chosen;
    bool inFront;
  } cases[] = {
      {30, 30, true}, {20, 20, true}, {10, 20, false}, {0, 20, false}, {99, 20, false},
  };
  for (const Case& c : cases) {
    const auto game = ChooseGameWindow(windows, c.foreground);
    ASSERT_TRUE(game) << c.foreground;
    EXPECT_EQ(game->handle, c.chosen) << c.foreground;
    EXPECT_EQ(game->inFront, c.inFront) << c.foreground;
  }
  // Nothing is chosen when no window is a game, whatever is in front, nor from an empty list.
  EXPECT_FALSE(ChooseGameWindow({{10, "SDL_app", "steam.exe"}}, 10)) << "Steam alone is no game";
  EXPECT_FALSE(ChooseGameWindow({}, 0));
  // The chosen window also carries its kind.
  EXPECT_EQ(ChooseGameWindow({{20, "SDL_app", "hl.exe"}}, 20)->kind, ClientKind::SteamSdl);
}

class FindGameWindowTest : public testing_support::ProgramTest {
 protected:
  FindGameWindowTest() { Use(desktop, logPane); }
};

// With debug on, finding the same game window again logs nothing more; each new handle, as when
// the game is restarted as another client, logs one line naming the kind and class, plus the
// executable for the Steam kinds.
TEST_F(FindGameWindowTest, DebugLogsTheKindOncePerGameWindow) {
  core::G().OptDebug = true;
  desktop.windowList = {{10, "SDL_app", "steam.exe"}, {20, "SDL_app", "hl.exe"}};
  desktop.foreground = 10;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(FindGameWindow());
  EXPECT_EQ(logPane.lines,
            std::vector<std::string>{"Game window found: Half-Life Steam client (window class \"SDL_app\" of hl.exe)"});
  // The game is started again as the old client.
  desktop.windowList = {{30, "Half-Life", ""}};
  FindGameWindow();
  FindGameWindow();
  ASSERT_EQ(logPane.lines.size(), 2u);
  EXPECT_EQ(logPane.lines[1], "Game window found: Half-Life 1.1.0.9 client (window class \"Half-Life\")");
  desktop.windowList = {{40, "Valve001", "hl.exe"}};
  FindGameWindow();
  ASSERT_EQ(logPane.lines.size(), 3u);
  EXPECT_EQ(logPane.lines[2],
            "Game window found: Half-Life Steam client before 2013 (window class \"Valve001\" of hl.exe)");
}

// Debug logs nothing when no game is found, and with debug off a found game logs nothing either.
TEST_F(FindGameWindowTest, NothingLoggedWithoutDebugOrWithoutGame) {
  desktop.windowList = {{10, "SDL_app", "steam.exe"}};
  core::G().OptDebug = true;
  EXPECT_FALSE(FindGameWindow());
  core::G().OptDebug = false;
  desktop.windowList.push_back({20, "SDL_app", "hl.exe"});
  EXPECT_TRUE(FindGameWindow());
  EXPECT_TRUE(logPane.lines.empty());
}

}  // namespace
}  // namespace game
