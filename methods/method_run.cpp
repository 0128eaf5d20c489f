/*
 * Installs one method run's hooks into the shared State on construction and strips them on
 * destruction, so callbacks, scripted answers and bounds never outlive the run. Construction also
 * clears the transcript and calls Next to reset the per-method counters that Outcome reads.
 */
#include "methods/method_run.hpp"

namespace refhost {

MethodRun::MethodRun(State& state, RunHooks hooks) : state_(state) {
  state_.answers = std::move(hooks.answers);
  state_.transcript.clear();
  state_.language = std::move(hooks.language);
  state_.exchangeLimit = hooks.exchangeLimit;
  state_.ask = std::move(hooks.ask);
  state_.delay = std::move(hooks.delay);
  state_.echo = std::move(hooks.echo);
  state_.interrupt = hooks.interrupt;
  state_.sleepDelays = hooks.sleepDelays;
  Next();
}

MethodRun::~MethodRun() {
  state_.ask = nullptr;
  state_.delay = nullptr;
  state_.echo = nullptr;
  state_.interrupt = nullptr;
  state_.answers.clear();
  state_.exchangeLimit = 0;
  state_.sleepDelays = false;
}

void MethodRun::Next() {
  state_.hostAbort = State::HostAbort::None;
  state_.interruptTaken = false;
  state_.abortMethodsRunning = false;
  state_.exchanges = 0;
}

std::string MethodRun::Outcome() const {
  using Abort = State::HostAbort;
  // The exchange-limit reason is reported with the limit, e.g. a limit of 5 gives "aborted after 5
  // exchanges"; any other reason or a taken interrupt gives "aborted".
  if (state_.hostAbort == Abort::ExchangeLimit) {
    return "aborted after " + std::to_string(state_.exchangeLimit) + " exchanges";
  }
  return state_.hostAbort != Abort::None || state_.interruptTaken ? "aborted" : "ended";
}

}  // namespace refhost
