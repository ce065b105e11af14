// The settings behind the File and Options menus: what their toggle items change, and which check marks
// the menus show when they open.
#pragma once

#include "core/settings.h"

namespace app {

struct FileMenuMarks {
  bool mnuAutoSave = false;
  bool mnuAutoConvert = false;
  bool mnuLogIDs = false;
};

struct OptionsMenuMarks {
  bool mnuBrowsePB = false;
  bool mnuBrowseLive = false;
  bool mnuNoVote = false;
  bool mnuAutoVote = false;
  bool mnuAVK = false;
  bool mnuZVAC = false;
  bool mnuAutoCheck = false;
};

FileMenuMarks FileMenuCheckMarks(const core::Settings& settings);
// Also switches the online search off for good when a credential is missing.
OptionsMenuMarks OptionsMenuCheckMarks(core::Settings& settings);

void mnuAutoSaveClick(core::Settings& settings);
void mnuAutoConvertClick(core::Settings& settings);
void mnuLogIDsClick(core::Settings& settings);
void mnuNoVoteClick(core::Settings& settings);
void mnuAutoVoteClick(core::Settings& settings);
void mnuAVKClick(core::Settings& settings);
void mnuAutoCheckClick(core::Settings& settings);

}  // namespace app
