/*
 * Runs one upload session on a thread of its own: the constructor marks the shared AntiCheat state
 * busy and starts Execute, which connects, sends the greeting, reads a session key and sends the
 * handshake, the ticket and the attestation words, most of them scrambled with that key. When the
 * server's next line is the picture request, the capture shared with the window thread is copied
 * under its lock and sometimes replaced by scaled quarter views. The copy is composed with two
 * lines the server sends, JPEG-encoded and sent after its checksum as a scrambled stream. A
 * std::exception ends the session, logged only with debug on, and UploadBusy is cleared after
 * either ending; the destructor joins the thread.
 */
#include "anticheat/upload_session.h"

#include "anticheat/anticheat_state.h"
#include "anticheat/checksum.h"
#include "anticheat/compose.h"
#include "anticheat/protocol.h"
#include "anticheat/scrambler.h"
#include "convert/jpeg_encoder.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/version.h"

namespace anticheat {

// The three parts are joined with no separator between them.
std::string HandshakeText() {
  return std::string(protocol::HandshakePhrase) + core::ProgramVersion + protocol::HandshakeSuffix;
}

namespace {

// Now and then the capture is replaced by four scaled views of the whole screen taken 2 seconds apart.
void RedrawQuarters(platform::Screen& display, AntiCheatState& ac, platform::Pixels& shot) {
  const platform::Size screen = display.ScreenSize();
  // The picture is at most 640 by 480 and smaller on a smaller screen: an 800x600 screen gives
  // 640x480, cut into four 320x240 quarters.
  const int w = std::min(640, screen.width), h = std::min(480, screen.height);
  shot.Resize(w, h, platform::Blue);
  display.DrawText(shot, 5, 5, "Code 005", platform::Blue);
  const int qw = w / 2, qh = h / 2;
  // The quarters are filled in the order top-left, top-right, bottom-left, bottom-right.
  const int corners[4][2] = {{0, 0}, {qw, 0}, {0, qh}, {qw, qh}};
  for (int i = 0; i < 4; ++i) {
    // The pause comes before every capture but the first: three pauses of 2 seconds, taken on the
    // session thread through the client.
    if (i > 0) ac.IdTCPClient.Pause(2000);
    // A capture that fails leaves its quarter blue, as the resize painted it.
    if (auto view = display.CaptureScreenScaled(qw, qh))
      shot.CopyFrom(*view, 0, 0, qw, qh, corners[i][0], corners[i][1]);
  }
}

}  // namespace

TthdScreen::TthdScreen(std::string ticket, std::string host, std::uint16_t port)
    : ticket_(std::move(ticket)), host_(std::move(host)), port_(port) {
  // The flag is set before the thread exists, so it reads busy from the start; if the thread
  // cannot be created, it is reset and the error passed on to the caller.
  AC().UploadBusy = true;
  try {
    thread_ = std::thread([this] { Execute(); });
  } catch (...) {
    AC().UploadBusy = false;
    throw;
  }
}

// Destroying the object blocks until the session has ended.
TthdScreen::~TthdScreen() { WaitFor(); }

void TthdScreen::WaitFor() {
  // The joinable check makes a second call, or the destructor after WaitFor, do nothing.
  if (thread_.joinable()) thread_.join();
}

void TthdScreen::Execute() {
  platform::Screen& display = core::TheScreen();
  const core::Options& g = core::G();
  AntiCheatState& ac = AC();
  UploadClient& client = ac.IdTCPClient;
  if (g.OptHigh) core::TheProcess().RaiseThreadPriority();
  const std::string stamp = "[" + core::TheCalendar().NowText() + "] ";
  try {
    // A connection left open by an earlier session is dropped before the new one is made.
    if (client.Connected()) client.Disconnect();
    client.Connect(host_, port_);
    client.WriteLine(protocol::Greeting);
    // The key read here scrambles every scrambled part that follows, in both directions.
    const std::uint32_t key = client.ReadInteger();
    client.Write(ScrambleText(HandshakeText(), key) + protocol::Terminator);
    client.WriteLine(ticket_);
    client.Write(ScrambleText(Hex8(protocol::AttestationWord1), key) + protocol::Terminator);
    client.Write(ScrambleText(Hex8(protocol::AttestationWord2), key) + protocol::Terminator);
    // Any other reply skips the picture, and the session goes straight to disconnecting.
    if (client.ReadLine("\n") == protocol::PictureRequest) {
      client.Write(ScrambleText(ac.DisplayDeviceName, key) + protocol::Terminator);
      const std::string line1 = UnscrambleText(client.ReadLine(protocol::Terminator), key);
      const std::string line2 = UnscrambleText(client.ReadLine(protocol::Terminator), key);
      // The capture is copied under the lock and the lock let go at once: the session's pauses must not
      // keep the window thread's next capture waiting.
      platform::Pixels shot;
      {
        std::lock_guard<std::recursive_mutex> lock(ac.CaptureLock);
        shot = ac.ShotBitmap;
      }
      // RedrawQuarters works on the copy only, so the window thread's own capture is never
      // changed.
      if (Random100() < 5) {
        try {
          RedrawQuarters(display, ac, shot);
        } catch (...) {
          // The session goes on with whatever the capture holds.
        }
      }
      // The pause between compose steps is 50 with OptLag3 and 10 otherwise.
      const std::uint32_t pause = g.OptLag3 ? 50 : 10;
      const platform::Pixels send =
          ComposeSendBitmap(display, shot, line1, line2, display.ScreenSize(), [&] { client.Pause(pause); });
      const auto jpeg = convert::EncodeJpeg(send, UploadQuality);
      if (!jpeg) throw UploadError("JPEG encoding failed.");
      // The checksum is taken over the plain JPEG, before scrambling, and is sent as its own line
      // ahead of the stream.
      client.WriteLine(Hex8(StreamChecksum(*jpeg)));
      const std::vector<std::uint8_t> scrambled = ScrambleStream(*jpeg, key);
      client.WriteStream(scrambled);
    }
    if (client.Connected()) client.Disconnect();
  } catch (const std::exception& error) {
    // The stamp holds the session's start time, not the time of the error; the line is handed to
    // the pump's Synchronize rather than logged from this thread.
    if (g.OptDebug) {
      const std::string line = stamp + "\"" + error.what() + "\".";
      core::ThePump().Synchronize([&] { core::LogLine(line); });
    }
  }
  // This is cleared last, so a new session starts only after this one is done with the shared
  // client.
  ac.UploadBusy = false;
}

}  // namespace anticheat
