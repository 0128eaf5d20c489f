/*
 * Resolves dynamic_variables[1].ANALOG_VALUE to a variable name at run time by walking the kernel
 * from the item array to element 1, then to its collection and the ANALOG_VALUE member. Each
 * failed step returns "!Nothing!". A missing array or element gives no message, while a wrong kind
 * or a missing member first reports at the site's element or member position.
 */
#include "catalog/methods/analog_value.hpp"

#include "catalog/live_items.hpp"

namespace dd::catalog::methods {
namespace {

constexpr std::string_view kArray = "dynamic_variables";
constexpr std::int16_t kElement = 1;
constexpr std::string_view kMember = "ANALOG_VALUE";

// The element's collection; Nothing (without a word) when there is no element.
Ptr<IDDHartCollection> ElementCollection(const Request& request, const AnalogValueSite& at) {
  const auto array = request.Kernel().GetItemArray(NewRef(request.objects, kArray, ItemKind::ItemArray));
  if (!array) return nullptr;
  const auto view = ItemArrayView(Needed(array->get_AsItem(), kArray, "AsItem"), kArray);
  const auto element = request.Kernel().GetArrayElement(view, Variant::Integer(kElement));
  if (!element) return nullptr;
  const auto ref = Needed(element->get_Ref(), kArray, "the reference of element 1");
  // An element of any other kind is reported at the element column, so the site's two positions
  // tell the two failures apart.
  if (ref->get_Kind() != Code(ItemKind::Collection)) {
    Report(request, at.element, kMustEvaluateToCollections);
    return nullptr;
  }
  return element->get_AsCollection();
}

}  // namespace

std::string ResolveAnalogValue(const Request& request, const AnalogValueSite& at) {
  const auto collection = ElementCollection(request, at);
  if (!collection) return std::string(kNothingName);
  const auto member = request.Kernel().GetCollectionMember(collection, Variant::StaticString(kMember));
  // Here the member position is reported, not the element position, even though the lookup failed
  // on the collection.
  if (!member) {
    Report(request, at.member, kEvaluatesToNothing);
    return std::string(kNothingName);
  }
  const auto ref = Needed(member->get_Ref(), kArray, "the reference of the member ANALOG_VALUE");
  // Only a Variable member yields a name. Any other kind is reported at the member column and
  // gives "!Nothing!" like a missing member.
  if (ref->get_Kind() != Code(ItemKind::Variable)) {
    Report(request, at.member, kMustEvaluateToVariableInBody);
    return std::string(kNothingName);
  }
  return ref->get_Name();
}

}  // namespace dd::catalog::methods
