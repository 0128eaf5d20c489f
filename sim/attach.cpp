/*
 * Wires a simulated device into a host and, for fixtures, fills the host's value store straight
 * from the device.
 */
#include "sim/attach.hpp"

#include "host/item_kind.hpp"
#include "refhost/list_node.hpp"

namespace sim {

void Attach(refhost::RefHost& host, std::shared_ptr<SimulatedDevice> device,
            std::shared_ptr<DeviceDescriptions> descriptions) {
  // A null device attaches a null link rather than a wrapped one.
  host.AttachLink(
      device ? std::make_shared<InProcessLink>(std::make_shared<WireDevice>(std::move(device), std::move(descriptions)))
             : nullptr);
}

void SeedStore(refhost::RefHost& host, SimulatedDevice& device) {
  for (const auto& item : host.Items().All()) {
    // Only item arrays are walked. Each element that refers to a variable is made known to the
    // device, so the variable's value is among the parameters below.
    if (!std::dynamic_pointer_cast<dd::IDDItemArray>(item)) continue;
    const auto elements = std::dynamic_pointer_cast<refhost::ListNode>(item->Child("Elements"));
    if (!elements) continue;
    for (const auto& element : elements->Nodes()) {
      const auto ref = std::dynamic_pointer_cast<refhost::ItemRefNode>(element->Child("Ref"));
      if (ref && ref->Kind() == dd::Code(dd::ItemKind::Variable)) device.Know(ref->Name());
    }
  }
  auto& values = host.HostState().values;
  // try_emplace keeps any value the store already holds.
  for (const auto& [name, value] : device.Parameters()) values.try_emplace(name, value);
}

}  // namespace sim
