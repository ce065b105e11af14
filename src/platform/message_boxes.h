// Folder platform: the modal message box, the program's one way to tell the user something or ask a
// yes-or-no question.
#pragma once

#include <string>

namespace platform {

// YesNoDefaultNo: a question whose answer Yes turns on something the user must agree to; a press of Enter
// answers No.
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
inline bool IsQuestion(MsgButtons buttons) { return buttons != MsgButtons::Ok; }
enum class MsgIcon { None, Question, Error, Information };
enum class MsgResult { Ok, Yes, No, Cancel };

// The answer to a question with a check box below it ("Do not ask again"), and whether the box was ticked.
struct TickedAnswer {
  MsgResult answer = MsgResult::No;
  bool ticked = false;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Owned by the innermost open dialog of the program, otherwise by the main window while it is visible.
  // The text is UTF-8, or single-byte text of the ANSI code page (see files.h).
  virtual MsgResult MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                               MsgIcon icon) = 0;
  // A yes-or-no question (question icon, No the default button, so Enter never agrees) in bold, the
  // details below it, and a check box with the given caption, unticked at first. Closed otherwise than by
  // Yes or No (Esc, its close box) it answers No; the tick counts whatever the answer. Owned like a
  // message box.
  virtual TickedAnswer AskWithTick(const std::string& question, const std::string& details,
                                   const std::string& caption, const std::string& tickCaption) = 0;
};

}  // namespace platform
