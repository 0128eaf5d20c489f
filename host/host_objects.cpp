/*
 * Checks at compile time that each HostClass value indexes its own row of kHostClasses, and builds
 * item references through the creation service.
 */
#include "host/host_objects.hpp"

namespace dd {

static_assert(
    [] {
      for (std::size_t i = 0; i < kHostClasses.size(); ++i) {
        if (static_cast<std::size_t>(kHostClasses[i].cls) != i) return false;
      }
      return true;
    }(),
    "kHostClasses must list the classes in enum order");

Ptr<IDDItemRef> NewRef(IHostObjects& objects, std::string_view name, ItemKind kind) {
  auto ref = New<IDDItemRef>(objects);
  // Define receives the kind's numeric code; Collection, for example, is passed as 9.
  ref->Define(name, Code(kind));
  return ref;
}

}  // namespace dd
