#include "console/game_log_lines.h"

#include <gtest/gtest.h>

#include <ostream>

namespace console {
namespace {

struct LineCase {
  const char* line;
  GameLogEvent event;
  const char* name;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class GameLogLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(GameLogLineTest, ReadsTheLine) {
  const LineCase& c = GetParam();
  const GameLogLine read = ReadGameLogLine(c.line);
  EXPECT_EQ(read.event, c.event) << c.line;
  EXPECT_EQ(read.name, c.name) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    BothGamesAndLookAlikes, GameLogLineTest,
    ::testing::Values(
        // Counter-Strike's join line and Half-Life deathmatch's, as the console prints them.
        LineCase{"Bob connected", GameLogEvent::Join, "Bob"},
        LineCase{"Bob connected\r", GameLogEvent::Join, "Bob"},
        LineCase{"Bob has joined the game", GameLogEvent::Join, "Bob"},
        LineCase{"[NoD] Mr. Smith connected", GameLogEvent::Join, "[NoD] Mr. Smith"},
        // A name with the word in it is still one name; the line's end decides.
        LineCase{"connected connected", GameLogEvent::Join, "connected"},
        LineCase{"xconnectedx connected", GameLogEvent::Join, "xconnectedx"},
        LineCase{"has joined the game has joined the game", GameLogEvent::Join, "has joined the game"},
        // Quotes, semicolons and control characters are a name's bytes, nothing more.
        LineCase{"a\";quit;\" connected", GameLogEvent::Join, "a\";quit;\""},
        LineCase{"ctl\x01name\tx connected", GameLogEvent::Join, "ctl\x01name\tx"},
        // Chat, in both games' forms: whatever its text says.
        LineCase{"Bob : I just connected", GameLogEvent::None, ""},
        LineCase{"*DEAD* Bob :  Alice connected", GameLogEvent::None, ""},
        LineCase{"(Counter-Terrorist) Bob :  x has joined the game", GameLogEvent::None, ""},
        LineCase{"Bob: Alice has joined the game", GameLogEvent::None, ""},
        LineCase{"Bob : Server # 12", GameLogEvent::None, ""},
        // Look-alikes that are no join.
        LineCase{"connected", GameLogEvent::None, ""},
        LineCase{" connected", GameLogEvent::None, ""},
        LineCase{"Bob disconnected", GameLogEvent::None, ""},
        LineCase{"Bob connected to the server", GameLogEvent::None, ""},
        LineCase{"Connected to 1.2.3.4:27015", GameLogEvent::None, ""},
        LineCase{"Bob has joined the game!", GameLogEvent::None, ""},
        LineCase{"", GameLogEvent::None, ""},
        // The banner's server line starts a map.
        LineCase{"Server # 3", GameLogEvent::MapStart, ""},
        LineCase{"Server #12", GameLogEvent::MapStart, ""},
        LineCase{"Server #", GameLogEvent::None, ""},
        LineCase{"Server # 3 of 4", GameLogEvent::None, ""},
        LineCase{"My Server # 3", GameLogEvent::None, ""},
        // The game ran the program's script; another script is no sign of it.
        LineCase{"execing zv.cfg", GameLogEvent::ScriptRan, ""},
        LineCase{"execing autoexec.cfg", GameLogEvent::None, ""},
        LineCase{"Bob : execing zv.cfg", GameLogEvent::None, ""}));

}  // namespace
}  // namespace console
