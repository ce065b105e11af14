// Upload sessions against the test anticheat server on loopback: every step of the exchange, the replies
// that get no picture, servers that fail, and the throttle's measured rate.
#include "anticheat/upload_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "anticheat/anticheat_state.h"
#include "anticheat/checksum.h"
#include "anticheat/protocol.h"
#include "core/version.h"
#include "support/anticheat_server.h"
#include "support/program_fixture.h"

namespace anticheat {
namespace {

using testing_support::AnticheatServer;
using testing_support::ReceivedSession;
using testing_support::ServerScript;

class UploadSessionTest : public testing_support::ProgramTest {
 protected:
  UploadSessionTest() {
    Use(process, calendar, pump, logPane, screen);
    StopUploadSession();
    // A seed whose first draw skips the quarter pictures, which take 6 seconds.
    std::uint32_t seed = 1;
    for (;; ++seed) {
      SeedRandom(seed);
      if (Random100() >= 5) break;
    }
    SeedRandom(seed);
    screen.screenSize = {800, 600};
    core::G().OptDebug = true;
    AntiCheatState& ac = AC();
    ac.IdTCPClient.SetLineSpeed(60000);  // fast; the throttle is measured on its own below
    ac.IdTCPClient.readTimeoutMs = 20000;
    ac.DisplayDeviceName = "\\\\.\\DISPLAY1";
    ac.ShotBitmap = testing_support::FakeScreen::PositionPicture({640, 480});
  }
  ~UploadSessionTest() override {
    AC().IdTCPClient.SetLineSpeed(950);
    AC().IdTCPClient.readTimeoutMs = 20000;
  }

  // Runs one session against the server with the script; returns what the server saw.
  ReceivedSession Session(const ServerScript& script) {
    auto served = std::async(std::launch::async, [&] { return server.Run(script); });
    {
      TthdScreen session("ticket-42", "127.0.0.1", server.Port());
      EXPECT_TRUE(AC().UploadBusy);
      session.WaitFor();
    }
    EXPECT_FALSE(AC().UploadBusy);
    return served.get();
  }

