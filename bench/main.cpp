// dd_bench: runs the benchmarks, then prints the figures that matter and their
// goals in one summary, computed here so that nothing beyond the binary is needed.
//
//   --dd_fail_on_allocations   exit with 1 when the component allocated in a
//                              full pass on the no-op host
//   --dd_fail_over_goal        exit with 1 when any figure misses its goal
//                              (the ratios too, which vary with the machine's load)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Figure {
  double seconds = 0;  // CPU time per iteration
  std::map<std::string, double> counters;
};

// Shows the runs as the console reporter does and keeps them for the summary.
class Collector : public benchmark::ConsoleReporter {
 public:
  // Passes the runs on to the console reporter first, so the usual table still prints, then keeps
  // one Figure per function name. A later run under the same name replaces an earlier one. Errored
  // runs are never kept, and neither are aggregates other than the median (mean, stddev).
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions, the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // Adjusted CPU time is per iteration, in the run's display unit. Dividing by that unit's
      // multiplier gives seconds: 250 at nanoseconds over 1e9 is 2.5e-7 s.
      Figure figure{run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), {}};
      for (const auto& [name, counter] : run.counters) figure.counters[name] = counter.value;
      figures_[run.run_name.function_name] = figure;
    }
  }
  // Null when the benchmark never reported, was filtered out or ended in an error.
  const Figure* Find(const std::string& name) const {
    const auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Figure> figures_;
};

// Picks the unit by magnitude: 0.0025 gives "2.500 ms", 3.2e-6 gives "3.200 us" and 4e-8 gives
// "40.0 ns".
std::string Time(double seconds) {
  char text[32];
  if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  } else if (seconds >= 1e-6) {
    std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  }
  return text;
}

const char* Verdict(bool met) { return met ? "PASS" : "over goal"; }

class Summary {
 public:
  explicit Summary(const Collector& runs) : runs_(runs) {}

  // One line with the benchmark's time, or "not run" when the Collector has no figure for it.
  void TimeLine(const char* label, const char* benchmark) {
    const auto* f = runs_.Find(benchmark);
    if (!f) return NotRun(label);
    std::printf("  %-44s %14s\n", label, Time(f->seconds).c_str());
  }
  // Divides the numerator's CPU time by the denominator's. A missing run or a non-positive
  // denominator prints "not run" and sets nothing. A ratio above the goal is recorded in
  // ratiosMissed: 0.6 ms over 5 ms is 0.12, which misses a goal of 0.10.
  void Ratio(const char* label, const char* numerator, const char* denominator, double goal) {
    const auto* n = runs_.Find(numerator);
    const auto* d = runs_.Find(denominator);
    if (!n || !d || d->seconds <= 0) return NotRun(label);
    const double ratio = n->seconds / d->seconds;
    if (ratio > goal) ratiosMissed = true;
    std::printf("  %-44s %14.3f   goal <= %.2f   %s\n", label, ratio, goal, Verdict(ratio <= goal));
  }
  // Empty when either the benchmark or the named counter is missing, which callers use to skip or
  // mark a line.
  std::optional<double> Counter(const char* benchmark, const char* counter) const {
    const auto* f = runs_.Find(benchmark);
    if (!f) return std::nullopt;
    const auto it = f->counters.find(counter);
    return it == f->counters.end() ? std::nullopt : std::optional<double>(it->second);
  }
  void NotRun(const char* label) { std::printf("  %-44s %14s\n", label, "not run"); }

  // Set by Ratio, and later also by main for the read and page checks. Only --dd_fail_over_goal
  // turns it into an exit code.
  bool ratiosMissed = false;

 private:
  const Collector& runs_;
};

}  // namespace

