/*
 * Follows the log from a remembered read position across looks. StartAtEnd records the file's
 * identity, size and first bytes. Each Take reopens the file and restarts from offset zero when
 * that file seems replaced, cut or gone. It then reads at most ReadPerLook bytes in 64 KiB chunks
 * and hands them to Add, which splits them at LF into whole lines. offset_, partial_ and the
 * skipping flags carry over from one Take to the next, so a line split across looks or chunks is
 * joined.
 */
#include "console/game_log_follower.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/files.h"

namespace console {
namespace files = platform::files;

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The first bytes of the open file, at most size of them.
std::string FirstBytes(files::InputFile& file, std::size_t size) {
  std::string head(size, '\0');
  // A size of zero, or a failed seek, gives an empty head.
  if (size == 0 || !file.Seek(0)) return {};
  const long long got = file.Read(head.data(), size);
  // A failed or empty read gives an empty head rather than a string of zero bytes.
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

}  // namespace

GameLogFollower::GameLogFollower(std::string path) : path_(std::move(path)) {}

void GameLogFollower::StartAtEnd() {
  known_ = false;
  offset_ = 0;
  head_.clear();
  partial_.clear();
  skipping_ = counting_ = false;
  files::InputFile file(path_);
  const auto look = file.IsOpen() ? file.LookAt() : std::nullopt;
  if (!look) return;
  known_ = true;
  identity_ = look->identity;
  offset_ = look->size;
  // The head holds up to 64 bytes; a 10-byte file gives a 10-byte head, which Take widens once the
  // file grows.
  head_ = FirstBytes(file, static_cast<std::size_t>(std::min<std::uint64_t>(kHeadBytes, offset_)));
  if (offset_ == 0) return;
  // Started in the middle of a line: its rest is no line of its own.
  char last = '\n';
  // skipping_ is set without counting_, so the rest of this line is dropped and never reported in
  // Taken::skipped.
  if (file.Seek(offset_ - 1) && file.Read(&last, 1) == 1 && last != '\n') skipping_ = true;
}

void GameLogFollower::Restart(Taken& taken) {
  taken.startedAnew = true;
  offset_ = 0;
  head_.clear();
  partial_.clear();
  skipping_ = counting_ = false;
}

void GameLogFollower::Add(const char* data, std::size_t size, Taken& taken) {
  while (size > 0) {
    const char* end = static_cast<const char*>(std::memchr(data, '\n', size));
    const std::size_t part = end == nullptr ? size : static_cast<std::size_t>(end - data);
    if (skipping_) {
      skippedLength_ += part;
    } else {
      partial_.append(data, part);
      // Once the unfinished line passes LongestLine (say 65,537 bytes), it switches to skipping.
      // skippedLength_ starts from what was kept and goes on counting, so the length reported at
      // its LF covers the whole line.
      if (partial_.size() > LongestLine) {
        skipping_ = counting_ = true;
        skippedLength_ = partial_.size();
        std::string().swap(partial_);  // the memory goes too
      }
    }
    if (end == nullptr) return;
    if (skipping_) {
      if (counting_) taken.skipped.push_back(skippedLength_);
      skipping_ = counting_ = false;
      skippedLength_ = 0;
    } else {
      // Only a CR right before the LF is removed; a CR anywhere else stays in the line.
      if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
      taken.lines.push_back(std::move(partial_));
      partial_.clear();
    }
    // The extra byte steps over the LF itself.
    data += part + 1;
    size -= part + 1;
  }
}

GameLogFollower::Taken GameLogFollower::Take() {
  Taken taken;
  files::InputFile file(path_);
  const auto look = file.IsOpen() ? file.LookAt() : std::nullopt;
  if (!look) {
    // Deleted (or not made yet): what comes next under the name is a new file, read from its start.
    if (known_) Restart(taken);
    known_ = false;
    return taken;
  }
  // The file counts as a new one when its identity changed, it shrank below the read position, or
  // its first bytes differ.
  if (known_ && (look->identity != identity_ || look->size < offset_ ||
                 FirstBytes(file, head_.size()) != head_)) {
    Restart(taken);
  } else if (!known_ && offset_ > look->size) {
    Restart(taken);
  }
  known_ = true;
  identity_ = look->identity;
  // A failed seek leaves the new bytes for the next look.
  if (look->size > offset_ && file.Seek(offset_)) {
    // With 10 MiB new, 4 MiB are read now and the rest over the following looks.
    std::uint64_t left = std::min<std::uint64_t>(look->size - offset_, ReadPerLook);
    std::string buffer(kChunk, '\0');
    while (left > 0) {
      const long long got = file.Read(buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, left)));
      // offset_ only grows by bytes actually read, so a short or failed read loses nothing.
      if (got <= 0) break;
      Add(buffer.data(), static_cast<std::size_t>(got), taken);
      offset_ += static_cast<std::uint64_t>(got);
      taken.bytes += static_cast<std::uint64_t>(got);
      left -= static_cast<std::uint64_t>(got);
    }
  }
  // The head is read again while it holds fewer than 64 bytes and the file has grown past it.
  if (head_.size() < kHeadBytes && offset_ > head_.size())
    head_ = FirstBytes(file, static_cast<std::size_t>(std::min<std::uint64_t>(kHeadBytes, offset_)));
  return taken;
}

}  // namespace console
