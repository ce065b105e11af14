// The update check a second after start: the version file of the update host, the question to the user,
// and the signed program file downloaded as zvupdate.exe beside the running program. Start-up hands over
// to it after the message loop.
#pragma once

#include <string>
#include <vector>

namespace online {

inline constexpr const char* VersionFilePath = "/zandrovel.txt";
inline constexpr const char* UpdateProgramPath = "/zvupdate.exe";

// True when the offered version text is greater than the own one, compared character by character by
// character code; a text that begins another is the smaller.
bool IsNewerVersion(const std::string& offered, const std::string& own);

// The question for a version file of at least two lines; lines are separated by a lone carriage return.
std::string UpdateQuestion(const std::vector<std::string>& versionLines);

// The timer tmrUpdateCheck's work. After a verified download it closes the main window.
void CheckForUpdate();

}  // namespace online
