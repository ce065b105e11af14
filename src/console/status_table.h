// Rows of the game's status reply: "#", the slot, the name in double quotes, then userid, uniqueid and
// columns that are not kept.
#pragma once

#include <string_view>

#include "checks/player_table.h"

namespace console {

inline constexpr std::string_view StatusHeader = "#      name userid uniqueid frag time ping loss adr";

// True when the untrimmed line continues a status table: not empty and starting with "#".
bool IsStatusRow(std::string_view line);

// Name, userid and uniqueid of a row. Nothing is validated: a short row gives empty fields.
checks::PlayerEntry ParseStatusRow(std::string_view row);

}  // namespace console
