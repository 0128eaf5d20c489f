/*
 * Resolves names against the host's live model on every call: a variable's current value, an item
 * array and its array view, and a member of an element of dynamic_variables. Each look-up builds a
 * fresh reference with NewRef and asks the request's kernel. Need and Needed turn an absent result
 * into a failed call, while ResolveDynamicMember reports to the diagnostics and returns Nothing
 * instead.
 */
#include "catalog/live_items.hpp"

#include <string>

namespace dd::catalog {

Variant CurrentValue(const Request& request, std::string_view variable) {
  const auto found = request.Kernel().GetVariable(NewRef(request.objects, variable, ItemKind::Variable));
  return Need(found, "IDDKernel.GetVariable", [&] { return "the variable '" + std::string(variable) + "'"; })
      .get_Value();
}

Ptr<IDDItem> LiveArrayItem(const Request& request, std::string_view name) {
  const auto array = request.Kernel().GetItemArray(NewRef(request.objects, name, ItemKind::ItemArray));
  return Needed(Need(array, name, "the live item array").get_AsItem(), name, "AsItem");
}

Ptr<IDDItemArray> ItemArrayView(const Ptr<IDDItem>& item, std::string_view name) {
  return Needed(Need(item, name, "AsItem").get_AsItemArray(), name, "AsItem.AsItemArray");
}

Ptr<IDDItemRef> ResolveDynamicMember(const Request& request, std::int16_t element, std::string_view member,
                                     const SourcePosition& at, const AcceptedKinds& kinds) {
  constexpr std::string_view kArray = "dynamic_variables";
  const auto array = ItemArrayView(LiveArrayItem(request, kArray), kArray);
  // The element number goes to the kernel as an integer variant, and no range check is made here.
  const auto found = request.Kernel().GetArrayElement(array, Variant::Integer(element));
  Ptr<IDDItem> target;
  if (!found) {
    Report(request, at, kEvaluatesToNothing);
  } else {
    target = request.Kernel().GetCollectionMember(found->get_AsCollection(), Variant::StaticString(member));
  }
  if (!found || !target) {
    Report(request, at, kEvaluatesToNothing);
    return nullptr;
  }
  auto ref = target->get_Ref();
  // The kind is checked only once the member is found, so a member of a wrong kind reports the
  // caller's text and never Nothing.
  if (!kinds.accepts(Need(ref, kArray, "the reference of the member found").get_Kind())) {
    Report(request, at, kinds.otherwise);
    return nullptr;
  }
  return ref;
}

}  // namespace dd::catalog