  AnticheatServer server;
};

TEST_F(UploadSessionTest, PictureReachesTheServerIntact) {
  const ReceivedSession got = Session(ServerScript{});
  ASSERT_TRUE(got.error.empty()) << got.error;
  EXPECT_EQ(got.greeting, "Zandrovel");
  EXPECT_EQ(got.handshake, std::string(protocol::HandshakePhrase) + core::ProgramVersion + protocol::HandshakeSuffix);
  EXPECT_EQ(got.ticket, "ticket-42");
  EXPECT_EQ(got.word1, Hex8(protocol::AttestationWord1));
  EXPECT_EQ(got.word2, Hex8(protocol::AttestationWord2));
  EXPECT_EQ(got.deviceName, "\\\\.\\DISPLAY1");
  ASSERT_TRUE(got.pictureSent);
  EXPECT_EQ(got.announcedLength, got.jpeg.size());
  EXPECT_GT(got.jpeg.size(), 996u);
  EXPECT_TRUE(got.checksumMatches) << got.checksumLine;
  const auto picture = testing_support::DecodeJpeg(got.jpeg);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 510);
  // The two text lines, where they were drawn: below the capture, on black.
  ASSERT_GE(screen.drawnTexts.size(), 3u);
  const auto& first = screen.drawnTexts[screen.drawnTexts.size() - 2];
  const auto& second = screen.drawnTexts.back();
  EXPECT_EQ(first.text, "Player One   " + std::string(core::ProgramVersion) + "   800x600");
  EXPECT_EQ(std::make_pair(first.x, first.y), std::make_pair(5, 481));
  EXPECT_FALSE(first.background.has_value());
  EXPECT_EQ(second.text, "de_dust  12:00");
  EXPECT_EQ(std::make_pair(second.x, second.y), std::make_pair(5, 495));
  // The fake screen paints drawn text white: bright at the first line, black beside it, the capture above.
  auto at = [&](int x, int y) { return picture.rgb[(static_cast<std::size_t>(y) * 640 + x) * 3 + 1]; };
  EXPECT_GT(at(20, 488), 200);
  EXPECT_LT(at(600, 505), 40);
  EXPECT_NEAR(at(300, 300), 300 % 256, 24);  // green holds y
  EXPECT_TRUE(logPane.lines.empty());
}

TEST_F(UploadSessionTest, RepliesOtherThanPicGetNoPicture) {
  for (const std::string reply : {"pic\n", "PIC \n", "\n", "PICTURE\r\n"}) {
    const ReceivedSession got = Session(ServerScript{.reply = reply});
    EXPECT_TRUE(got.error.empty()) << got.error;
    EXPECT_FALSE(got.pictureSent) << reply;
    EXPECT_EQ(got.bytesAfterReply, 0u) << reply;
  }
  EXPECT_TRUE(logPane.lines.empty()) << "nothing is logged for a refusal";
}

TEST_F(UploadSessionTest, PicWithCrLfIsAccepted) {
  const ReceivedSession got = Session(ServerScript{.reply = "PIC\r\n"});
  EXPECT_TRUE(got.pictureSent);
  EXPECT_TRUE(got.checksumMatches);
}

TEST_F(UploadSessionTest, EmptyDeviceNameSendsTheTerminatorAlone) {
  AC().DisplayDeviceName.clear();
  const ReceivedSession got = Session(ServerScript{});
  EXPECT_TRUE(got.pictureSent);
  EXPECT_EQ(got.deviceName, "");
}

TEST_F(UploadSessionTest, ServerFailuresEndTheSessionWithADebugLine) {
  AC().IdTCPClient.readTimeoutMs = 1500;  // stands for the 20 s of the real client
  Session(ServerScript{.silent = true});
  Session(ServerScript{.closeEarly = true});
  ASSERT_EQ(logPane.lines.size(), 2u);
  EXPECT_EQ(logPane.lines[0], "[13.12.2026 20:15:00] \"Read timed out.\".");
  EXPECT_EQ(logPane.lines[1], "[13.12.2026 20:15:00] \"Connection closed gracefully.\".");
}

TEST_F(UploadSessionTest, RefusedConnectionEndsTheSession) {
  std::uint16_t port;
  {
    AnticheatServer gone;
    port = gone.Port();
  }
  { TthdScreen session("t", "127.0.0.1", port); }
  EXPECT_FALSE(AC().UploadBusy);
  ASSERT_EQ(logPane.lines.size(), 1u);
  EXPECT_EQ(logPane.lines[0], "[13.12.2026 20:15:00] \"Connection refused.\".");
}

TEST_F(UploadSessionTest, WithoutDebugNothingIsLogged) {
  core::G().OptDebug = false;
  core::G().OptHigh = true;  // -high: the session's thread runs a step above normal
  { TthdScreen session("t", "host.invalid", 1); }
  EXPECT_FALSE(AC().UploadBusy);
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_EQ(process.threadPriorityRaised, 1);
}

TEST_F(UploadSessionTest, FloodWithoutTerminatorIsReadInBoundedPieces) {
  const ReceivedSession got = Session(ServerScript{.floodAfterReply = std::string(3 * 1024 * 1024, 'x')});
  // The client took the first 1024 bytes as each status line and went on; it sent its picture or failed,
  // and either way it ended.
  EXPECT_FALSE(AC().UploadBusy);
  EXPECT_TRUE(got.accepted);
}

TEST_F(UploadSessionTest, DisconnectFromTheWindowThreadEndsARunningSession) {
  auto served = std::async(std::launch::async, [&] { return server.Run(ServerScript{.silent = true}); });
  TthdScreen session("t", "127.0.0.1", server.Port());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  AC().IdTCPClient.Disconnect();
  session.WaitFor();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(AC().UploadBusy);
  served.get();
}

TEST_F(UploadSessionTest, ExitStopsARunningSessionAndWaitsForIt) {
  auto served = std::async(std::launch::async, [&] { return server.Run(ServerScript{.silent = true}); });
  anticheat::AC().AcTicket = "t";
  AC().UploadThread = std::make_unique<TthdScreen>("t", "127.0.0.1", server.Port());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ReleaseCaptureObjects();
  EXPECT_FALSE(AC().UploadThread);
  EXPECT_FALSE(AC().UploadBusy);
  EXPECT_TRUE(AC().ShotBitmap.Empty());
  ASSERT_EQ(logPane.lines.size(), 1u) << "the session's debug line was handed over while the exit waited";
  served.get();
}

TEST_F(UploadSessionTest, ExitRightAfterTheStartStillEndsTheSessionAtOnce) {
  auto served = std::async(std::launch::async, [&] { return server.Run(ServerScript{.silent = true}, 2000); });
  AC().UploadThread = std::make_unique<TthdScreen>("t", "127.0.0.1", server.Port());
  const auto start = std::chrono::steady_clock::now();
  StopUploadSession();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(AC().UploadThread);
  EXPECT_FALSE(AC().UploadBusy);
  served.get();
  AC().IdTCPClient.Connect("127.0.0.1", server.Port());  // connects again once the exit's wait is over
  AC().IdTCPClient.Disconnect();
}

TEST(UploadClientTest, AStoppedClientDoesNotPause) {
  UploadClient client;
  auto paused = std::async(std::launch::async, [&] { client.Pause(30000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client.Stop();  // the exit: the running pause ends
  ASSERT_EQ(paused.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // A session that goes on after the stop (the quarter pictures, the composition) does not wait either.
  auto later = std::async(std::launch::async, [&] { client.Pause(30000); });
  EXPECT_EQ(later.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  client.Reopen();
}

// The throttle: the rate the server sees from the first to the last piece.
double MeasuredRate(std::uint16_t lineSpeed, std::size_t bytes) {
  std::string error;
  auto listener = platform::net::TcpListener::Listen(0, true, error);
  auto measured = std::async(std::launch::async, [&] {
    auto c = listener->Accept(5000, error);
    std::vector<char> chunk(65536);
    std::size_t total = 0, first = 0;
    std::chrono::steady_clock::time_point start, end;
    std::string e;
    for (long got; (got = c->Receive(chunk.data(), chunk.size(), 20000, e)) > 0;) {
      if (total == 0) {
        start = std::chrono::steady_clock::now();
        first = static_cast<std::size_t>(got);
      }
      total += static_cast<std::size_t>(got);
      end = std::chrono::steady_clock::now();
    }
    return (total - first) / std::chrono::duration<double>(end - start).count();
  });
  UploadClient client;
  client.SetLineSpeed(lineSpeed);
  client.Connect("127.0.0.1", listener->Port());
  client.Write(std::string(bytes, 'x'));
  client.Disconnect();
  return measured.get();
}

TEST(UploadThrottleTest, SendingRateIsTheLineSpeed) {
  EXPECT_NEAR(MeasuredRate(950, 5 * 1024), 950, 950 * 0.05);
  EXPECT_NEAR(MeasuredRate(400, 3 * 1024), 400, 400 * 0.05);
}

TEST(UploadThrottleTest, ReceivingIsThrottledToo) {
  std::string error;
  auto listener = platform::net::TcpListener::Listen(0, true, error);
  auto sender = std::async(std::launch::async, [&] {
    auto c = listener->Accept(5000, error);
    c->SendAll(std::string(3 * 1024, 'y'), error);
    char b[16];
    c->Receive(b, sizeof b, 20000, error);
  });
  UploadClient client;
  client.SetLineSpeed(2048);
  client.Connect("127.0.0.1", listener->Port());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all three pieces are waiting
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client.ReadLine("<EOL>").size(), 1024u);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NEAR(seconds, 1.5, 0.15);  // 3 x 1024 bytes at 2048 B/s
  client.Disconnect();
  sender.get();
}

}  // namespace
}  // namespace anticheat
