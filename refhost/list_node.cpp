/*
 * Implements the object view of an ordered host list and the checked positional insert that Add
 * methods of derived lists use.
 */
#include "refhost/list_node.hpp"

#include <string>

namespace refhost {

// Entries that are not objects are skipped, so an index into this result can differ from the list
// position.
std::vector<Ptr<Node>> ListNode::Nodes() const {
  std::vector<Ptr<Node>> out;
  for (const auto& item : items_) {
    if (item.Kind() == dd::VariantKind::Object) out.push_back(AsNode(item.AsObject()));
  }
  return out;
}

// With 3 items, before 2 inserts at index 1 and becomes the second item, and after 3 inserts at
// index 3, the end. On an empty list before 1 appends but after 1 fails.
void ListNode::Insert(Variant item, std::int32_t before, std::int32_t after, std::string_view member) {
  const auto size = static_cast<std::int32_t>(items_.size());
  const auto fail = [&](const std::string& why) {
    throw dd::Error(dd::hresult::kBadIndex, InterfaceName() + "." + std::string(member), why);
  };
  // Both positions given together is an error, even if they would name the same slot.
  if (before != 0 && after != 0) fail("before and after cannot both be given");
  if (before < 0 || after < 0) fail("positions are 1-based; 0 means not given");
  if (before > 0) {
    // Inserting in front of the first item of an empty list is inserting at all.
    if (before > (size == 0 ? 1 : size)) fail("no item " + std::to_string(before) + " to insert before");
    items_.insert(items_.begin() + (before - 1), std::move(item));
  } else if (after > 0) {
    if (after > size) fail("no item " + std::to_string(after) + " to insert after");
    items_.insert(items_.begin() + after, std::move(item));
  } else {
    items_.push_back(std::move(item));
  }
}

}  // namespace refhost
