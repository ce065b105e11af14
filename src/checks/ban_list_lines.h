// The text forms of a ban list: the game's ban file (banid lines, as writeid and the web ban managers write
// them) and the program's own custom.cfg form, in one file or mixed.
#pragma once

#include <string_view>

#include "checks/ban_list_index.h"

namespace checks {

// Adds the entries the lines name to builder, in their order. False when the text is not a ban list: no line
// names an account and some line is neither a list's line nor one the game's file skips (a web page, an
// error message, plain text).
bool ReadBanListLines(std::string_view text, BanListIndex::Builder& builder);

}  // namespace checks
