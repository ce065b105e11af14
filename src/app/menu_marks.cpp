/*
 * Maps the settings to the check marks the File and Options menus show, and turns each toggle
 * item's click into a settings change; the clicks only change the settings, and the marks are
 * worked out from them again by these functions.
 */
#include "app/menu_marks.h"

namespace app {

FileMenuMarks FileMenuCheckMarks(const core::Settings& s) { return {s.AutoSave, s.AutoConvert, s.LogIDs}; }

OptionsMenuMarks OptionsMenuCheckMarks(core::Settings& s) {
  OptionsMenuMarks marks;
  // Clearing BrowseLive writes into the settings, so the later mark for the pb_banned.cfg search
  // shows whenever BrowsePB is set.
  if (s.LiveName.empty() || s.LivePass.empty()) s.BrowseLive = false;
  // The two browse items form one radio group: the online search wins when both are set.
  marks.mnuBrowseLive = s.BrowseLive;
  marks.mnuBrowsePB = s.BrowsePB && !s.BrowseLive;
  marks.mnuAVK = s.AVK;
  // AVK outranks AutoVote: AVK true marks only the admin_vote_kick item, AVK false picks AutoVote
  // or NoVote, so exactly one vote item is checked.
  marks.mnuAutoVote = !s.AVK && s.AutoVote;
  marks.mnuNoVote = !s.AVK && !s.AutoVote;
  marks.mnuZVAC = s.ZVAC;
  marks.mnuAutoCheck = s.AutoCheck;
  return marks;
}

void mnuAutoSaveClick(core::Settings& s) { s.AutoSave = !s.AutoSave; }
void mnuAutoConvertClick(core::Settings& s) { s.AutoConvert = !s.AutoConvert; }
void mnuLogIDsClick(core::Settings& s) { s.LogIDs = !s.LogIDs; }
void mnuAutoCheckClick(core::Settings& s) { s.AutoCheck = !s.AutoCheck; }

void mnuNoVoteClick(core::Settings& s) {
  s.AVK = false;
  s.AutoVote = false;
}

void mnuAutoVoteClick(core::Settings& s) {
  s.AVK = false;
  s.AutoVote = true;
}

// AutoVote is set too, so voting still reads as on when AutoVote alone is looked at.
void mnuAVKClick(core::Settings& s) {
  s.AVK = true;
  s.AutoVote = true;
}

}  // namespace app
