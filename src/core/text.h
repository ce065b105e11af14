// Small text helpers shared by every subsystem. Texts are single-byte; case rules are those of ASCII.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

std::string LowerCase(std::string text);
// Removes the characters with codes 0 to 32 at both ends.
std::string Trim(const std::string& text);
std::string_view TrimView(std::string_view text);
bool StartsWith(const std::string& text, const std::string& prefix);
bool Contains(const std::string& text, const std::string& part);
// Text from outside (player names, list comments, service answers, IRC) as it may stand in a console line:
// every double quote, CR, LF, NUL and other control byte (codes 0 to 31 and 127) removed. A quote would end
// the quoted text and a line end start a line of its own: either way the rest would run as a command.
std::string ConsoleText(std::string text);
// A text a peer sent (a status line, a TLS reason, a host name) as it may stand in the log pane and the
// game: console text, cut to PeerTextMax bytes (never inside a UTF-8 letter).
inline constexpr std::size_t PeerTextMax = 200;
std::string PeerText(std::string text);

// Directory part of a path with its trailing backslash ("C:\HL\cstrike\Zandrovel.exe" -> "C:\HL\cstrike\").
std::string DirectoryOf(const std::string& path);
// File-name part of a path.
std::string FileNameOf(const std::string& path);

// Lines of a text file as the game files are read: a line ends at CR LF, LF or a lone CR; a last line
// without an end still counts.
std::vector<std::string> SplitTextLines(const std::string& content);
// Each line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

}  // namespace core
