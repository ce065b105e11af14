#include "checks/ban_list_index.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/player_id.h"

namespace checks {
namespace {

// A WONID's key: its count of digits (at most 17) above its value (below 10^17 < 2^57), so that leading
// zeros stay part of it, as of its text.
constexpr int kWonidLengthShift = 59;

// A reference: the reason's offset in the arena below 2^30, the entry's kind in the top two bits.
constexpr int kKindShift = 30;
constexpr std::uint32_t kOffsetMask = (1u << kKindShift) - 1;

std::uint32_t Ref(std::uint32_t offset, BanEntryKind kind) {
  return offset | (static_cast<std::uint32_t>(kind) << kKindShift);
}

BanEntryKind KindOf(std::uint32_t ref) { return static_cast<BanEntryKind>(ref >> kKindShift); }

std::optional<std::uint64_t> WonidKey(std::string_view digits) {
  if (digits.empty() || digits.size() > BanListIndex::Builder::kMaxWonidDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return (static_cast<std::uint64_t>(digits.size()) << kWonidLengthShift) | value;
}

// The reason's first kMaxReasonBytes bytes, less the start of a UTF-8 sequence that the cut would split.
std::string_view CutReason(std::string_view reason) {
  constexpr std::size_t kMax = BanListIndex::Builder::kMaxReasonBytes;
  if (reason.size() <= kMax) return reason;
  std::size_t end = kMax;
  auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(reason[at]) & 0xC0) == 0x80; };
  // A UTF-8 sequence has at most three bytes after its first; text in another encoding is cut as it is.
  while (end > kMax - 3 && continuation(end)) --end;
  if (continuation(end)) end = kMax;
  return reason.substr(0, end);
}

std::string_view ReasonAt(const std::vector<char>& arena, std::uint32_t offset) {
  const auto length = static_cast<unsigned char>(arena[offset]);
  return std::string_view(arena.data() + offset + 1, length);
}

// A hash of the first and the last eight bytes and the length: reasons that differ (a case number, a date,
// a name) differ there nearly always, and the rare pair that does not is told apart by comparing bytes.
std::uint64_t HashOf(std::string_view text) {
  auto word = [&](std::size_t at) {
    std::uint64_t value = 0;
    std::memcpy(&value, text.data() + at, std::min<std::size_t>(8, text.size() - at));
    return value;
  };
  const std::uint64_t head = word(0);
  const std::uint64_t tail = text.size() > 8 ? word(text.size() - 8) : 0;
  std::uint64_t hash = (head ^ (tail * 0x9E3779B97F4A7C15ULL) ^ text.size()) * 0xFF51AFD7ED558CCDULL;
  return hash ^ (hash >> 29);
}

// Sorts account entries (the account above its reference) by account, keeping the list's order among
// equal accounts: a least-significant-digit radix sort by 11-bit digits, which passes over the digits that
// all accounts share. A million entries take three passes where a comparison sort takes twenty.
void SortByAccount(std::vector<std::uint64_t>& items) {
  if (items.size() < 2) return;
  constexpr int kDigitBits = 11;
  constexpr int kDigits = 3;  // 32 bits of account
  constexpr std::uint64_t kDigitMask = (1u << kDigitBits) - 1;
  auto digit = [](std::uint64_t item, int at) {
    return static_cast<std::size_t>((item >> (32 + at * kDigitBits)) & kDigitMask);
  };
  std::vector<std::array<std::uint32_t, 1u << kDigitBits>> counts(kDigits);
  for (std::uint64_t item : items)
    for (int at = 0; at < kDigits; ++at) ++counts[at][digit(item, at)];
  std::vector<std::uint64_t> sorted;
  for (int at = 0; at < kDigits; ++at) {
    auto& count = counts[at];
    if (count[digit(items.front(), at)] == items.size()) continue;
    if (sorted.empty()) sorted.resize(items.size());
    std::uint32_t start = 0;
    for (std::uint32_t& bucket : count) start += std::exchange(bucket, start);
    for (std::uint64_t item : items) sorted[count[digit(item, at)]++] = item;
    items.swap(sorted);
  }
}

// Sorted items to one per key, in place: the first item's reason, the first votable kind among them (else
// JsonOther).
template <typename Item, typename KeyOf, typename RefOf, typename WithRef>
void Collapse(std::vector<Item>& items, KeyOf keyOf, RefOf refOf, WithRef withRef) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size();) {
    const Item first = items[i];
    BanEntryKind kind = BanEntryKind::JsonOther;
    for (; i < items.size() && keyOf(items[i]) == keyOf(first); ++i)
      if (kind == BanEntryKind::JsonOther) kind = KindOf(refOf(items[i]));
    items[kept++] = withRef(first, Ref(refOf(first) & kOffsetMask, kind));
  }
  items.resize(kept);
  // Repeats are few in a list; when many were dropped, the room they took is given back.
  if (kept < items.capacity() / 8 * 7) items.shrink_to_fit();
}

}  // namespace

