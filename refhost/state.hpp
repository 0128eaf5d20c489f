// What the reference host keeps beside its objects: the value store, the
// diagnostics, the method dialogue, the call log and the failure seam.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/fwd.hpp"
#include "host/variant.hpp"

namespace refhost {

class ItemListNode;
class SimulatedDevice;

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
  // Called with every transcript line as it is written (ddhost prints them live).
  std::function<void(const std::string& line)> echo;
  bool sleepDelays = false;  // Delay really waits (interactive runs only)
  // The locals collection the running body handed over last: a host reads and
  // writes the body's locals through it while the next builtin runs.
  std::weak_ptr<dd::IKeyedCollection> locals;

  // The component, asked for command descriptions while a method runs (set by
  // RefHost::InitAll), the command names by number as found, and the device the
  // exchanges reach (none: no device answers).
  std::function<void(const std::string& name, dd::Ptr<dd::IDDHartCommand>& obj)> describeCommand;
  std::map<std::int32_t, std::string> commandNames;
  std::shared_ptr<SimulatedDevice> device;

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
