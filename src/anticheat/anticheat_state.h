// Folder anticheat: AntiCheat mode: activation, game-screen capture, upload session with its announced server.
//
// The objects the capture timer (window thread) and the upload session (its own thread) share. They live
// from the main window's creation to its destruction; the exit stops a running session first.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "anticheat/upload_client.h"
#include "platform/pixels.h"

namespace anticheat {

class TthdScreen;

struct AntiCheatState {
  AntiCheatState();
  ~AntiCheatState();

  bool ScreenDC = false;        // the screen's device context is held
  platform::Pixels ShotBitmap;  // the latest capture, at most 640 x 480
  // Recursive like a critical section: the clipboard path waits with messages running while it holds it.
  std::recursive_mutex CaptureLock;
  std::atomic<bool> ShotReady{false};   // a capture exists that no session has been started for
  std::atomic<bool> UploadBusy{false};  // set before a session thread starts, cleared as its last step
  std::unique_ptr<TthdScreen> UploadThread;
  std::string DisplayDeviceName;
  // Announced by the game server: the ticket the session presents and the anticheat server to send to.
  std::string AcTicket;
  std::string AcHost;
  std::uint16_t AcPort = 0;
  UploadClient IdTCPClient;
};

AntiCheatState& AC();

// A random integer from 0 to 99, for the choice of capture path and of the quarter pictures.
int Random100();
void SeedRandom(std::uint32_t seed);

// The start-up part: the display device name, the throttle, and with -lag1 the screen's device context.
void PrepareCaptureObjects();
// No anticheat server has been announced yet.
void ForgetAnnouncedServer();
// Ends a running session (disconnects and waits for its thread, letting its log hand-over run) and frees it.
void StopUploadSession();
// The window's destruction: session stopped, screen context released, pictures freed.
void ReleaseCaptureObjects();

}  // namespace anticheat
