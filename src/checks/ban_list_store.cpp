/*
 * Maps each list address to a copy file and a state file in the folder, both named by a 64-bit
 * FNV-1a hash of the address, and reads and writes the JSON state kept between updates. Reading
 * gives nothing when the file is missing, the JSON does not parse, or its "address" differs from
 * the one asked, so callers fall back to EmptyBanListState. A missing or mistyped field reads as
 * "" or 0. Writing makes the folder first and hands the whole text to ReplaceAll.
 */
#include "checks/ban_list_store.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace checks {
namespace {

using Json = nlohmann::json;

// FNV-1a, 64 bits: stable across runs and builds, which std::hash is not.
std::string AddressKey(const std::string& address) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : address) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  // Sixteen hex digits and the terminator; %016llx pads with zeros, so every key has the same
  // length, e.g. a hash of 0xabc gives "0000000000000abc".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A field that is absent or not a string reads as "" instead of throwing, so a damaged field acts
// like an empty one.
std::string Text(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

BanListStored EmptyBanListState(const std::string& address) {
  BanListStored stored;
  stored.address = address;
  return stored;
}

std::string BanListFolder() {
  const std::string user = platform::files::UserDataFolder();
  return user.empty() ? "" : user + "\\lists";
}

std::string BanListCopyPath(const std::string& folder, const std::string& address) {
  return folder + "\\" + AddressKey(address) + ".list";
}

std::string BanListStatePath(const std::string& folder, const std::string& address) {
  return folder + "\\" + AddressKey(address) + ".state";
}

std::optional<BanListStored> ReadBanListState(const std::string& folder, const std::string& address) {
  const auto text = platform::files::ReadAll(BanListStatePath(folder, address));
  if (!text) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which is not an object, so the next
  // line refuses it.
  const Json state = Json::parse(*text, nullptr, false);
  // The stored address must match the one asked: two addresses whose hashes agree would otherwise
  // share one state.
  if (!state.is_object() || Text(state, "address") != address) return std::nullopt;
  BanListStored stored;
  stored.address = address;
  stored.etag = Text(state, "etag");
  stored.lastModified = Text(state, "last_modified");
  stored.lastError = Text(state, "last_error");
  stored.fileTitle = Text(state, "file_title");
  // Only an integer is taken; anything else leaves updated at 0, which reads as never updated.
  if (const auto updated = state.find("updated"); updated != state.end() && updated->is_number_integer())
    stored.updated = updated->get<std::int64_t>();
  return stored;
}

bool WriteBanListState(const std::string& folder, const BanListStored& state) {
  if (!platform::files::MakeFolders(folder)) return false;
  // The keys are those ReadBanListState looks for.
  const Json json = {{"address", state.address},      {"etag", state.etag},
                     {"last_modified", state.lastModified}, {"updated", state.updated},
                     {"last_error", state.lastError}, {"file_title", state.fileTitle}};
  // Texts from peers may hold any byte: what is not UTF-8 is replaced rather than failing the write.
  return platform::files::ReplaceAll(BanListStatePath(folder, state.address),
                                     json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace checks
