#include "game/keyvalues.h"

#include <optional>

namespace game {
namespace {

enum class TokenKind { Text, Open, Close, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  bool quoted = false;
  std::string raw;  // a quoted word as it stands between its quotes
};

// Splits the text into quoted or bare words and braces, passing over blanks, line ends and comments.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {
    // Steam writes no byte order mark, but an editor may add one.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }

  Token Next() {
    SkipSpaceAndComments();
    if (at_ >= text_.size()) return {};
    const char c = text_[at_];
    if (c == '{' || c == '}') {
      ++at_;
      return {c == '{' ? TokenKind::Open : TokenKind::Close, "", false, ""};
    }
    if (c == '"') return Quoted();
    std::string bare = Bare();
    return {TokenKind::Text, bare, false, bare};
  }

 private:
  void SkipSpaceAndComments() {
    while (at_ < text_.size()) {
      if (static_cast<unsigned char>(text_[at_]) <= ' ') {
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        const auto end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else {
        return;
      }
    }
  }

  // A quoted word runs to the next unescaped quote, or to the end of a file that lacks it. Only the escapes
  // Steam writes are read (\\ and \"); any other backslash is a path's own, as a hand edit writes it. A
  // \" that a line end, a brace or the end of the file follows is a hand-written trailing backslash
  // before the closing quote ("F:\Games\"), not an escaped quote that would swallow the rest of the file.
  Token Quoted() {
    Token token{TokenKind::Text, "", true, ""};
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') break;
      if (c == '\\' && at_ < text_.size() && (text_[at_] == '\\' || text_[at_] == '"')) {
        const char escaped = text_[at_++];
        if (escaped == '"' && ClosesValue(at_)) {
          token.text += '\\';
          token.raw += '\\';
          break;
        }
        token.text += escaped;
        token.raw += c;
        token.raw += escaped;
        continue;
      }
      token.text += c;
      token.raw += c;
    }
    return token;
  }

  // Whether only blanks stand between at and a line end, a closing brace or the end of the text.
  bool ClosesValue(std::size_t at) const {
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    return at >= text_.size() || text_[at] == '\r' || text_[at] == '\n' || text_[at] == '}';
  }

  std::string Bare() {
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (static_cast<unsigned char>(c) <= ' ' || c == '{' || c == '}' || c == '"') break;
      ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// A platform condition such as [$WIN32] or [!$X360] that may follow a value.
bool IsCondition(const Token& token) {
  return !token.quoted && token.text.size() >= 2 && token.text.front() == '[' && token.text.back() == ']';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<KeyValue> ParseKeyValues(std::string_view text) {
  std::vector<KeyValue> root;
  // The blocks being filled, outermost first. Only the innermost one grows while it is open, so the
  // pointers into its parents stay valid.
  std::vector<std::vector<KeyValue>*> open{&root};
  int readingOver = 0;  // blocks too deep to keep that are still open
  std::optional<std::string> key;
  Tokens tokens(text);
  for (Token token = tokens.Next(); token.kind != TokenKind::End; token = tokens.Next()) {
    if (readingOver > 0) {
      if (token.kind == TokenKind::Open) ++readingOver;
      if (token.kind == TokenKind::Close) --readingOver;
      continue;
    }
    switch (token.kind) {
      case TokenKind::Text:
        if (IsCondition(token)) break;
        if (!key) {
          key = std::move(token.text);
        } else {
          open.back()->push_back({std::move(*key), false, std::move(token.text), std::move(token.raw), {}});
          key.reset();
        }
        break;
      case TokenKind::Open:
        if (static_cast<int>(open.size()) > MaxKeyValuesDepth) {
          readingOver = 1;
        } else {
          open.back()->push_back({key.value_or(""), true, "", "", {}});
          open.push_back(&open.back()->back().children);
        }
        key.reset();
        break;
      case TokenKind::Close:
        key.reset();  // a key without a value says nothing
        if (open.size() > 1) open.pop_back();
        break;
      case TokenKind::End:
        break;
    }
  }
  return root;
}

const KeyValue* FindKey(const std::vector<KeyValue>& entries, std::string_view name) {
  for (const KeyValue& entry : entries) {
    if (entry.key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < name.size(); ++i) same = Lower(entry.key[i]) == Lower(name[i]);
    if (same) return &entry;
  }
  return nullptr;
}

}  // namespace game
