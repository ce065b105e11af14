// The user's store in native tests: registry keys as maps the test fills and reads, and a recognisable,
// reversible "protection" that is never the clear text.
#pragma once

#include <map>
#include <string>

#include "platform/user_store.h"
#include "support/fakes/journal.h"

namespace testing_support {

class FakeUserStore : public platform::UserStore, public Journaled {
 public:
  using Values = std::map<std::string, platform::RegValue>;

  std::map<std::string, Values> registry;         // HKEY_CURRENT_USER: key path -> values
  std::map<std::string, Values> machineRegistry;  // HKEY_LOCAL_MACHINE: key path -> values
  bool registryBroken = false;
  bool protectionBroken = false;

  static platform::RegValue Dword(std::int32_t value);
  static platform::RegValue Text(const std::string& value);
  // A REG_MULTI_SZ as its UTF-8 strings, each ended by a NUL, and back; an empty string ends the list.
  static platform::RegValue List(const std::vector<std::string>& values);
  static std::vector<std::string> ListOf(const platform::RegValue& value);
  Values& Key(const std::string& path) { return registry[path]; }

  std::unique_ptr<platform::RegistryKey> OpenUserKey(const std::string& path) override;
  std::optional<std::string> ReadRegistryText(platform::RegRoot root, const std::string& path,
                                              const std::string& name) override;
  std::optional<std::uint32_t> ReadRegistryDword(platform::RegRoot root, const std::string& path,
                                                 const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> ProtectSecret(const std::string& secret) override;
  std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& blob) override;

  // A key's value is noted when it is written as Unicode text, since on Windows that differs from WriteString.
  void NoteUnicodeWrite(const std::string& name) { Note("WriteUnicode " + name); }

 private:
  const platform::RegValue* Find(platform::RegRoot root, const std::string& path, const std::string& name) const;
};

}  // namespace testing_support
