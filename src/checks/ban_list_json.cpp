/*
 * Streams a shared player list through nlohmann::json's SAX interface into a BanListIndex::Builder
 * without building the document. PlayerListReader keeps a stack of the frames it reads: the top
 * object, file_info, the players array, an entry, and the entry's attributes, proof and last_seen.
 * A counter holds the depth of containers it passes over. key() sets member_, so the next scalar
 * or container knows where it belongs. Scalars fill the current Entry, and closing an entry
 * commits it to the builder unless a known member had the wrong type or no account was found.
 */
#include "checks/ban_list_json.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "checks/player_id.h"

namespace checks {
namespace {

using Json = nlohmann::json;

// Bytes up to 32 (space and control characters) are blank; bytes of UTF-8 sequences are above 127
// and stay.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

// The containers of the list that are read; everything else is passed over.
enum class Frame : std::uint8_t { Top, FileInfo, Players, Entry, Attributes, Proof, LastSeen };

// The member whose value comes next.
enum class Member : std::uint8_t { Other, Players, FileInfo, Title, SteamId, Attributes, Proof, LastSeen, PlayerName, Time };

// Unsigned is reported only after number_ is set, and String only after text_ is set.
enum class Value : std::uint8_t { Null, String, Unsigned, Number, Other };

// One entry of "players" while it is read.
struct Entry {
  // Empty until a steamid names an account.
  std::optional<std::uint32_t> account;
  // Set when a known member has another type; the whole entry is then dropped at commit.
  bool wrongType = false;
  bool cheater = false;
  // When a proof is present it becomes the reason instead of the attributes.
  bool hasProof = false;
  std::string proof;       // the first proof that is not blank
  std::string attributes;  // joined by ", " (only as far as a reason keeps)
};

// The handler of nlohmann::json's SAX parser (the names of its events are the library's). Containers that
// are not read are counted, not stacked, so a deep nesting costs nothing here.
class PlayerListReader {
 public:
  // The builder and the title are held by reference and must outlive the reader.
  PlayerListReader(BanListIndex::Builder& builder, std::string& title) : builder_(builder), title_(title) {}

  bool SawPlayers() const { return sawPlayers_; }

  bool null() { return Scalar(Value::Null); }
  bool boolean(bool) { return Scalar(Value::Other); }
  // Negative integers arrive here rather than in number_unsigned, so they never name an account.
  bool number_integer(Json::number_integer_t) { return Scalar(Value::Number); }  // negative: no account
  bool number_unsigned(Json::number_unsigned_t number) {
    number_ = number;
    return Scalar(Value::Unsigned);
  }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar(Value::Number); }
  bool string(Json::string_t& text) {
    // Scalar reads *text_ within this same call.
    text_ = &text;
    return Scalar(Value::String);
  }
  bool binary(Json::binary_t&) { return Scalar(Value::Other); }
  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& name) {
    // Keys inside skipped containers are ignored.
    if (skipped_ == 0) member_ = MemberNamed(frames_.back(), name);
    return true;
  }
  // Returning false stops sax_parse, which then returns false.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // A name counts only in its own frame and only in this exact spelling, so "title" inside an
  // entry is Other.
  static Member MemberNamed(Frame frame, std::string_view name) {
    switch (frame) {
      case Frame::Top:
        if (name == "players") return Member::Players;
        if (name == "file_info") return Member::FileInfo;
        break;
      case Frame::FileInfo:
        if (name == "title") return Member::Title;
        break;
      case Frame::Entry:
        if (name == "steamid") return Member::SteamId;
        if (name == "attributes") return Member::Attributes;
        if (name == "proof") return Member::Proof;
        if (name == "last_seen") return Member::LastSeen;
        break;
      case Frame::LastSeen:
        if (name == "player_name") return Member::PlayerName;
        if (name == "time") return Member::Time;
        break;
      default:
        break;
    }
    return Member::Other;
  }

  // For example, {"players":[{"attributes":["cheater"]}]} stacks Top, Players, Entry and
  // Attributes.
  bool Open(bool array) {
    if (skipped_ > 0) {
      ++skipped_;
      return true;
    }
    if (frames_.empty()) {
      // Returning false ends the parse, so ReadBanListJson returns false.
      if (array) return false;  // the top is no object
      frames_.push_back(Frame::Top);
      return true;
    }
    // A container not matched below is counted in skipped_ instead of being stacked.
    std::optional<Frame> read;
    switch (frames_.back()) {
      case Frame::Top:
        if (member_ == Member::Players && array) {
          read = Frame::Players;
          sawPlayers_ = true;
        } else if (member_ == Member::FileInfo && !array) {
          read = Frame::FileInfo;
        }
        break;
      case Frame::Players:  // an element that is no object is no entry
        if (!array) {
          read = Frame::Entry;
          entry_ = Entry();
        }
        break;
      case Frame::Entry:
        if (member_ == Member::Attributes && array) {
          read = Frame::Attributes;
        } else if (member_ == Member::Proof && array) {
          read = Frame::Proof;
        } else if (member_ == Member::LastSeen && !array) {
          read = Frame::LastSeen;
        } else if (member_ != Member::Other) {
          entry_.wrongType = true;
        }
        break;
      case Frame::Attributes:
      case Frame::Proof:
        // A nested container inside attributes or proof spoils the entry.
        entry_.wrongType = true;
        break;
      case Frame::LastSeen:
        // player_name or time given as a container spoils the entry.
        if (member_ != Member::Other) entry_.wrongType = true;
        break;
      case Frame::FileInfo:
        break;
    }
    if (read) {
      frames_.push_back(*read);
    } else {
      ++skipped_;
    }
    return true;
  }

