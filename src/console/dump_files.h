// The console dump the game writes on "condump" and the name the poller renames it to while reading it.
#pragma once

namespace console {

inline constexpr const char* DumpName = "condump000.txt";
inline constexpr const char* TakenDumpName = "condump.tmp";

}  // namespace console
