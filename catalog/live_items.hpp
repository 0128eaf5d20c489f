// Look-ups in the host's live model at the time of a call: an item array of this
// component, and a member of a dynamic variable, dynamic_variables[n].MEMBER.
// Commands and menus resolve members the same way and differ only in the item
// kinds they accept.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/diagnostics.hpp"

namespace dd::catalog {

// A variable's current value as the host holds it now, resolved anew (Define
// with kind 0, Kernel.GetVariable, Value); a variable the kernel cannot find
// fails the call.
Variant CurrentValue(const Request& request, std::string_view variable);

// A live item array of this component as a registered item (array.AsItem), and
// that item's item-array view, as the kernel's element look-up takes it. The
// arrays are this component's own: a host that cannot supply one fails the call.
Ptr<IDDItem> LiveArrayItem(const Request& request, std::string_view name);
Ptr<IDDItemArray> ItemArrayView(const Ptr<IDDItem>& item, std::string_view name);

struct AcceptedKinds {
  bool (*accepts)(std::int32_t kind);
  std::string_view otherwise;  // reported when the member is of another kind
};

// The member's reference, or Nothing after reporting why: a missing element
// reports "Nothing" twice, a missing member once, a member of a kind not
// accepted the caller's text once. The member name is a catalog constant: the
// look-up hands it to the host without a copy.
Ptr<IDDItemRef> ResolveDynamicMember(const Request& request, std::int16_t element, std::string_view member,
                                     const SourcePosition& at, const AcceptedKinds& kinds);

}  // namespace dd::catalog
