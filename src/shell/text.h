// Small text helpers shared by every subsystem. Texts are single-byte; case rules are those of ASCII.
#pragma once

#include <string>

namespace shell {

std::string LowerCase(std::string text);
// Removes the characters with codes 0 to 32 at both ends.
std::string Trim(const std::string& text);

}  // namespace shell
