/*
 * Turns a word typed as an id into the id a search compares. A profile address's 64-bit id is
 * converted locally, while a custom name costs one Steam Web API request made with the player's
 * key. Text that is no address passes through unchanged. Any close seen during or after the
 * request returns only the stopped flag.
 */
#include "checks/profile_link.h"

#include <cstdint>

#include "checks/player_id.h"
#include "checks/steam_bans.h"
#include "core/lifecycle.h"
#include "core/text.h"
#include "online/http_client.h"
#include "online/service_hosts.h"
#include "online/steam_web_api.h"

namespace checks {
namespace {

// Takes the prefix off the front of text when text starts with it, in any case.
bool Take(std::string_view& text, std::string_view prefix) {
  // Only the text is lowered, so every prefix passed here must already be lower case.
  if (text.size() < prefix.size() || core::LowerCase(std::string(text.substr(0, prefix.size()))) != prefix)
    return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::string NoAccount(const std::string& link) { return "ERROR: " + link + " names no Steam account !"; }

// The account of a 64-bit id, as STEAM_0:X:Y; "" when the number names no individual account.
std::string AccountOfId64(std::string_view digits) {
  const PlayerId id = ClassifyId(digits);
  // The length check keeps only the 17-digit form; ClassifyId would also accept digits spelled as
  // STEAM_ or [U:1:] ids.
  if (id.kind != IdKind::Steam || digits.size() != 17) return "";
  return SteamIdText(id.account);
}

}  // namespace

ProfileLink ReadProfileLink(std::string_view word) {
  std::string_view rest = word;
  // A word with neither scheme keeps its start, so scheme-less addresses are read too.
  if (!Take(rest, "https://")) Take(rest, "http://");
  Take(rest, "www.");
  if (!Take(rest, "steamcommunity.com/")) return {};
  LinkKind kind = LinkKind::None;
  if (Take(rest, "profiles/"))
    kind = LinkKind::Profile;
  else if (Take(rest, "id/"))
    kind = LinkKind::Vanity;
  else
    return {};
  // Only one final slash is dropped; "profiles/123//" keeps a slash and the loop below rejects it.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty()) return {};
  for (char c : rest)
    if (c == '/' || c == '?' || c == '#' || static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return {};
  return {kind, std::string(rest)};
}

TypedAccount AccountOfTypedWord(const std::string& word) {
  const ProfileLink link = ReadProfileLink(word);
  switch (link.kind) {
    case LinkKind::None:
      return {word, "", false};
    case LinkKind::Profile: {
      const std::string id = AccountOfId64(link.part);
      if (id.empty()) return {"", NoAccount(word), false};
      return {id, "", false};
    }
    case LinkKind::Vanity:
      break;
  }
  const std::string key = online::SteamApiKey();
  if (key.empty()) return {"", "ERROR: " + word + " needs a Steam Web API key to be read !", false};
  std::optional<std::uint64_t> id64;
  try {
    const std::string url = online::ServiceUrl(online::SteamApiService(), online::ResolveVanityPath(key, link.part));
    id64 = online::ReadResolvedVanity(online::HTTP().Get(url));
  } catch (const online::HttpError& error) {
    if (core::Closing()) return {"", "", true};  // a close ended the request: nobody waits for an answer
    return {"", SteamLookupFailure(error, key), false};
  }
  if (core::Closing()) return {"", "", true};
  // A resolved number outside the individual accounts' range also ends as NoAccount, since
  // AccountOfId64 checks it again.
  const std::string id = id64 ? AccountOfId64(std::to_string(*id64)) : "";
  if (id.empty()) return {"", NoAccount(word), false};
  return {id, "", false};
}

}  // namespace checks
