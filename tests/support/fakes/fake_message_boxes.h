// Message boxes in native tests: the boxes the program showed, answered from the test's list.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/message_boxes.h"
#include "support/fakes/journal.h"

namespace testing_support {

struct ShownMessage {
  std::string text;
  std::string caption;
  platform::MsgButtons buttons;
  platform::MsgIcon icon;
};

class FakeMessageBoxes : public platform::MessageBoxes, public Journaled {
 public:
  std::deque<platform::MsgResult> answers;  // next answers; by default Ok, or No to a question
  std::function<void()> onMessageBox;       // runs while a box is open
  std::vector<ShownMessage> messages;

  platform::MsgResult MessageBox(const std::string& text, const std::string& caption, platform::MsgButtons buttons,
                                 platform::MsgIcon icon) override {
    messages.push_back({text, caption, buttons, icon});
    Note("MessageBox");
    if (onMessageBox) onMessageBox();  // the box is a wait: window messages run while it is open
    if (!answers.empty()) {
      const auto answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return platform::IsQuestion(buttons) ? platform::MsgResult::No : platform::MsgResult::Ok;
  }
};

}  // namespace testing_support
