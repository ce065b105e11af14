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

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Owned by the innermost open dialog of the program, otherwise by the main window while it is visible.
  // The text is UTF-8, or single-byte text of the ANSI code page (see files.h).
  virtual MsgResult MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                               MsgIcon icon) = 0;
};

}  // namespace platform
