// The reference host's whole state: the object model's, the exchange's, and
// what one method run keeps (its dialogue, its hooks, its bounds).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/exchange_state.hpp"

namespace refhost {

struct State : ExchangeState {
  // Method dialogues: answers given in order to the prompts that ask for input,
  // and a transcript of everything the builtins showed or did.
  std::deque<std::string> answers;
  std::vector<std::string> transcript;
  std::string language;  // "" = default text; otherwise a two-letter segment code
  // Where answers come from once the script is used up (ddhost on a terminal):
  // one line per prompt, nothing at the end of input; secret entries are not echoed.
  std::function<std::optional<std::string>(const std::string& prompt, bool secret)> ask;
  // What the prompt that ask is called for takes, for a host that draws its own
  // controls: written by the builtin just before it calls ask.
  struct Question {
    enum class Kind { Acknowledge, Choice, Number, WholeNumber };
    Kind kind = Kind::Acknowledge;
    std::vector<std::string> options;  // a choice's options, in the run's language
    std::string variable;              // the variable a value entry sets, "" for a local
    bool secret = false;
    bool cancellable = false;  // a value entry may be cancelled ("cancel")
  } question;
  // Called as a delay starts, with its length and text; a host that waits
  // itself (sleepDelays off) waits here.
  std::function<void(std::int32_t seconds, const std::string& text)> delay;
  // Called with every transcript line as it is written (ddhost prints them live).
  std::function<void(const std::string& line)> echo;
  bool sleepDelays = false;  // Delay really waits (interactive runs only)

  // The user's interrupt, raised from a signal handler (none: no interrupt is
  // watched). Outside the abort methods the next prompt, delay or exchange takes
  // it as the user's abort; once they run, only a prompt takes it (as the answer
  // "abort") and a delay stops waiting. It is taken once.
  const std::atomic<int>* interrupt = nullptr;
  bool interruptTaken = false;
  // The bound of a run: a method may exchange this many times (0: no bound);
  // one more aborts it as the user would. Its abort methods get as many again,
  // and past those the host sends nothing and no device answers.
  std::uint64_t exchangeLimit = 0;
  std::uint64_t exchanges = 0;  // since the method, or its abort methods, started
  bool abortMethodsRunning = false;
  // Why the host aborted a method in the user's place; the first reason stays
  // until the next run starts.
  enum class HostAbort { None, Interrupted, AnswersRanOut, ExchangeLimit };
  HostAbort hostAbort = HostAbort::None;
  // Builtins objects alive: a run starts when one is made while this is 0.
  std::int32_t executions = 0;
  // The locals collection the running body handed over last: a host reads and
  // writes the body's locals through it while the next builtin runs.
  std::weak_ptr<dd::IKeyedCollection> locals;
};

}  // namespace refhost
