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
      seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
      if (!run.run_name.args.empty())
        seconds_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
  }
  // The time of the benchmark of that function name ("BM_..."), whatever options it ran with; with its
  // arguments ("BM_.../4") for one of several runs.
  double Time(const std::string& name) const { return seconds_.at(name); }

 private:
  std::map<std::string, double> seconds_;
};
