#include "catalog/live_items.hpp"

#include <string>

namespace dd::catalog {

Ptr<IDDItemArray> LiveItemArray(const Request& request, std::string_view name) {
  const std::string source(name);
  const auto array = request.Kernel().GetItemArray(NewRef(request.objects, name, ItemKind::ItemArray));
  const auto item = Need(array, source, "the live item array").get_AsItem();
  auto view = Need(item, source, "AsItem").get_AsItemArray();
  Need(view, source, "AsItem.AsItemArray");
  return view;
}

Ptr<IDDItemRef> ResolveDynamicMember(const Request& request, std::int16_t element, std::string_view member,
                                     const SourcePosition& at, const AcceptedKinds& kinds) {
  const auto array = LiveItemArray(request, "dynamic_variables");
  const auto found = request.Kernel().GetArrayElement(array, Variant::Integer(element));
  Ptr<IDDItem> target;
  if (!found) {
    Report(request, at, kEvaluatesToNothing);
  } else {
    target = request.Kernel().GetCollectionMember(found->get_AsCollection(), Variant::String(std::string(member)));
  }
  if (!found || !target) {
    Report(request, at, kEvaluatesToNothing);
    return nullptr;
  }
  auto ref = target->get_Ref();
  if (!kinds.accepts(Need(ref, "dynamic_variables", "the reference of the member found").get_Kind())) {
    Report(request, at, kinds.otherwise);
    return nullptr;
  }
  return ref;
}

}  // namespace dd::catalog
