// The values agreed with the anticheat server. The program and the test server in tests/ both read them
// from here, so the two sides cannot drift apart.
#pragma once

#include <cstdint>

namespace anticheat::protocol {

// The client's first line.
inline constexpr const char* Greeting = "Zandrovel";
// Ends every scrambled text; scrambled bytes are never escaped.
inline constexpr const char* Terminator = "<EOL>";
// The only reply after which the server gets a picture.
inline constexpr const char* PictureRequest = "PIC";

// The handshake text is the phrase, the version text and the suffix, joined without separators.
inline constexpr const char* HandshakePhrase = "ZvAcShield";  // 10 ASCII letters and digits
inline constexpr const char* HandshakeSuffix = "R7x";         // 3 ASCII letters and digits

// Two values by which the server recognises this client build; sent as 8 upper-case hex digits each.
inline constexpr std::uint32_t AttestationWord1 = 0x5A0C1340;
inline constexpr std::uint32_t AttestationWord2 = 0x1E2B7F03;

// The running-key scrambler: K = (K + feedback) * Multiplier + Addend.
inline constexpr std::uint32_t ScramblerMultiplier = 52845;
inline constexpr std::uint32_t ScramblerAddend = 22719;

}  // namespace anticheat::protocol
