// A minimal check list for the Windows tests that run in-process under Wine (GoogleTest is not cross-built).
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

namespace win32_tests {

inline int& Failures() {
  static int failures = 0;
  return failures;
}

template <typename A, typename B>
void CheckEqual(const A& actual, const B& expected, const char* what, const char* file, int line) {
  if (actual == expected) return;
  std::ostringstream message;
  message << file << ":" << line << ": " << what << "\n  actual:   " << actual << "\n  expected: " << expected;
  std::printf("FAIL %s\n", message.str().c_str());
  ++Failures();
}

inline void Check(bool ok, const char* what, const char* file, int line) {
  if (ok) return;
  std::printf("FAIL %s:%d: %s\n", file, line, what);
  ++Failures();
}

// Prints the closing line the end-to-end test looks for and returns the exit code of the test program.
inline int Summary() {
  std::printf("%s: %d failure(s)\n", Failures() ? "FAILED" : "PASSED", Failures());
  return Failures() ? 1 : 0;
}

}  // namespace win32_tests

#define CHECK(cond) ::win32_tests::Check((cond), #cond, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) ::win32_tests::CheckEqual((actual), (expected), #actual, __FILE__, __LINE__)
