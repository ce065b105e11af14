// zvtiger NAME: a player looked up on GameTiger; the rows of the result page become console lines.
#pragma once

#include <string>
#include <vector>

namespace online {

inline constexpr const char* TigerMarker = "<!-- gametiger results -->";

// The text without markup: "<" up to and including the next ">" goes; a "<" without a later ">" removes the
// rest; a lone ">" stays.
std::string StripTags(const std::string& text);

// One result line as the row shown in the console: cells 1 (cut to 15 characters), 3, 5 and 6, three blanks
// between them.
std::string TigerRow(const std::string& line);

// The answer for a result page: the header, one untagged echo line per result row, the closing lines.
// Window messages are handled after every scanned line.
std::vector<std::string> TigerAnswer(const std::string& page);

// Fetches "/search?game=all&player=" + the search text as typed and sends the answer; a failed request
// is logged and sends nothing.
void GameTigerSearch(const std::string& searchText);

}  // namespace online
