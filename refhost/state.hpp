// What the object model keeps beside its objects: the value store, the
// diagnostics, the call log and the failure seam. The layers above add what
// they keep (the exchange its link, a method run its hooks) by deriving from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/fwd.hpp"
#include "host/variant.hpp"

namespace refhost {

class ItemListNode;

struct ModelState {
  virtual ~ModelState() = default;

  // Current values of the variables, by name (the host's value store).
  std::map<std::string, dd::Variant, std::less<>> values;

  // Messages reported to the diagnostics sink, in order.
  std::vector<std::string> diagnostics;

  // Makes the builtins of one method run (the host that lends them sets it; none:
  // the host lends no builtins). It gets the state the builtins were asked of.
  std::function<dd::Ptr<dd::IDDBuiltins>(std::shared_ptr<ModelState>, std::string methodName)> makeBuiltins;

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
