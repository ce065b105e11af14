/*
 * Holds the one shared AntiCheatState with its start-up and shutdown steps. PrepareCaptureObjects
 * resets the capture flags and forgets the announced server; ReleaseCaptureObjects first stops any
 * upload session, then gives back the screen context and frees the capture under CaptureLock. One
 * generator behind a mutex serves Random100 and SeedRandom from any thread.
 */
#include "anticheat/anticheat_state.h"

#include <chrono>
#include <random>
#include <thread>

#include "anticheat/upload_session.h"
#include "core/options.h"
#include "core/runtime.h"

namespace anticheat {
namespace {

std::mutex randomMutex;
// Seeded once from the clock on first use; SeedRandom replaces that seed, which makes the choices
// repeatable.
std::mt19937& Generator() {
  static std::mt19937 generator(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

constexpr std::size_t kDeviceNameLength = 32;

}  // namespace

AntiCheatState::AntiCheatState() = default;
AntiCheatState::~AntiCheatState() = default;

AntiCheatState& AC() {
  static AntiCheatState state;
  return state;
}

int Random100() {
  std::lock_guard<std::mutex> lock(randomMutex);
  // The modulo keeps the result in 0 to 99; a draw of 1234567 gives 67.
  return static_cast<int>(Generator()() % 100);
}

void SeedRandom(std::uint32_t seed) {
  std::lock_guard<std::mutex> lock(randomMutex);
  Generator().seed(seed);
}

void PrepareCaptureObjects() {
  platform::Screen& screen = core::TheScreen();
  AntiCheatState& ac = AC();
  std::string name = screen.DisplayDeviceName();
  // Cut at the first NUL and at 32 characters; with no NUL, find returns npos and only the length
  // limit applies.
  name = name.substr(0, std::min(name.find('\0'), kDeviceNameLength));
  ac.DisplayDeviceName = name;
  ac.IdTCPClient.SetLineSpeed(core::G().LineSpeed);
  ac.ShotBitmap = platform::Pixels{};
  ac.ShotReady = false;
  ac.UploadBusy = false;
  ac.ScreenDC = core::G().OptLag1 && screen.AcquireScreenDC();
  ForgetAnnouncedServer();
}

void ForgetAnnouncedServer() {
  AntiCheatState& ac = AC();
  ac.AcTicket.clear();
  ac.AcHost.clear();
  ac.AcPort = 0;
}

void StopUploadSession() {
  AntiCheatState& ac = AC();
  if (!ac.UploadThread) return;
  ac.IdTCPClient.Stop();
  // The session may be handing its log line to this thread; keep messages running until it is done.
  while (ac.UploadBusy) {
    core::ThePump().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Freed only after UploadBusy is cleared, so the thread is at its last step; Reopen then lets
  // later sessions connect again.
  ac.UploadThread.reset();
  ac.IdTCPClient.Reopen();
}

void ReleaseCaptureObjects() {
  AntiCheatState& ac = AC();
  StopUploadSession();
  if (ac.ScreenDC) core::TheScreen().ReleaseScreenDC();
  ac.ScreenDC = false;
  std::lock_guard<std::recursive_mutex> lock(ac.CaptureLock);
  ac.ShotBitmap = platform::Pixels{};
  ac.ShotReady = false;
}

}  // namespace anticheat