bool IsVotable(BanEntryKind kind) { return kind != BanEntryKind::JsonOther; }

BanListHit BanListIndex::HitOf(std::uint32_t ref) const {
  return BanListHit{ReasonAt(reasons_, ref & kOffsetMask), KindOf(ref)};
}

std::optional<BanListHit> BanListIndex::Find(std::string_view statusId) const {
  const PlayerId id = ClassifyId(statusId);
  if (id.kind == IdKind::Steam) return FindAccount(id.account);
  if (id.kind != IdKind::Wonid) return std::nullopt;
  const auto key = WonidKey(statusId);
  if (!key) return std::nullopt;
  const auto at = std::lower_bound(wonids_.begin(), wonids_.end(), *key,
                                   [](const auto& wonid, std::uint64_t k) { return wonid.first < k; });
  if (at == wonids_.end() || at->first != *key) return std::nullopt;
  return HitOf(at->second);
}

std::optional<BanListHit> BanListIndex::FindAccount(std::uint32_t steamAccount) const {
  const std::uint64_t first = static_cast<std::uint64_t>(steamAccount) << 32;
  const auto at = std::lower_bound(accounts_.begin(), accounts_.end(), first);
  if (at == accounts_.end() || (*at >> 32) != steamAccount) return std::nullopt;
  return HitOf(static_cast<std::uint32_t>(*at));
}

std::size_t BanListIndex::MemoryBytes() const {
  return accounts_.capacity() * sizeof(accounts_[0]) + wonids_.capacity() * sizeof(wonids_[0]) +
         reasons_.capacity();
}

BanListIndex::Builder::Builder() : reasons_(1, '\0'), recent_(4096, 0) {}  // offset 0: the empty reason

void BanListIndex::Builder::Reserve(std::size_t entries, std::size_t reasonBytes) {
  accounts_.reserve(entries);
  reasons_.reserve(reasonBytes);
}

void BanListIndex::Builder::AddAccount(std::uint32_t steamAccount, std::string_view reason, BanEntryKind kind) {
  accounts_.push_back(static_cast<std::uint64_t>(steamAccount) << 32 | Ref(Intern(CutReason(reason)), kind));
}

bool BanListIndex::Builder::AddWonid(std::string_view digits, std::string_view reason, BanEntryKind kind) {
  const auto key = WonidKey(digits);
  if (!key) return false;
  wonids_.emplace_back(*key, Ref(Intern(CutReason(reason)), kind));
  return true;
}

// The offset of an equal reason kept recently, else of the reason appended now. Lists repeat a few reasons
// ("cheater", "Banned by console") over thousands of entries; a table of every reason would cost more time
// than those few save in bytes.
std::uint32_t BanListIndex::Builder::Intern(std::string_view reason) {
  if (reason.empty()) return 0;
  const std::uint64_t hash = HashOf(reason);
  std::uint64_t& recent = recent_[hash & (recent_.size() - 1)];
  // The arena is read only when the hashes agree: most reasons of a long list are new.
  const std::uint64_t tag = hash & 0xFFFFFFFF00000000ULL;
  const auto recentOffset = static_cast<std::uint32_t>(recent) - 1;
  if ((recent & 0xFFFFFFFF00000000ULL) == tag && recent != tag && ReasonAt(reasons_, recentOffset) == reason)
    return recentOffset;
  // The offset must fit beside the kind. A list of at most 64 MiB never comes near it; beyond, the
  // reason is dropped rather than wrapped onto another's.
  if (reasons_.size() + 1 + reason.size() > kOffsetMask) return 0;
  const auto offset = static_cast<std::uint32_t>(reasons_.size());
  reasons_.push_back(static_cast<char>(reason.size()));
  reasons_.insert(reasons_.end(), reason.begin(), reason.end());
  recent = tag | (offset + 1);
  return offset;
}

BanListIndex BanListIndex::Builder::Build() {
  // Stable: the entries of one key stay in the list's order, so the first is the list's first.
  SortByAccount(accounts_);
  Collapse(
      accounts_, [](std::uint64_t item) { return item >> 32; },
      [](std::uint64_t item) { return static_cast<std::uint32_t>(item); },
      [](std::uint64_t item, std::uint32_t ref) { return (item & 0xFFFFFFFF00000000ULL) | ref; });
  std::stable_sort(wonids_.begin(), wonids_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Collapse(
      wonids_, [](const auto& item) { return item.first; }, [](const auto& item) { return item.second; },
      [](const auto& item, std::uint32_t ref) { return std::make_pair(item.first, ref); });
  reasons_.shrink_to_fit();
  BanListIndex index;
  index.accounts_ = std::move(accounts_);
  index.wonids_ = std::move(wonids_);
  index.reasons_ = std::move(reasons_);
  *this = Builder();
  return index;
}

}  // namespace checks
