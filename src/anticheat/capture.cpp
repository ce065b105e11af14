#include "anticheat/capture.h"

#include <algorithm>
#include <optional>

#include "anticheat/anticheat_state.h"
#include "anticheat/upload_session.h"
#include "core/lifecycle.h"
#include "core/main_window.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "game/game_window.h"

namespace anticheat {
namespace {

constexpr std::uint8_t kPrintScreenKey = 0x2C;

// The mark goes on first and the copy over it: a mark that stays visible tells the server which path
// produced a picture whose copy failed.
platform::Pixels Marked(platform::Screen& display, int w, int h, const char* mark) {
  platform::Pixels shot(w, h, platform::Blue);
  display.DrawText(shot, 5, 5, mark, platform::Blue);
  return shot;
}

// The picture of the path that r selects, made without CaptureLock: the clipboard path waits with window
// messages running, and the lock must never be held across a wait.
std::optional<platform::Pixels> CaptureByPath(int r) {
  platform::Screen& display = core::TheScreen();
  if (r < 95) {
    const platform::Size screen = display.ScreenSize();
    const int w = std::min(ShotWidth, screen.width), h = std::min(ShotHeight, screen.height);
    platform::Pixels shot = Marked(display, w, h, r < 75 ? "Code 002" : "Code 003");
    const auto copy = r < 75 ? display.CaptureScreenBlock((screen.width - w) / 2, (screen.height - h) / 2, w, h)
                             : display.CaptureScreenScaled(w, h);
    if (copy) shot.CopyFrom(*copy, 0, 0, w, h, 0, 0);
    return shot;
  }
  if (display.DesktopIsPrimaryScreen() || PrintScreenOpensSnipping(core::TheUserStore())) {
    // The Print Screen picture is the whole desktop, so its middle block is copied from the screen
    // directly: with one screen the player's clipboard and its history stay untouched, and where the key
    // opens the screen-snip overlay no key is pressed, so the overlay never opens over the game.
    const platform::DesktopArea desktop = display.VirtualScreen();
    const int w = std::min(ShotWidth, desktop.size.width), h = std::min(ShotHeight, desktop.size.height);
    platform::Pixels shot = Marked(display, w, h, "Code 004");
    const auto copy = display.CaptureScreenBlock(desktop.left + (desktop.size.width - w) / 2,
                                                 desktop.top + (desktop.size.height - h) / 2, w, h);
    if (copy) shot.CopyFrom(*copy, 0, 0, w, h, 0, 0);
    return shot;
  }
  // Several screens: Print Screen photographs all of them. Only a bitmap that arrived after the key press
  // is the picture; one that was there before is the player's.
  const std::uint32_t before = display.ClipboardSequence();
  core::TheKeyboard().KeyPress(kPrintScreenKey, 1);
  core::Delay(100);
  if (core::Closing()) return std::nullopt;  // the objects the capture goes into are about to be released
  const auto grab = display.TakeClipboardBitmap(before);
  // The player may have left the game during the wait: then the picture shows another window.
  const auto game = game::FindGameWindow();
  if (!game || !GameInFrontFullScreen(game->handle)) return std::nullopt;
  if (!grab || grab->Empty()) return std::nullopt;
  const int w = std::min(ShotWidth, grab->width), h = std::min(ShotHeight, grab->height);
  platform::Pixels shot = Marked(display, w, h, "Code 004");
  shot.CopyFrom(*grab, (grab->width - w) / 2, (grab->height - h) / 2, w, h, 0, 0);
  return shot;
}

}  // namespace

bool PrintScreenOpensSnipping(platform::UserStore& store) {
  const auto value = store.ReadRegistryDword(platform::RegRoot::CurrentUser, KeyboardSettingsPath, SnippingValueName);
  return value && *value == 1;
}

bool GameInFrontFullScreen(platform::WindowHandle game) {
  if (core::TheDesktop().ForegroundWindow() != game) return false;
  platform::Screen& display = core::TheScreen();
  const auto size = display.WindowSize(game);
  return size && *size == display.ScreenSize();
}

void CaptureShot(int r) {
  AntiCheatState& ac = AC();
  std::optional<platform::Pixels> shot;
  try {
    shot = CaptureByPath(r);
  } catch (...) {
    // A failed capture leaves ShotReady false; the next tick tries again.
  }
  // A session copying the capture holds the lock only for the copy; a tick that finds it held is skipped.
  std::unique_lock<std::recursive_mutex> lock(ac.CaptureLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  ac.ShotReady = false;
  ac.ShotBitmap = shot ? std::move(*shot) : platform::Pixels{};
  ac.ShotReady = shot.has_value();
}

void tmrScreenTimer() {
  core::Timer& tmrScreen = core::Timers().tmrScreen;
  tmrScreen.SetInterval(8000);
  const auto game = game::FindGameWindow();
  if (!game) return;
  tmrScreen.SetEnabled(false);
  if (AC().ScreenDC && core::S().ZVAC && GameInFrontFullScreen(game->handle)) CaptureShot(Random100());
  tmrScreen.SetEnabled(true);
}

void tmrConnectTimer() {
  core::Timer& tmrConnect = core::Timers().tmrConnect;
  AntiCheatState& ac = AC();
  tmrConnect.SetInterval(20000);
  const auto game = game::FindGameWindow();
  if (!game) return;
  tmrConnect.SetEnabled(false);
  if (ac.ShotReady && core::S().ZVAC && !ac.AcHost.empty() && GameInFrontFullScreen(game->handle)) {
    if (ac.UploadThread && !ac.UploadBusy) {
      ac.IdTCPClient.Disconnect();
      ac.UploadThread.reset();  // waits for the ended thread
    }
    if (!ac.UploadThread && !core::Closing()) {
      ac.ShotReady = false;
      try {
        ac.UploadThread = std::make_unique<TthdScreen>(ac.AcTicket, ac.AcHost, ac.AcPort);
      } catch (...) {
        // No thread this time; the next tick needs a new capture first.
      }
    }
  }
  tmrConnect.SetEnabled(true);
}

}  // namespace anticheat
