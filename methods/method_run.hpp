// One method run's hooks in the host state, installed together and removed
// together: a face says what the run needs once, and nothing of one run (an
// answer hook pointing into a finished request, a stale interrupt) is left for
// the next.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "methods/state.hpp"

namespace refhost {

struct RunHooks {
  std::string language;             // "" = the default text
  std::uint64_t exchangeLimit = 0;  // 0: no bound
  std::deque<std::string> answers;  // scripted answers, taken before `ask`
  std::function<std::optional<std::string>(const std::string& prompt, bool secret)> ask;
  std::function<void(std::int32_t seconds, const std::string& text)> delay;
  std::function<void(const std::string& line)> echo;
  const std::atomic<int>* interrupt = nullptr;
  bool sleepDelays = false;
};

class MethodRun {
 public:
  // Resets what one run counts (transcript, exchanges, the host's abort reason)
  // and installs every hook.
  MethodRun(State& state, RunHooks hooks);
  // Removes every hook, whatever the run ended with.
  ~MethodRun();
  MethodRun(const MethodRun&) = delete;
  MethodRun& operator=(const MethodRun&) = delete;

  // Before the next method of the same run (the post-edit methods of one write):
  // a fresh abort reason and exchange count.
  void Next();

  // "ended", "aborted", or "aborted after N exchanges": how the last method ended.
  std::string Outcome() const;

 private:
  State& state_;
};

}  // namespace refhost
