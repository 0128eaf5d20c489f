#include "catalog/variables/relay_rules.hpp"

#include <cstddef>
#include <span>

#include "catalog/variables/condition.hpp"
#include "catalog/variables/rules.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables::relays {
namespace {

constexpr Entry kRelays[] = {
    {0, "Rel 1|de|Rel 1"}, {1, "Rel 2|de|Rel 2"}, {2, "Rel 3|de|Rel 3"}, {3, "Rel 4|de|Rel 4"}};
constexpr Case<std::size_t> kRelaysOffered[] = {{2, 2}, {4, 4}};

// Without the S option the main value's limit contactor reads "PW" in German.
constexpr Case<std::string_view> kMainValueContactor[] = {{0, "LC PV|de|GW PW"}};
constexpr std::string_view kMainValueContactorWithS = "LC PV|de|GW PV";
constexpr Entry kAlwaysOffered[] = {{2, "LC deg.C|de|GW Grd.C"}, {3, "PID|de|PID"}, {4, "Timer"}};
constexpr std::string_view kCleaning = "Clean|de|Rein.";
constexpr std::string_view kUsp = "USP";
// Only the third relay can drive the cleaning.
constexpr Condition kCleaningCase = V("manu_relay_select_relay") == 2 && V("manu_cleaning_function_enabled") == 1;

constexpr std::int16_t kPid = 3;

}  // namespace

void RelaySelection(const Values& values, EntrySink& out) {
  const auto count = Select(values, "manu_relay_number", kRelaysOffered, std::size_t{1});
  AddAll(std::span(kRelays).first(count), out);
}

void RelayFunctions(const Values& values, EntrySink& out) {
  out.Add(1, Select(values, kSOption, kMainValueContactor, kMainValueContactorWithS));
  AddAll(kAlwaysOffered, out);
  // Without relays only the first four exist. A device without the S option
  // outside the cleaning case keeps the same four, as its neighbours do.
  if (values.Equals("manu_relay_number", 0)) return;
  std::int32_t next = 5;
  if (kCleaningCase.Evaluate(values)) out.Add(next++, kCleaning);
  if (!values.Equals(kSOption, 0)) out.Add(next, kUsp);
}

void RelaySwitching(const Values& values, EntrySink& out) {
  const bool pid = values.Equals("manu_relay_function", kPid);
  out.Add(0, texts::kOff);
  out.Add(1, texts::kOn);
  if (pid) {
    out.Add(2, "Basic");
    out.Add(3, "Basic + PID");
  }
}

}  // namespace dd::catalog::variables::relays
