// The question at start while AntiCheat is off: whether to turn it on, with a tick that stops the question
// at later starts.
#pragma once

namespace app {

inline constexpr const char* AntiCheatQuestion = "AntiCheat feature is inactive. Activate ?";
inline constexpr const char* AntiCheatQuestionDetails =
    "AntiCheat sends screenshots of the game to the anticheat server that a game server names.";
inline constexpr const char* DoNotAskAgain = "Do not ask again";

// Asks while AntiCheat is off and the player has not ticked "Do not ask again" (AskAC). Ticked, AskAC is
// turned off whatever the answer; Yes turns AntiCheat on as the Options menu's item does (its consent
// first). A close that comes while the question is open ends it unanswered: nothing changes.
void AskAntiCheatAtStart();

}  // namespace app
