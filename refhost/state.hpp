// What the reference host keeps beside its objects: the value store, the
// diagnostics, the method dialogue, the call log and the failure seam.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/variant.hpp"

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

  // Call log of host calls made by the component, off unless a test asks for it.
  bool logging = false;
  std::vector<std::string> log;

  // The failure seam: the host call numbered failAt (1-based, counted over all
  // host calls) fails with the injected error; 0 = never.
  std::uint64_t calls = 0;
  std::uint64_t failAt = 0;

  // The registered items, for the kernel's look-ups.
  std::weak_ptr<ItemListNode> items;
};

}  // namespace refhost
