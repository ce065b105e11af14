// Folder core: what every part of the program uses: options, settings, log pane, Delay, the system's parts, timers,
// text, names.
//
// The helpers every part of the program uses with the system: the log pane, the message box, the shell,
// the stop and the message-pumping wait.
#pragma once

#include <cstdint>
#include <string>

#include "core/system.h"

namespace core {

// Appends the text as a new last line of the main window's log pane. Window thread only.
void LogLine(const std::string& text);

// Appends the line to the log pane only when the program runs with -debug.
void DebugLine(const std::string& text);

// A message box with the program's title and only an OK button. When the Windows session ends nothing may
// wait for the user: the text goes into the log pane instead.
void ShowMessage(const std::string& text);

// Opens the file (a program, a document or a web address) through the shell; a failure is logged as
// "ERROR while opening {file} ! ("{message}")", with {file} followed by the parameters when there are any.
void OpenWithShell(const std::string& verb, const std::string& file, const std::string& params);

// Shows the message and ends the program at once, without the exit sequence of the main window; the
// game's files are put back first (the stop cleanup of the lifecycle).
[[noreturn]] void FatalStop(const std::string& message);
// The same without a message.
[[noreturn]] void QuietStop();

// Waits ms milliseconds while handling window messages; handles them at least once. The tick counter's
// wrap-around does no harm because only the unsigned difference is compared. Returns at once when a close
// has been requested: the caller then stops its work.
void Delay(std::uint32_t ms);

}  // namespace core
