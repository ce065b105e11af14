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
  // Of a question with a tick (AskWithTick): the text below the question and the tick's caption.
  std::string details = "";
  std::string tickCaption = "";
};

class FakeMessageBoxes : public platform::MessageBoxes, public Journaled {
 public:
  std::deque<platform::MsgResult> answers;  // next answers; by default Ok, or No to a question
  std::function<void()> onMessageBox;       // runs while a box is open
  std::vector<ShownMessage> messages;
  std::deque<bool> ticks;  // the tick as the player leaves it in the next questions with one; by default unticked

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

  // Listed with the message boxes (its text is the question) and answered from the same list.
  platform::TickedAnswer AskWithTick(const std::string& question, const std::string& details,
                                     const std::string& caption, const std::string& tickCaption) override {
    messages.push_back(
        {question, caption, platform::MsgButtons::YesNoDefaultNo, platform::MsgIcon::Question, details, tickCaption});
    Note("AskWithTick");
    if (onMessageBox) onMessageBox();
    platform::TickedAnswer result;
    if (!answers.empty()) {
      result.answer = answers.front();
      answers.pop_front();
    }
    if (!ticks.empty()) {
      result.ticked = ticks.front();
      ticks.pop_front();
    }
    return result;
  }
};

}  // namespace testing_support
