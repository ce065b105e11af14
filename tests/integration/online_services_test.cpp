// The online services end to end through the HTTP client: the test server on loopback stands in for the
// Blacklist-Network service, GameTiger and the update host, reached through the address overrides.
#include <cstdlib>
#include <optional>

#include "app/main_form.h"
#include "app/menus.h"
#include "checks/check_report.h"
#include "checks/check_state.h"
#include "checks/manual_search.h"
#include "checks/online_search.h"
#include "console/dispatcher.h"
#include "core/version.h"
#include "online/blacklist_download.h"
#include "online/gametiger.h"
#include "online/http_client.h"
#include "online/service_hosts.h"
#include "online/update_check.h"
#include "support/http_test_server.h"
#include "support/program_fixture.h"
#include "support/update_key.h"
#include "test_servers.h"

namespace online {
namespace {

using testing_support::HttpTestServer;

// Test fixture that sends all three services to one loopback HttpTestServer, which tells them
// apart by the path it serves. Each test serves bodies, runs a command and then checks the
// requests the server saw, the log pane, the message boxes and the files in the test directory.
class OnlineServicesTest : public testing_support::ProgramTest {
 protected:
  OnlineServicesTest() {
    Use(calendar, pump, desktop, mainWindow, logPane, menus, boxes, dialogs);
    // The overwrite flag 1 replaces any value already set in the environment, so every request
    // reaches this test's server.
    for (const char* variable : {BlacklistAddressVariable, GameTigerAddressVariable, UpdateAddressVariable})
      setenv(variable, server.address().c_str(), 1);
    // The name and password contain '@', a space and '&', so the request line shows their
    // percent-encoding (%40, %20, %26).
    core::S().LiveName = "me@example.org";
    core::S().LivePass = "se cret&1";
  }
  // Removes the overrides so the next test does not aim at this fixture's server, which has
  // stopped by then.
  ~OnlineServicesTest() override {
    for (const char* variable : {BlacklistAddressVariable, GameTigerAddressVariable, UpdateAddressVariable})
      unsetenv(variable);
  }
  // The address of a port nobody listens on.
  static std::string ClosedAddress() { return "127.0.0.1:" + std::to_string(testing_support::FreePort()); }
  // Joins the log with "\n" so a failing assertion prints the whole log and a substring search
  // covers every line at once.
  std::string LogText() const {
    std::string text;
    for (const auto& line : logPane.lines) text += line + "\n";
    return text;
  }

  HttpTestServer server;
  app::MainForm form;
  // The second field is the number shown after '#' and used by "vote", and the third is the id
  // sent in the request and shown in parentheses.
  checks::PlayerTable players = {{"Bob", "7", "111", false}, {"Ann", "9", "222", false}, {"Cy", "4", "333", false}};
};

TEST_F(OnlineServicesTest, OnlineSearchAsksForAllPlayersAndReadsTheAnswer) {
  core::G().OptDebug = true;
  // The answer has one line per player in request order: an empty line for Bob, Ann's line with
  // two entries of four "//" fields each, and a line for Cy that is no entry, which the search
  // reports as an error.
  server.Serve("dbrequest.php", "\r\na1//a2//\"a3\"//a4//bb//b2//b3//b4//\r\nNote: nothing more\r\n");
  std::vector<std::string> ReportLines = {"header"};
  std::string VoteTarget = "old";
  SearchOnlineBlacklist(players, ReportLines, VoteTarget);
  // Each entry keeps its first field, its third field without quotes and its fourth field in
  // brackets, and drops the second: "a1//a2//\"a3\"//a4" becomes "a1 a3 [a4]".
  EXPECT_EQ(ReportLines, (std::vector<std::string>{"header", "", "#9 Ann (222)", "  a1 a3 [a4]", "  bb b3 [b4]",
                                                   "ERROR: Online Blacklist returns: Note: nothing more",
                                                   "1 player in online Blacklist."}));
  // The vote target becomes the number of the listed player and replaces the old value.
  EXPECT_EQ(VoteTarget, "9");
  // The ids are joined with commas, which are encoded as %2C.
  EXPECT_EQ(server.Requests(),
            "GET /dbrequest.php?tool=Zandrovel&name=me%40example.org&pw=se%20cret%261&ids=111%2C222%2C333 HTTP/1.0\n");
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{"Accessing online Blacklist ...", "Successful.", "#9 Ann (222)", "  a1 a3 [a4]",
                                      "  bb b3 [b4]", "ERROR: Online Blacklist returns: Note: nothing more",
                                      "1 player in online Blacklist.", "Search in online Blacklist successful."}));
}

