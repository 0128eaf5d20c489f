/*
 * Turns the fields of a request or reply frame into host data items and adds them to one of a
 * transaction's lists. AddFields walks the fields from last to first and calls Build for each one.
 * Build makes a constant item or a reference item, depending on the field's form. An array element
 * is looked up through SelectedElement from the index variable's live value, and a dynamic member
 * goes through ResolveDynamicMember, limited to variables.
 */
#include "catalog/commands/data_items.hpp"

#include "catalog/live_items.hpp"

namespace dd::catalog::commands {
namespace {

bool IsVariable(std::int32_t kind) { return kind == Code(ItemKind::Variable); }
// Passed to ResolveDynamicMember so that a dynamic member is accepted only when it resolves to a
// variable item.
constexpr AcceptedKinds kVariablesOnly{IsVariable, kMustEvaluateToVariable};

// The element that the index variable's current value selects, as the host holds
// the value now; Nothing, reported once, when the array has no such element.
Ptr<IDDItemRef> SelectedElement(const Request& request, const Field& field) {
  const auto array = LiveArrayItem(request, field.name);
  const auto index = CurrentValue(request, field.index);
  // The element depends on the index value the host holds while the item is built, so the same
  // field can select different elements at different times.
  const auto element = request.Kernel().GetArrayElement(ItemArrayView(array, field.name), index);
  if (!element) {
    Report(request, field.at, kEvaluatesToNothing);
    return nullptr;
  }
  return element->get_Ref();
}

Ptr<IDDDataItem> Build(const Request& request, const Field& field) {
  auto item = New<IDDDataItem>(request.objects);
  // Constants return before the mask and flags are applied, so Info or Index on a constant field
  // has no effect on its item.
  if (field.form == Form::Constant) {
    item->put_DataKind(static_cast<std::int32_t>(DataItemKind::Constant));
    item->put_Value(Variant::Integer(field.number));
    return item;
  }
  item->put_DataKind(static_cast<std::int32_t>(DataItemKind::Reference));
  switch (field.form) {
    case Form::Variable: item->putref_Ref(NewRef(request.objects, field.name, ItemKind::Variable)); break;
    case Form::DynamicMember:
      item->putref_Ref(ResolveDynamicMember(request, field.number, field.name, field.at, kVariablesOnly));
      break;
    case Form::ArrayElement: item->putref_Ref(SelectedElement(request, field)); break;
    // Never reached, since constants returned above; it is listed so the switch names every form.
    case Form::Constant: break;
  }
  item->put_Mask(field.mask);
  if (field.isInfo) item->put_IsInfo(true);
  if (field.isIndex) item->put_IsIndex(true);
  return item;
}

}  // namespace

void AddFields(const Request& request, IDDTransaction& transaction, Ptr<IDDDataItemList> (IDDTransaction::*list)(),
               std::span<const Field> fields) {
  // Iterating in reverse while each Add puts the item in front means fields {a, b, c} are added as
  // c, b, a and the list ends as a, b, c.
  for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
    const auto item = Build(request, *field);
    // The list is fetched anew through the member pointer for each field, so the caller must have
    // assigned it to the transaction beforehand.
    Needed((transaction.*list)(), kSource, "the transaction's data item list")->Add(item, 1, 0);
  }
}

}  // namespace dd::catalog::commands
