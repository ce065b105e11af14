#include "anticheat/scrambler.h"

#include "anticheat/protocol.h"

namespace anticheat {
namespace {

std::uint32_t Next(std::uint32_t key, std::uint8_t feedback) {
  return (key + feedback) * protocol::ScramblerMultiplier + protocol::ScramblerAddend;
}

// feedbackIsOutput: the scrambling direction feeds back what it produced, the unscrambling direction what
// it read, so both walk through the same keys.
template <typename Bytes>
Bytes Run(const Bytes& input, std::uint32_t key, bool feedbackIsOutput) {
  Bytes output(input.size(), 0);
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto in = static_cast<std::uint8_t>(input[i]);
    const auto out = static_cast<std::uint8_t>(in ^ static_cast<std::uint8_t>(key >> 8));
    output[i] = static_cast<typename Bytes::value_type>(out);
    key = Next(key, feedbackIsOutput ? out : in);
  }
  return output;
}

}  // namespace

std::string ScrambleText(const std::string& text, std::uint32_t key) { return Run(text, key, true); }

std::string UnscrambleText(const std::string& scrambled, std::uint32_t key) { return Run(scrambled, key, false); }

std::vector<std::uint8_t> ScrambleStream(const std::vector<std::uint8_t>& stream, std::uint32_t key) {
  return Run(stream, key, true);
}

}  // namespace anticheat
