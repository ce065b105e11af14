// Steam's KeyValues text, as in steamapps\libraryfolders.vdf: quoted keys and values, nested blocks in
// braces, "//" comments and the two backslash escapes Steam writes (\\ and \"). The reader is forgiving:
// what it cannot make sense of (a missing brace or quote, stray text, a platform condition such as
// [$WIN32]) it passes over, and it never nests deeper than MaxKeyValuesDepth.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr int MaxKeyValuesDepth = 32;

struct KeyValue {
  std::string key;
  bool block = false;
  std::string value;               // a key with a text; empty for a block
  // The value's text as it stands between its quotes, escapes not read: a file edited by hand holds
  // single backslashes ("D:\Games\"), which only this reading keeps.
  std::string raw;
  std::vector<KeyValue> children;  // a block's entries, in file order
};

// The top-level entries of the text. Blocks nested deeper than MaxKeyValuesDepth are read over and left out.
std::vector<KeyValue> ParseKeyValues(std::string_view text);

// The first entry of the list whose key, ignoring ASCII case, is the name; nullptr when there is none.
const KeyValue* FindKey(const std::vector<KeyValue>& entries, std::string_view name);

}  // namespace game