  bool Close() {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    // sax_parse reports each close after its open, so the top frame is the one being closed.
    const Frame closed = frames_.back();
    frames_.pop_back();
    // An entry is committed only when its object closes, so its members may come in any order.
    if (closed == Frame::Entry) Commit();
    return true;
  }

  bool Scalar(Value value) {
    if (skipped_ > 0) return true;
    // A top-level scalar is rejected like a top-level array.
    if (frames_.empty()) return false;  // the top is no object
    switch (frames_.back()) {
      case Frame::FileInfo:
        // Only the first string title is kept, trimmed; a later title or one of another type
        // leaves it unchanged.
        if (member_ == Member::Title && value == Value::String && !sawTitle_) {
          title_ = Trimmed(*text_);
          sawTitle_ = true;
        }
        break;
      case Frame::Entry:
        EntryMember(value);
        break;
      case Frame::Attributes:
        if (value != Value::String) {
          entry_.wrongType = true;
        } else {
          Attribute(*text_);
        }
        break;
      case Frame::Proof:
        if (value != Value::String) {
          entry_.wrongType = true;
        } else if (const std::string_view proof = Trimmed(*text_); !entry_.hasProof && !proof.empty()) {
          entry_.proof = proof;
          entry_.hasProof = true;
        }
        break;
      case Frame::LastSeen:
        // Only the types are checked; null is allowed for both, and time may be any number.
        if ((member_ == Member::PlayerName && value != Value::String && value != Value::Null) ||
            (member_ == Member::Time && value != Value::Unsigned && value != Value::Number && value != Value::Null))
          entry_.wrongType = true;
        break;
      case Frame::Top:
      case Frame::Players:
        break;
    }
    return true;
  }

  // A member of an entry that is not a container. null stands for a member left out.
  void EntryMember(Value value) {
    switch (member_) {
      case Member::SteamId:
        // The reset comes first, so a later steamid that names no account undoes an earlier one
        // that did.
        entry_.account.reset();
        if (value == Value::String) {
          const PlayerId id = ClassifyId(*text_);
          if (id.kind == IdKind::Steam) entry_.account = id.account;
        } else if (value == Value::Unsigned) {
          // A number counts only from SteamId64(0) to SteamId64(0xFFFFFFFF), and the account is
          // its distance from SteamId64(0).
          if (number_ >= SteamId64(0) && number_ <= SteamId64(0xFFFFFFFFu))
            entry_.account = static_cast<std::uint32_t>(number_ - SteamId64(0));
        }
        break;
      case Member::Attributes:
      case Member::Proof:
      case Member::LastSeen:
        // null stands for a left-out member; any other scalar where a container belongs spoils the
        // entry.
        if (value != Value::Null) entry_.wrongType = true;
        break;
      default:
        break;
    }
  }

  void Attribute(std::string_view attribute) {
    // "cheater" is matched exactly and still counts after the joined text stops growing.
    if (attribute == "cheater") entry_.cheater = true;
    // A reason is cut at its limit anyway; a list of thousands of attributes must not make a long one.
    if (entry_.attributes.size() > BanListIndex::Builder::kMaxReasonBytes) return;
    // For example, ["cheater","bot"] gives "cheater, bot".
    if (!entry_.attributes.empty()) entry_.attributes += ", ";
    entry_.attributes += attribute;
  }

  void Commit() {
    // Spoiled entries and entries without an account are dropped silently.
    if (entry_.wrongType || !entry_.account) return;
    // With neither proof nor attributes, the reason is empty; the builder cuts long reasons.
    const std::string& reason = entry_.hasProof ? entry_.proof : entry_.attributes;
    builder_.AddAccount(*entry_.account, reason, entry_.cheater ? BanEntryKind::JsonCheater : BanEntryKind::JsonOther);
  }

  BanListIndex::Builder& builder_;
  std::string& title_;
  std::vector<Frame> frames_;  // at most four deep
  std::size_t skipped_ = 0;    // depth inside a container that is passed over
  Member member_ = Member::Other;
  Json::string_t* text_ = nullptr;
  Json::number_unsigned_t number_ = 0;
  Entry entry_;
  bool sawPlayers_ = false;
  bool sawTitle_ = false;
};

}  // namespace

bool ReadBanListJson(std::string_view text, BanListIndex::Builder& builder, std::string& title) {
  PlayerListReader reader(builder, title);
  // sax_parse returns false on a syntax error or when the reader stops it.
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &reader);
  // A well-formed document without a top-level "players" array still fails, while an empty array
  // succeeds.
  return parsed && reader.SawPlayers();
}

}  // namespace checks
