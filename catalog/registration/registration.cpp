#include "catalog/registration/registration.hpp"

#include <string>

#include "catalog/registration/item_names.hpp"

namespace dd::catalog {
namespace {

constexpr std::string_view kSource = "IDDDataModel.Init";

// Held by the caller for as long as it uses it: a host may hand out a new object
// (a new COM proxy) on every read of Items.
Ptr<IDDItemList> ItemsOf(const Lists& lists) {
  auto& model = Need(lists.model, kSource, "the ComponentModel argument");
  auto items = model.get_Items();
  Need(items, kSource, "ComponentModel.Items");
  return items;
}

// Steps of one item: a defined reference, announced where the kind is announced,
// then a new object of the kind's class that carries it, added to the item list.
template <class Object>
void Register(IHostObjects& objects, const Lists& lists, std::string_view name, ItemKind kind,
              const Ptr<IDDRefList>* announceTo) {
  auto ref = NewRef(objects, name, kind);
  if (announceTo) Need(*announceTo, kSource, "the announcement list").Add(ref, 0, 0);
  auto object = New<Object>(objects);
  object->putref_Ref(ref);
  const auto item = object->get_AsItem();
  ItemsOf(lists)->Add(item);
}

void RegisterVariable(IHostObjects& objects, const Lists& lists, std::string_view name) {
  auto variable = New<IDDVariable>(objects);
  auto ref = NewRef(objects, name, ItemKind::Variable);
  variable->putref_Ref(ref);
  const auto item = variable->get_AsItem();
  ItemsOf(lists)->Add(item);
}

template <class Object, std::size_t N>
void RegisterAll(IHostObjects& objects, const Lists& lists, const std::array<std::string_view, N>& names, ItemKind kind,
                 const Ptr<IDDRefList>* announceTo = nullptr) {
  for (auto name : names) Register<Object>(objects, lists, name, kind, announceTo);
}

}  // namespace

void InitVariables(IHostObjects& objects, const Lists& lists) {
  for (auto name : kVariableNames) RegisterVariable(objects, lists, name);
}

void InitCommands(IHostObjects& objects, const Lists& lists) {
  RegisterAll<IDDHartCommand>(objects, lists, kCommandNames, ItemKind::Command, &lists.commandList);
}

void InitMenus(IHostObjects& objects, const Lists& lists) {
  RegisterAll<IDDMenu>(objects, lists, kMenuNames, ItemKind::Menu);
}

// The device has no edit displays.
void InitEditDisplays(IHostObjects&, const Lists&) {}

void InitMethods(IHostObjects& objects, const Lists& lists) {
  RegisterAll<IDDMethod>(objects, lists, kMethodNames, ItemKind::Method);
}

void InitRelations(IHostObjects& objects, const Lists& lists) {
  for (const auto& relation : kRelationNames) {
    if (relation.kind == ItemKind::UnitRelation) {
      Register<IDDUnitRelation>(objects, lists, relation.name, relation.kind, &lists.relationList);
    } else {
      Register<IDDRefreshRelation>(objects, lists, relation.name, relation.kind, &lists.relationList);
    }
  }
}

void InitArrays(IHostObjects& objects, const Lists& lists) {
  RegisterAll<IDDItemArray>(objects, lists, kItemArrayNames, ItemKind::ItemArray);
}

void InitCollections(IHostObjects& objects, const Lists& lists) {
  RegisterAll<IDDHartCollection>(objects, lists, kCollectionNames, ItemKind::Collection);
}

}  // namespace dd::catalog