// Removes the two dd flags before handing the rest to the benchmark library, which would otherwise
// report them as unrecognised. argv[0] stays first because it never matches either flag.
int main(int argc, char** argv) {
  bool failOnAllocations = false;
  bool failOverGoal = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dd_fail_on_allocations") == 0) {
      failOnAllocations = true;
    } else if (std::strcmp(argv[i], "--dd_fail_over_goal") == 0) {
      failOverGoal = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  // Exit code 2 keeps a bad command line apart from a missed goal, which returns 1.
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  Collector runs;
  // Collector is the display reporter, so the summary below reads the same runs that were printed.
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();

  Summary s(runs);
  std::printf("\nSummary (CPU time per iteration on this machine)\n");
  std::printf("Full description pass: 8 initialisation operations, then every item once\n");
  s.TimeLine("reference host", "BM_FullPassReferenceHost");
  s.TimeLine("no-op host", "BM_FullPassNoopHost");
  s.Ratio("P1 = no-op pass / reference pass", "BM_FullPassNoopHost", "BM_FullPassReferenceHost", 0.10);
  const auto refDiagnostics = s.Counter("BM_FullPassReferenceHost", "diagnostics");
  const auto noopDiagnostics = s.Counter("BM_FullPassNoopHost", "diagnostics");
  // Both passes run the same items, so their diagnostic counts are printed side by side and marked
  // DIFFERENT when they disagree. This line never affects the exit code.
  if (refDiagnostics && noopDiagnostics) {
    std::printf("  %-44s %14.0f / %.0f   %s\n", "diagnostics per pass, reference / no-op", *refDiagnostics,
                *noopDiagnostics, *refDiagnostics == *noopDiagnostics ? "same" : "DIFFERENT");
  }
  const auto allocations = s.Counter("BM_FullPassNoopHost", "allocations");
  if (allocations) {
    std::printf("  %-44s %14.0f   goal 0         %s\n", "component's heap allocations per pass (no-op)", *allocations,
                Verdict(*allocations == 0));
  } else {
    s.NotRun("component's heap allocations per pass (no-op)");
  }
  std::printf("Dispatch: ComputeVarValidity without a condition (no-op host)\n");
  s.TimeLine("first registered variable", "BM_ValidityFirstVariable");
  s.TimeLine("last registered variable", "BM_ValidityLastVariable");
  s.Ratio("P2 = last / first", "BM_ValidityLastVariable", "BM_ValidityFirstVariable", 1.5);
  std::printf("Heaviest single requests (reference host)\n");
  s.TimeLine("refresh_main", "BM_Request_refresh_main");
  s.TimeLine("private_label_distributor", "BM_Request_private_label_distributor");
  s.TimeLine("upload_variables", "BM_Request_upload_variables");
  s.TimeLine("read_member_of_variable_array", "BM_Request_read_member_of_variable_array");
  s.TimeLine("units_code", "BM_Request_units_code");
  s.TimeLine("loop_test run (4 mA, then End)", "BM_Run_loop_test");
  s.TimeLine("registering everything", "BM_RegisterEverything");
  std::printf("HART on the wire (the simulated device in process)\n");
  s.TimeLine("frame encode+decode, one transaction", "BM_FrameRoundTrip");
  const auto frameAllocations = s.Counter("BM_FrameRoundTrip", "allocations");
  if (frameAllocations) {
    std::printf("  %-44s %14.0f   goal 0         %s\n", "heap allocations on that path", *frameAllocations,
                Verdict(*frameAllocations == 0));
  }
  s.TimeLine("full read of every readable variable", "BM_ReadEverything");
  const auto exchanges = s.Counter("BM_ReadEverything", "exchanges");
  const auto bound = s.Counter("BM_ReadEverything", "lower_bound");
  const auto variables = s.Counter("BM_ReadEverything", "variables");
  bool readOverGoal = false;
  // A missing or zero lower bound skips the line instead of dividing by zero. For example, 130
  // exchanges over a bound of 120 gives 1.08, which is over goal.
  if (exchanges && bound && *bound > 0) {
    const double ratio = *exchanges / *bound;
    readOverGoal = ratio > 1.0;
    std::printf("  %-44s %5.0f / %.0f = %.2f   goal 1.00   %s\n", "exchanges / lower bound", *exchanges, *bound, ratio,
                Verdict(!readOverGoal));
    if (variables) std::printf("  %-44s %14.0f\n", "variables read", *variables);
  }
  // For example, 2400 bytes take 2400 * 11 / 1200 = 22 s.
  if (const auto bytes = s.Counter("BM_ReadEverything", "bytes")) {
    // 11 bits a byte on the line: start, 8 data, odd parity, stop.
    std::printf("  %-44s %8.0f bytes = %.2f s at 1200 baud\n", "on a serial line (preambles included)", *bytes,
                *bytes * 11 / 1200);
  }
  std::printf("The web host's page of root_menu's largest submenu\n");
  s.TimeLine("server: the page built (JSON)", "BM_MenuPageServer");
  s.TimeLine("component: the same items described", "BM_MenuPageDescribe");
  const auto asked = s.Counter("BM_MenuPageServer", "items_asked");
  const auto items = s.Counter("BM_MenuPageDescribe", "items");
  bool pageOverGoal = false;
  // Requires a positive item count. Any surplus of asked items marks the page over goal: 45 asked
  // for 40 items is 1.13.
  if (asked && items && *items > 0) {
    // Each item asked once per page, no more.
    pageOverGoal = *asked > *items;
    std::printf("  %-44s %5.0f / %.0f = %.2f   goal 1.00   %s\n", "items asked / items on the page", *asked, *items,
                *asked / *items, Verdict(!pageOverGoal));
  }
  if (const auto operations = s.Counter("BM_MenuPageServer", "operations")) {
    std::printf("  %-44s %14.0f\n", "component operations per page", *operations);
  }
  s.Ratio("server time / describe time", "BM_MenuPageServer", "BM_MenuPageDescribe", 5.0);
  std::fflush(stdout);
  // A counter that was never reported counts as no allocation, so skipping those benchmarks cannot
  // fail the run.
  const bool allocated = (allocations && *allocations != 0) || (frameAllocations && *frameAllocations != 0);
  s.ratiosMissed = s.ratiosMissed || readOverGoal || pageOverGoal;
  // Allocations fail the run under either flag. Missed ratios, including the read and page checks,
  // fail it only under --dd_fail_over_goal. Without flags the exit code is 0 whatever the figures.
  return ((failOnAllocations || failOverGoal) && allocated) || (failOverGoal && s.ratiosMissed) ? 1 : 0;
}