// The answer is read handling window messages: a close there leaves a search without a count line.
TEST_F(OnlineServicesTest, CloseWhileTheAnswerIsReadStopsTheOnlineSearch) {
  // Only the third line holds an entry, so a search that ran on would have listed Cy.
  server.Serve("dbrequest.php", "\r\n\r\nx//y//z//w//\r\n");
  // The hook runs at the first message processing during the read, so closing begins before any
  // answer line is handled.
  pump.onProcessMessages = [] { core::BeginClosing(); };
  std::vector<std::string> ReportLines;
  std::string VoteTarget = "old";
  EXPECT_EQ(SearchOnlineBlacklist(players, ReportLines, VoteTarget), checks::SearchOutcome::Stopped);
  // Only the blank line that opens the search is added, and a stopped search leaves the vote
  // target as it was.
  EXPECT_EQ(ReportLines, std::vector<std::string>{""});
  EXPECT_EQ(VoteTarget, "old");
  EXPECT_TRUE(logPane.lines.empty());
}

TEST_F(OnlineServicesTest, OnlineSearchFailureIsReportedWithoutThePassword) {
  std::vector<std::string> ReportLines;
  std::string VoteTarget = "old";
  SearchOnlineBlacklist(players, ReportLines, VoteTarget);  // nothing served: 404
  EXPECT_EQ(ReportLines, (std::vector<std::string>{"", "ERROR: Online Blacklist does not respond !"}));
  EXPECT_EQ(logPane.lines,
            std::vector<std::string>{"ERROR: Online Blacklist does not respond ! (\"HTTP/1.0 404 Not Found\")"});
  // Unlike a stopped search, a failed one clears the vote target.
  EXPECT_EQ(VoteTarget, "");

  // The second case fails at the connect instead of at the HTTP status.
  setenv(BlacklistAddressVariable, ClosedAddress().c_str(), 1);
  logPane.lines.clear();
  SearchOnlineBlacklist(players, ReportLines, VoteTarget);
  EXPECT_EQ(logPane.lines,
            std::vector<std::string>{"ERROR: Online Blacklist does not respond ! (\"Connection refused.\")"});
  // Checks that the raw password appears in none of the logged error texts.
  EXPECT_EQ(LogText().find("se cret"), std::string::npos);
}

