// The JSON player lists that the player-check tools of other Valve games share by URL.
#pragma once

#include <string>
#include <string_view>

#include "checks/ban_list_index.h"

namespace checks {

// Reads {"file_info": {"title": ...}, "players": [{"steamid": ..., "attributes": [...], "proof": [...],
// "last_seen": {"player_name": ..., "time": ...}}, ...]} as it streams by, without building the document.
// Adds each entry that names a Steam account to builder and sets title to file_info's title. An entry whose
// known members have other types, or whose steamid names no account, is left out. False when the text is no
// JSON, or has no "players" array.
bool ReadBanListJson(std::string_view text, BanListIndex::Builder& builder, std::string& title);

}  // namespace checks
