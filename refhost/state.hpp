// What the reference host keeps beside its objects: the value store, the
// diagnostics, the method dialogue, the call log and the failure seam.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hart/frame.hpp"
#include "hart/link.hpp"
#include "host/fwd.hpp"
#include "host/variant.hpp"
#include "refhost/wire_type.hpp"

namespace refhost {

class ItemListNode;

struct State {
  // Current values of the variables, by name (the host's value store).
  std::map<std::string, dd::Variant, std::less<>> values;

  // Messages reported to the diagnostics sink, in order.
  std::vector<std::string> diagnostics;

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
  // Makes the builtins of one method run (the host that lends them sets it; none:
  // the host lends no builtins).
  std::function<dd::Ptr<dd::IDDBuiltins>(std::shared_ptr<State>, std::string methodName)> makeBuiltins;
  // Builtins objects alive: a run starts when one is made while this is 0.
  std::int32_t executions = 0;
  // The locals collection the running body handed over last: a host reads and
  // writes the body's locals through it while the next builtin runs.
  std::weak_ptr<dd::IKeyedCollection> locals;

  // The component, asked for command descriptions while a method runs (set by
  // RefHost::InitAll), the command names by number as found, and the device the
  // exchanges reach (none: no device answers).
  std::function<void(const std::string& name, dd::Ptr<dd::IDDHartCommand>& obj)> describeCommand;
  std::map<std::int32_t, std::string> commandNames;
  // The component, asked for a variable's type when the host has not asked for
  // it yet; the wire types found (a variable's kind and size never change).
  std::function<void(const std::string& name, dd::Ptr<dd::IDDVariable>& obj)> describeVariable;
  std::map<std::string, WireType, std::less<>> wireTypes;
  // The road to the device (none: no device answers) and its address: a short
  // frame to polling address 0 until the identity command's reply gives the long
  // address.
  std::shared_ptr<hart::Link> link;
  hart::Address deviceAddress;
  // The outcome of the latest exchange, as a host reports it after a write.
  struct LastReply {
    std::int32_t command = -1;  // -1: no exchange yet
    bool answered = false;
    std::uint8_t responseCode = 0;
    bool carriedData = false;
  } lastReply;
  // Every frame sent and received, decoded, as --trace shows it.
  std::function<void(const std::string& line)> trace;

  // Call log of host calls made by the component, off unless a test asks for it.
  bool logging = false;
  std::vector<std::string> log;

  // The failure seam: the host call numbered failAt (1-based, counted over all
  // host calls) fails with the injected error; 0 = never.
  std::uint64_t calls = 0;
  std::uint64_t failAt = 0;
  // Called with each host call's number before the call takes effect (or
  // fails), so that a test can see what the host held just before it; none by
  // default. It must make no host call itself.
  std::function<void(std::uint64_t call)> observe;

  // The registered items, for the kernel's look-ups.
  std::weak_ptr<ItemListNode> items;
};

}  // namespace refhost
