/*
 * Builds the host object for one item array or one HART collection from the constant tables,
 * chosen by registration position. Compile-time checks pin both tables to the registered name
 * order. They also require every array element to name a registered item of its array's kind, with
 * strictly ascending indices, and every collection member to name a known variable. Each procedure
 * attaches a fresh list and then adds one entry per table row, in table order.
 */
#include "catalog/arrays/procedures.hpp"

#include "catalog/arrays/collections.hpp"
#include "catalog/arrays/item_arrays.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/row_order.hpp"

namespace dd::catalog::arrays {
namespace {

// Both procedures index these tables by the position they receive, so a row out of order would
// describe a different item.
static_assert(InRegistrationOrder(kItemArrays, kItemArrayNames));
static_assert(InRegistrationOrder(kCollections, kCollectionNames));

constexpr std::string_view ItemOf(const Element& element, Column column) {
  return column == Column::Unit ? element.unit : element.item;
}

// Every element names a registered item of the array's kind, indices ascend
// strictly, and a unit array has a unit for every index.
static_assert([] {
  for (const auto& array : kItemArrays) {
    for (std::size_t i = 0; i < array.elements.size(); ++i) {
      if (!Registered(array.kind, ItemOf(array.elements[i], array.column))) return false;
      // Strict ascent also rejects duplicate indices within one array.
      if (i > 0 && array.elements[i - 1].index >= array.elements[i].index) return false;
    }
  }
  for (const auto& collection : kCollections) {
    for (const auto& member : collection.members) {
      if (!kVariableIndex.Find(member.variable)) return false;
    }
  }
  return true;
}());

constexpr std::string_view kArraySource = "IDDItemArray";
constexpr std::string_view kCollectionSource = "IDDHartCollection";

}  // namespace

// For a unit array, each element's reference is the row's unit, with the array's kind, rather than
// its item.
void ComputeArray(std::size_t item, const Request& request, IDDItemArray& array) {
  const auto& row = kItemArrays[item];
  if (row.help) array.put_Help(*row.help);
  array.putref_Elements(New<IDDArrayElementList>(request.objects));
  for (const auto& element : row.elements) {
    auto entry = New<IDDArrayElement>(request.objects);
    entry->put_Index(element.index);
    entry->putref_Ref(NewRef(request.objects, ItemOf(element, row.column), row.kind));
    entry->put_Description(element.description);
    entry->put_Help(element.help);
    Needed(array.get_Elements(), kArraySource, "Elements")->Add(entry, 0, 0);
  }
}

void ComputeCollection(std::size_t item, const Request& request, IDDHartCollection& collection) {
  const auto& row = kCollections[item];
  if (row.label) collection.put_Label(*row.label);
  collection.putref_Members(New<IDDHartCollectionMemberList>(request.objects));
  for (const auto& member : row.members) {
    auto entry = New<IDDHartCollectionMember>(request.objects);
    entry->put_Name(member.name);
    entry->putref_Ref(NewRef(request.objects, member.variable, ItemKind::Variable));
    entry->put_Description(member.description);
    entry->put_Help(member.help);
    Needed(collection.get_Members(), kCollectionSource, "Members")->Add(entry);
  }
}

}  // namespace dd::catalog::arrays
