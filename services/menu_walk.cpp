/*
 * Answers menu questions for one walk. Entries and Ask share Ask's memo of (name, kind) pairs, so
 * the component computes each item's attributes at most once per MenuWalk, and Operations counts
 * the component calls made. Entries asks the menu, then reads its Items list and resolves each
 * entry's reference against the host's registered items.
 */
#include "services/menu_walk.hpp"

#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "refhost/list_node.hpp"
#include "shell/dd_data_model.hpp"

namespace refhost {

Ptr<ItemNode> MenuWalk::Menu(const std::string& name) const {
  return host_.Items().Find(name, dd::Code(dd::ItemKind::Menu));
}

bool MenuWalk::Ask(const std::string& name, std::int32_t kind) {
  const auto key = std::make_pair(name, kind);
  // A pair seen before is answered from the memo without calling the component. An unregistered
  // item returns false before it is memoised, so it is looked up again next time.
  if (asked_.contains(key)) return valid_.contains(key);
  const auto item = host_.Items().Find(name, kind);
  if (!item) return false;
  // Menus, and any kind other than the three handled here, have no validity, so they count as
  // valid.
  bool valid = true;
  if (kind == dd::Code(dd::ItemKind::Menu)) {
    auto menu = std::dynamic_pointer_cast<dd::IDDMenu>(item);
    model_.ComputeMenuAttrs(host_.Kernel(), host_.Model(), name, menu);
    operations_ += 1;
  } else if (kind == dd::Code(dd::ItemKind::Method)) {
    auto method = std::dynamic_pointer_cast<dd::IDDMethod>(item);
    model_.ComputeMethodAttrs(host_.Kernel(), host_.Model(), name, method);
    valid = model_.ComputeMethodValidity(host_.Kernel(), host_.Model(), name, method);
    operations_ += 2;
  } else if (kind == dd::Code(dd::ItemKind::Variable)) {
    auto variable = std::dynamic_pointer_cast<dd::IDDVariable>(item);
    model_.ComputeVarAttrs(host_.Kernel(), host_.Model(), name, variable);
    valid = model_.ComputeVarValidity(host_.Kernel(), host_.Model(), name, variable);
    operations_ += 2;
  }
  asked_.insert(key);
  if (valid) valid_.insert(key);
  return valid;
}

std::vector<MenuEntry> MenuWalk::Entries(const std::string& name) {
  std::vector<MenuEntry> out;
  const auto menu = Menu(name);
  if (!menu) return out;
  // The menu's attributes are computed before its Items child is read, so the list reflects what
  // the component answers now.
  Ask(name, dd::Code(dd::ItemKind::Menu));
  const auto list = std::dynamic_pointer_cast<ListNode>(menu->Child("Items"));
  if (!list) return out;
  for (const auto& node : list->Nodes()) {
    MenuEntry entry;
    if (const auto* flag = node->FindIndexed("Flag", 0)) entry.displayValue = flag->value.AsBoolean();
    if (const auto* flag = node->FindIndexed("Flag", 1)) entry.readOnly = flag->value.AsBoolean();
    if (const auto ref = std::dynamic_pointer_cast<ItemRefNode>(node->Child("Ref"))) {
      entry.name = ref->Name();
      entry.kind = ref->Kind();
      entry.item = host_.Items().Find(entry.name, entry.kind);
    }
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace refhost
