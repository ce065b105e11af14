// A Steam community profile's address pasted where an id is asked for (zvadd, the manual search):
// steamcommunity.com/profiles/{64-bit id} names the account itself, steamcommunity.com/id/{name} a custom
// name that only the Steam Web API can turn into the account.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace checks {

enum class LinkKind {
  None,     // no profile address: the word is taken as it stands
  Profile,  // .../profiles/{64-bit id}
  Vanity,   // .../id/{name}
};

struct ProfileLink {
  LinkKind kind = LinkKind::None;
  std::string part;  // the 64-bit id's digits or the custom name, as the address holds them
};

// Reads "https://steamcommunity.com/profiles/{id}" and ".../id/{name}", with or without a final "/", also
// with "http://", without a scheme and with "www." before the host; the scheme, host and the words
// "profiles" and "id" in any case. Anything after the id or name but one "/" (a query, a sub-page) makes
// the word no link.
ProfileLink ReadProfileLink(std::string_view word);

// What a word typed as an id names. A word that is no profile address: the word itself. A profile address:
// its account as STEAM_0:X:Y; a custom name is looked up through the Steam Web API (on this thread, its
// waits letting window messages through) with the player's key. Otherwise error holds the line that tells
// why (no key, no such account, a failed request); stopped tells that a close ended the lookup, when
// nothing is to be told.
struct TypedAccount {
  std::string id;
  std::string error;
  bool stopped = false;
};
TypedAccount AccountOfTypedWord(const std::string& word);

}  // namespace checks
