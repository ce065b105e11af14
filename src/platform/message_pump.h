// Folder platform: the clock of waits and the window thread's message pump: ticks, waits that keep the
// window alive, and the hand-over of a worker thread's results to the window thread.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Milliseconds since the system started; wraps around after about 49 days.
  virtual std::uint32_t TickCount() = 0;
  virtual void ProcessMessages() = 0;  // handles every pending window message of the calling thread
  // Sleeps until a window message arrives for the calling thread or ms milliseconds have passed.
  virtual void WaitForMessages(std::uint32_t ms) = 0;
  // Handles only the messages other threads and programs send to the calling thread's windows and wait on
  // (a close from another instance, the end of the session, a worker thread's hand-over); input, timers and
  // posted messages stay queued. Network waits of the window thread call it, so that the window takes a
  // close while it waits for a peer and never counts as hung, yet runs no menu or timer in the middle.
  virtual void ProcessSentMessages() = 0;
  // Runs the work on the window thread and returns when it is done; runs it at once when called there.
  // Worker threads (network readers, uploads) hand their results over this way.
  virtual void Synchronize(const std::function<void()>& work) = 0;
};

}  // namespace platform
