// Prints the usual console report and keeps each benchmark's time per iteration, so that a benchmark's
// main can print its ratio against the baseline run in the same process.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate) continue;
      Keep(seconds_, run.run_name.function_name, run.GetAdjustedRealTime());
      Keep(cpuSeconds_, run.run_name.function_name, run.GetAdjustedCPUTime());
      if (!run.run_name.args.empty())
        Keep(seconds_, run.run_name.function_name + "/" + run.run_name.args, run.GetAdjustedRealTime());
    }
  }
  // The time of the benchmark of that function name ("BM_..."), whatever options it ran with; with its
  // arguments ("BM_.../4") for one of several runs. Of repetitions, the fastest: on a busy machine the others
  // measure the other programs as well.
  double Time(const std::string& name) const { return seconds_.at(name); }
  // The processor time of this process (not of programs it starts), the fastest of repetitions.
  double CpuTime(const std::string& name) const { return cpuSeconds_.at(name); }

 private:
  static void Keep(std::map<std::string, double>& times, const std::string& name, double seconds) {
    auto [at, added] = times.emplace(name, seconds);
    if (!added && seconds < at->second) at->second = seconds;
  }

  std::map<std::string, double> seconds_;
  std::map<std::string, double> cpuSeconds_;
};