TEST_F(OnlineServicesTest, CheckReportRunsTheOnlineSearchWhenChosen) {
  core::S().BrowsePB = false;
  core::S().BrowseLive = true;
  // With AutoVote the listed player's number goes into the game as "vote 7" after the echoed
  // report.
  core::S().AutoVote = true;
  server.Serve("dbrequest.php", "x//y//z//w//\r\n");
  checks::C().Players = players;
  checks::C().StatusAttempts = 1;
  checks::C().DumpTime = "13.12.2026 20:15:00";
  checks::CheckReport();
  // Lines for the game get the "[ZV] " prefix and CRLF ends, and the text file gets the same
  // report without the prefix.
  const std::string out = dir.Read("out.cfg");
  EXPECT_NE(out.find("echo\r\necho \"[ZV] #7 Bob (111)\"\r\necho \"[ZV]   x z [w]\"\r\n"
                     "echo \"[ZV] 1 player in online Blacklist.\"\r\ndeveloper 0\r\nvote 7\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(dir.Read("Zandrovel.txt").find("#7 Bob (111)\r\n  x z [w]\r\n"), std::string::npos);
}

TEST_F(OnlineServicesTest, ManualSearchRunsTheOnlineSearchBeforeTheCustomList) {
  core::S().BrowsePB = false;
  core::S().BrowseLive = true;
  // The custom list holds one entry for id 222, which the manual search shows after the online
  // result.
  dir.Write("custom.cfg", "222 my note\r\n");
  // This body uses bare LF line ends; its second line holds the entry, so it belongs to the second
  // id, 222.
  server.Serve("dbrequest.php", "\nlisted//2//3//4//\n");
  // The ids are typed with a comma and a space, and only the comma reaches the request.
  dialogs.searchAnswer = "111, 222";
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  // The manual search knows only ids, so the entry is headed "(222)" without a number.
  EXPECT_NE(boxes.messages[0].text.find("\r\n\r\n(222)\r\n  listed 3 [4]\r\n1 player in online Blacklist.\r\n"
                                        "\r\n(222) my note\r\n"),
            std::string::npos)
      << boxes.messages[0].text;
  EXPECT_NE(server.Requests().find("&ids=111%2C222 HTTP/1.0"), std::string::npos);
}

TEST_F(OnlineServicesTest, DownloadRewritesLineEndsAndCounts) {
  struct Case {
    const char* name;
    std::string body;
    std::string file;
    const char* count;
  };
  // LfOnly checks that LF becomes CRLF, NoFinalBreak checks that a lone CR also ends a line and
  // that a missing final break is added, and Empty checks that an empty body writes an empty file
  // and counts 0.
  const Case cases[] = {
      {"LfOnly", "banid 0.0 1 // a\nbanid 0.0 2 // b\nbanid 0.0 3 // c\n",
       "banid 0.0 1 // a\r\nbanid 0.0 2 // b\r\nbanid 0.0 3 // c\r\n", " 3 entries listed."},
      {"NoFinalBreak", "banid 0.0 1 // a\r\nbanid 0.0 2 // b\rbanid 0.0 3 // c",
       "banid 0.0 1 // a\r\nbanid 0.0 2 // b\r\nbanid 0.0 3 // c\r\n", " 3 entries listed."},
      {"Empty", "", "", " 0 entries listed."},
  };
  for (const Case& c : cases) {
    // The old list is written again before each case, so the check shows that each download
    // replaces it.
    dir.Write("blacklist_banned.cfg", "banid 0.0 9 // old\r\n");
    server.Serve("black.list", c.body);
    logPane.lines.clear();
    form.mnuBLDownloadClick();
    EXPECT_EQ(dir.Read("blacklist_banned.cfg"), c.file) << c.name;
    // Exactly four lines: a blank line, the start line, the completion line and the count.
    ASSERT_EQ(logPane.lines.size(), 4u) << c.name << "\n" << LogText();
    EXPECT_EQ(logPane.lines[0], "");
    EXPECT_EQ(logPane.lines[1], "Downloading current Blacklist ...");
    EXPECT_EQ(logPane.lines[2], "Download complete.");
    EXPECT_TRUE(logPane.lines[3].ends_with(c.count)) << logPane.lines[3];
    // The menu item is enabled again after the download.
    EXPECT_TRUE(menus.states[core::mnuBLDownload].enabled);
  }
  EXPECT_NE(server.Requests().find("GET /black.list?modul=bl-banned HTTP/1.0\n"), std::string::npos);
}

// A 404 and a refused connection must both leave the old file byte for byte.
TEST_F(OnlineServicesTest, FailedDownloadKeepsTheOldListWhole) {
  dir.Write("blacklist_banned.cfg", "banid 0.0 9 // old\r\n");
  form.mnuBLDownloadClick();  // nothing served
  EXPECT_EQ(dir.Read("blacklist_banned.cfg"), "banid 0.0 9 // old\r\n");
  EXPECT_EQ(logPane.lines.back(), "ERROR while downloading Blacklist ! (\"HTTP/1.0 404 Not Found\")");
  EXPECT_TRUE(menus.states[core::mnuBLDownload].enabled);

  setenv(BlacklistAddressVariable, ClosedAddress().c_str(), 1);
  // The menu command id takes the same path as the click.
  form.OnMenuCommand(core::mnuBLDownload);
  EXPECT_EQ(logPane.lines.back(), "ERROR while downloading Blacklist ! (\"Connection refused.\")");
  EXPECT_EQ(dir.Read("blacklist_banned.cfg"), "banid 0.0 9 // old\r\n");
}

TEST_F(OnlineServicesTest, GameTigerRowsGoToTheGame) {
  // The header row made of th cells is skipped, and from the data row the first, third, fifth and
  // sixth cells give player, server, map and count.
  server.Serve("search",
               "<html>\n<!-- gametiger results -->\n<tr><th>head</th></tr>\n"
               "<tr><td>Big Bob</td><td>x</td><td>Server</td><td>y</td><td>de_dust</td><td>3</td></tr>\n</table>\n");
  console::Dispatch("]zvtiger Big Bob");
  // The echoed result is wrapped in "developer 1" and "developer 0" with blank echoes around it.
  EXPECT_EQ(dir.Read("out.cfg"),
            "developer 1\r\necho\r\necho \"[ZV] Player   Server   Map   Count\"\r\n"
            "echo \"Big Bob   Server   de_dust   3\"\r\necho\r\ndeveloper 0\r\n\r\n");
  EXPECT_EQ(server.Requests(), "GET /search?game=all&player=Big%20Bob HTTP/1.0\n");
}

// The player waits in the game: a failure is shown there too, and the log pane has it under its own heading.
TEST_F(OnlineServicesTest, GameTigerFailureIsShownInTheGameUnderItsOwnHeading) {
  setenv(GameTigerAddressVariable, ClosedAddress().c_str(), 1);
  // DumpTime gives the bracketed time in the log heading for the command.
  checks::C().DumpTime = "13.12.2026 20:15:00";
  console::Dispatch("]zvtiger Bob");
  EXPECT_EQ(dir.Read("out.cfg"),
            "developer 1\r\necho\r\necho \"[ZV] ERROR: GameTiger does not respond !\"\r\necho\r\ndeveloper 0\r\n\r\n");
  ASSERT_GE(logPane.lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(logPane.lines.end() - 3, logPane.lines.end()),
            (std::vector<std::string>{"", "[13.12.2026 20:15:00] zvtiger Bob",
                                      "ERROR: GameTiger does not respond ! (\"Connection refused.\")"}));
}

// A close that arrives while a request waits for a host that accepts and never answers (as "-close" sends it
// to a window that handles only sent messages then): each command's request ends at once as stopped, nothing
// is written or reported, and the exit runs when the command has ended.
class CloseDuringRequestTest : public OnlineServicesTest {
 protected:
  // The request goes to a host that never answers, the client pumps sent messages while it waits,
  // and the tenth pump closes the main window in the middle of the wait.
  CloseDuringRequestTest() {
    Use(store, tray);
    // The executable path lies in the test directory, so a download of the update would land where
    // the test looks for it.
    core::G().ExePath = dir.str() + "\\Zandrovel.exe";
    for (const char* variable : {BlacklistAddressVariable, GameTigerAddressVariable, UpdateAddressVariable})
      setenv(variable, silent.address().c_str(), 1);
    HTTP().whileWaiting = [this] { pump.ProcessSentMessages(); };
    pump.onProcessSentMessages = [this] {
      if (++waits == 10) mainWindow.CloseMainWindow();
    };
  }
  // The hook captures this fixture, so it is cleared before later requests could call into a
  // destroyed object.
  ~CloseDuringRequestTest() override { HTTP().whileWaiting = nullptr; }

  // A host that takes the connection and the request and says nothing.
  struct SilentHost {
    // Port 0 picks a free port. Nothing ever accepts on the listener, so a client connects and
    // sends its request but gets no answer.
    SilentHost() {
      std::string error;
      listener = platform::net::TcpListener::Listen(0, true, error);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(listener->Port()); }
    std::unique_ptr<platform::net::TcpListener> listener;
  } silent;
  // Counts the pump calls made while a request waits.
  int waits = 0;
};

TEST_F(CloseDuringRequestTest, EachCommandsRequestEndsAsStoppedAndTheExitRuns) {
  struct Case {
    const char* name;
    std::function<void(app::MainForm&)> command;
  };
  const Case cases[] = {
      {"BannedList", [](app::MainForm& f) { f.OnMenuCommand(core::mnuBLDownload); }},
      {"UpdateCheck", [](app::MainForm& f) { f.OnTimer(platform::TimerId::UpdateCheck); }},
      {"OnlineSearch",
       [this](app::MainForm& f) {
         std::vector<std::string> ReportLines;
         std::string vote = "old";
         // The form is marked as running a command for the length of the search, so the close must
         // wait until the command ends.
         app::MainForm::Running running(f);
         EXPECT_EQ(checks::SearchOnlineBlacklist(players, ReportLines, vote), checks::SearchOutcome::Stopped);
         EXPECT_EQ(vote, "old");
       }},
      {"GameTiger",
       [](app::MainForm& f) {
         app::MainForm::Running running(f);
         GameTigerSearch("Bob");
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh closing state and a new form wired to the window, because the
    // previous case closed and destroyed its own.
    core::ResetLifecycle();
    mainWindow.mainWindowDestroyed = false;
    app::MainForm caseForm;
    mainWindow.events_ = &caseForm;
    dir.Write("blacklist_banned.cfg", "banid 0.0 9 // old\r\n");
    logPane.lines.clear();
    keyboard.keys.clear();
    waits = 0;
    c.command(caseForm);
    // Exactly ten pumps: the request ended at the close and did not pump any further.
    EXPECT_EQ(waits, 10) << c.name << ": the request ended at the close";
    EXPECT_TRUE(caseForm.ExitRun()) << c.name << ": the exit ran once the command had ended";
    EXPECT_TRUE(mainWindow.mainWindowDestroyed) << c.name;
    EXPECT_EQ(dir.Read("blacklist_banned.cfg"), "banid 0.0 9 // old\r\n") << c.name;
    EXPECT_FALSE(dir.Has("zvupdate.exe")) << c.name;
    EXPECT_TRUE(keyboard.keys.empty()) << c.name << ": nothing went into the game";
    for (const auto& line : logPane.lines) EXPECT_EQ(line.find("ERROR"), std::string::npos) << c.name << ": " << line;
  }
  // Points the window's events back at the fixture's form, since the last case's form has been
  // destroyed.
  mainWindow.events_ = &form;
}

// The version file holds a version line, a "-" line and news lines. The program and its signature,
// made with the test key, are served next to it.
class UpdateCheckTest : public OnlineServicesTest {
 protected:
  UpdateCheckTest() {
    Use(store, tray);
    core::G().ExePath = dir.str() + "\\Zandrovel.exe";
    mainWindow.events_ = &form;
    server.Serve("zandrovel.txt", "1.3.041\r\n-\r\nIRC relay fixed.\r\n");
    server.Serve("zvupdate.exe", program);
    server.Serve("zvupdate.exe.sig", key.Sign(program));
  }
  testing_support::UpdateKey key;
  // The length is given because the literal holds a NUL byte, and 200000 more bytes make the body
  // large.
  const std::string program = std::string("MZ\x90\0\x03 new program", 17) + std::string(200000, 'p');
};

TEST_F(UpdateCheckTest, YesDownloadsTheSignedProgramAndClosesTheWindow) {
  timers.tmrUpdateCheck.SetEnabled(true);
  boxes.answers = {platform::MsgResult::Yes};
  form.OnTimer(platform::TimerId::UpdateCheck);
  // The check turns its own timer off once it has asked.
  EXPECT_FALSE(timers.tmrUpdateCheck.enabled());
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text,
            "Version 1.3.041 of Zandrovel is available !\rIRC relay fixed.\r\r"
            "The update is not compatible to older Zandrovel versions. Do you want to update ?");
  EXPECT_EQ(boxes.messages[0].caption, "Update Zandrovel ?");
  EXPECT_EQ(boxes.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(boxes.messages[0].icon, platform::MsgIcon::None);
  EXPECT_TRUE(mainWindow.mainVisible);
  EXPECT_EQ(dir.Read("zvupdate.exe"), program);
  EXPECT_EQ(dir.Read("zvupdate.exe.sig"), key.Sign(program));
  EXPECT_EQ(std::vector<std::string>(logPane.lines.begin(), logPane.lines.begin() + 6),
            (std::vector<std::string>{"", "Checking for update ...", "Done.", "",
                                      "Downloading update (please be patient) ...", "Done."}));
  EXPECT_TRUE(mainWindow.mainWindowDestroyed) << "the window closes for the hand-over";
}

TEST_F(UpdateCheckTest, BadDownloadsAreDeletedAndReported) {
  struct Case {
    const char* name;
    std::string served;
    std::optional<std::string> signature;
    std::string message;
  };
  std::string changed = program;
  // The change lies in the 'p' padding, so the size stays the same while the signature no longer
  // matches.
  changed[100000] = 'q';
  const Case cases[] = {
      {"ChangedByte", changed, key.Sign(program), "The update's signature is not valid."},
      {"Truncated", program.substr(0, 150000), key.Sign(program), "The update's signature is not valid."},
      {"Unsigned", program, std::nullopt, "No signature for the update: HTTP/1.0 404 Not Found"},
      {"OtherKey", program, testing_support::UpdateKey().Sign(program), "The update's signature is not valid."},
  };
  for (const Case& c : cases) {
    // A stale file written before each case shows that a failed download also removes an older
    // leftover.
    dir.Write("zvupdate.exe", "stale partial file");
    server.Serve("zvupdate.exe", c.served);
    if (c.signature)
      server.Serve("zvupdate.exe.sig", *c.signature);
    else
      server.Remove("zvupdate.exe.sig");
    boxes.answers = {platform::MsgResult::Yes};
    logPane.lines.clear();
    CheckForUpdate();
    EXPECT_EQ(logPane.lines.back(), "ERROR while downloading update ! (\"" + c.message + "\")") << c.name;
    EXPECT_FALSE(dir.Has("zvupdate.exe")) << c.name;
    EXPECT_FALSE(dir.Has("zvupdate.exe.sig")) << c.name;
    // After a failure the window stays open, so no hand-over happens.
    EXPECT_FALSE(mainWindow.mainWindowDestroyed) << c.name;
  }
}

TEST_F(UpdateCheckTest, NoQuestionWithoutANewerVersion) {
  struct Case {
    const char* name;
    std::string versionFile;
  };
  // Each body either names a version that must not count as newer or lacks the version-file form,
  // such as a missing separator line or binary bytes.
  const Case cases[] = {
      {"Same", std::string(core::ProgramVersion) + "\r\n-\r\n"},
      {"Older", "1.3.039\r\n-\r\nnews\r\n"},
      {"Prefix", "1.3.04\n-\n"},
      {"ByCharacters", "1.10.000\n-\n"},
      {"OneLine", "9.9.999"},
      {"Binary", std::string("\0\x01\xff", 3)},
  };
  for (const Case& c : cases) {
    server.Serve("zandrovel.txt", c.versionFile);
    logPane.lines.clear();
    CheckForUpdate();
    EXPECT_TRUE(boxes.messages.empty()) << c.name;
    EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "Checking for update ...", "Done."})) << c.name;
  }
  // No case may go on to download the program.
  EXPECT_EQ(server.Requests().find("zvupdate.exe"), std::string::npos);
}

TEST_F(UpdateCheckTest, AnswerNoWritesNothing) {
  boxes.answers = {platform::MsgResult::No};
  CheckForUpdate();
  EXPECT_EQ(boxes.messages.size(), 1u);
  EXPECT_FALSE(dir.Has("zvupdate.exe"));
  // Answering No must not even request the program.
  EXPECT_EQ(server.Requests().find("zvupdate.exe"), std::string::npos);
}

TEST_F(UpdateCheckTest, UnreachableHostIsReported) {
  setenv(UpdateAddressVariable, ClosedAddress().c_str(), 1);
  CheckForUpdate();
  // An unreachable host gives the error line and asks no question.
  EXPECT_EQ(logPane.lines.back(), "ERROR: Could not access homepage ! (\"Connection refused.\")");
  EXPECT_TRUE(boxes.messages.empty());
}

}  // namespace
}  // namespace online
