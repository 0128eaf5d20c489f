#include "catalog/menus/procedures.hpp"

#include <string>

#include "catalog/arrays/membership.hpp"
#include "catalog/live_items.hpp"
#include "catalog/menus/menu_table.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/row_order.hpp"

namespace dd::catalog::menus {
namespace {

constexpr std::string_view kSource = "IDDMenu";

static_assert(InRegistrationOrder(kMenus, kMenuNames));

// Every plain entry names a registered item of its kind, every resolved member
// is a member of the collection it is looked up in and a dynamic one knows its
// place in the source, and flags stand only on entries that point to values
// (condition variables are checked where they are written).
static_assert([] {
  for (const auto& menu : kMenus) {
    for (const auto& entry : menu.entries) {
      switch (entry.form) {
        case Form::Item:
          if (!Registered(entry.kind, entry.name)) return false;
          if ((entry.displayValue || entry.readOnly) && entry.kind != ItemKind::Variable) return false;
          break;
        case Form::DynamicMember:
          if (entry.at.file.empty() || !arrays::IsDynamicMember(entry.element, entry.name)) return false;
          break;
        case Form::CollectionMember:
          if (!Registered(ItemKind::Collection, entry.collection) || !arrays::HasMember(entry.collection, entry.name))
            return false;
          break;
      }
      if (entry.name.empty()) return false;
    }
  }
  return true;
}());

bool IsMenuTarget(std::int32_t kind) {
  switch (static_cast<ItemKind>(kind)) {
    case ItemKind::Variable:
    case ItemKind::Menu:
    case ItemKind::EditDisplay:
    case ItemKind::Method: return true;
    default: return false;
  }
}
constexpr AcceptedKinds kMenuTargets{IsMenuTarget, kMustEvaluateToMenuTarget};

// The collection is this component's own and the member named in the
// description: a host that cannot supply either fails the call.
Ptr<IDDItemRef> CollectionMember(const Request& request, const Entry& entry) {
  const auto name = entry.collection;
  const auto collection = request.Kernel().GetCollection(NewRef(request.objects, name, ItemKind::Collection));
  const auto item =
      Needed(Need(collection, "IDDKernel.GetCollection", [&] { return "the collection '" + std::string(name) + "'"; })
                 .get_AsItem(),
             name, "AsItem");
  const auto view = Needed(item->get_AsCollection(), name, "AsItem.AsCollection");
  const auto found = request.Kernel().GetCollectionMember(view, Variant::StaticString(entry.name));
  return Need(found, "IDDKernel.GetCollectionMember",
              [&] { return "the member '" + std::string(entry.name) + "' of '" + std::string(name) + "'"; })
      .get_Ref();
}

Ptr<IDDItemRef> Target(const Request& request, const Entry& entry) {
  switch (entry.form) {
    case Form::Item: return NewRef(request.objects, entry.name, entry.kind);
    case Form::DynamicMember: return ResolveDynamicMember(request, entry.element, entry.name, entry.at, kMenuTargets);
    case Form::CollectionMember: return CollectionMember(request, entry);
  }
  return nullptr;
}

}  // namespace

void ComputeAttrs(std::size_t item, const Request& request, IDDMenu& menu) {
  const auto& row = kMenus[item];
  if (row.label) menu.put_Label(*row.label);
  menu.putref_Items(New<IDDMenuItemList>(request.objects));
  const variables::Values values(request);
  for (const auto& entry : row.entries) {
    if (!entry.only->Evaluate(values)) continue;
    auto menuItem = New<IDDMenuItem>(request.objects);
    menuItem->putref_Ref(Target(request, entry));
    if (entry.displayValue) menuItem->put_Flag(static_cast<std::int32_t>(MenuItemFlag::DisplayValue), true);
    if (entry.readOnly) menuItem->put_Flag(static_cast<std::int32_t>(MenuItemFlag::ReadOnly), true);
    Needed(menu.get_Items(), kSource, "Items")->Add(menuItem, 0, 0);
  }
}

}  // namespace dd::catalog::menus
