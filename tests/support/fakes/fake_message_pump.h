// The message pump in native tests: a clock that moves only when the program waits (or by tickPerRead at
// every reading), and hooks that play what happens while messages are handled (a close, a timer).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/message_pump.h"

namespace testing_support {

class FakeMessagePump : public platform::MessagePump {
 public:
  std::uint32_t tick = 1000;
  std::uint32_t tickPerRead = 0;                // the clock moves on by this much at every reading
  std::function<void()> onProcessMessages;      // runs inside every message pump (a Delay, say)
  std::function<void()> onProcessSentMessages;  // runs where a network wait takes sent messages (a close)
  int processMessagesCount = 0;
  int processSentMessagesCount = 0;
  std::mutex synchronizeMutex;

  std::uint32_t TickCount() override { return tick += tickPerRead; }
  void ProcessMessages() override {
    ++processMessagesCount;
    if (onProcessMessages) onProcessMessages();
  }
  void WaitForMessages(std::uint32_t ms) override { tick += ms; }
  void ProcessSentMessages() override {
    ++processSentMessagesCount;
    if (onProcessSentMessages) onProcessSentMessages();
  }
  void Synchronize(const std::function<void()>& work) override {
    std::lock_guard<std::mutex> lock(synchronizeMutex);  // one hand-over at a time, as on a window thread
    work();
  }
};

}  // namespace testing_support
