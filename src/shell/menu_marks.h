// The settings behind the File and Options menus: what their toggle items change, and which check marks
// the menus show when they open.
#pragma once

#include "shell/settings.h"

namespace shell {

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
};

FileMenuMarks FileMenuCheckMarks(const Settings& settings);
// Also switches the online search off for good when a credential is missing.
OptionsMenuMarks OptionsMenuCheckMarks(Settings& settings);

void mnuAutoSaveClick(Settings& settings);
void mnuAutoConvertClick(Settings& settings);
void mnuLogIDsClick(Settings& settings);
void mnuNoVoteClick(Settings& settings);
void mnuAutoVoteClick(Settings& settings);
void mnuAVKClick(Settings& settings);

}  // namespace shell
