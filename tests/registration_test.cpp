// The eight initialisation operations: every item registered once per call, by
// name and kind, with commands and relations announced by the same reference.
#include <algorithm>
#include <map>

#include "catalog/registration/name_index.hpp"
#include "fixture.hpp"

namespace ddtest {
namespace {

using dd::ItemKind;
using refhost::RefHost;
namespace catalog = dd::catalog;

// Builds the (name, kind code) pairs in the order the items must be registered: variables,
// commands, menus, methods, relations, item arrays, collections. Nothing stands between menus and
// methods because the edit-display operation registers nothing.
std::vector<std::pair<std::string, std::int32_t>> Expected() {
  std::vector<std::pair<std::string, std::int32_t>> out;
  // Takes any range of string-like names and gives every one of them the same kind code.
  const auto add = [&](const auto& names, ItemKind kind) {
    for (auto n : names) out.emplace_back(std::string(n), dd::Code(kind));
  };
  add(catalog::kVariableNames, ItemKind::Variable);
  add(catalog::kCommandNames, ItemKind::Command);
  add(catalog::kMenuNames, ItemKind::Menu);
  add(catalog::kMethodNames, ItemKind::Method);
  // Each relation entry carries its own kind, so relations cannot go through `add` with one fixed
  // kind.
  for (const auto& r : catalog::kRelationNames) out.emplace_back(std::string(r.name), dd::Code(r.kind));
  add(catalog::kItemArrayNames, ItemKind::ItemArray);
  add(catalog::kCollectionNames, ItemKind::Collection);
  return out;
}

TEST(Registration, AllItemsInOrderWithTheirKinds) {
  Loaded l;
  // The default fixture has already run registration, so its items are compared index by index
  // with `Expected()`. Order, name and kind must all match.
  const auto items = l.host.RegisteredItems();
  const auto expected = Expected();
  // ASSERT rather than EXPECT, because the loop below indexes `expected` with the bound of
  // `items`.
  ASSERT_EQ(items.size(), expected.size());
  std::map<std::int32_t, int> perKind;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto ref = items[i]->RefNode();
    EXPECT_EQ(ref->Name(), expected[i].first) << i;
    EXPECT_EQ(ref->Kind(), expected[i].second) << ref->Name();
    ++perKind[ref->Kind()];
  }
  std::map<std::int32_t, int> expectedPerKind;
  for (const auto& [name, kind] : expected) ++expectedPerKind[kind];
  // The per-kind totals give a compact failure message when a whole kind is missing or doubled,
  // even though every index was checked above.
  EXPECT_EQ(perKind, expectedPerKind);
  // The device has no edit displays and no write-as-one relations.
  EXPECT_FALSE(perKind.contains(dd::Code(ItemKind::EditDisplay)));
  EXPECT_FALSE(perKind.contains(dd::Code(ItemKind::WriteAsOneRelation)));

  // The objects are of their kind's class and carry nothing but their reference.
  for (const auto& item : items) {
    // Every property other than "Ref" must never have been written, so the registration sets the
    // reference and nothing else.
    for (const auto& property : item->Properties()) {
      EXPECT_TRUE(property.name == "Ref" || !item->Written(property.name)) << item->RefNode()->Name();
    }
  }
  // A relation's concrete interface follows its kind: a unit relation must cast to IDDUnitRelation
  // and a refresh relation to IDDRefreshRelation.
  EXPECT_TRUE(std::dynamic_pointer_cast<dd::IDDUnitRelation>(l.host.FindItem("units_sensor_units")));
  EXPECT_TRUE(std::dynamic_pointer_cast<dd::IDDRefreshRelation>(l.host.FindItem("refresh_main")));
}

TEST(Registration, CommandsAndRelationsAreAnnouncedByTheirOwnReference) {
  // `false` leaves the fixture unregistered. Logging starts before `InitAll` so every host call of
  // the registration is recorded.
  Loaded l(false);
  l.Log();
  l.host.InitAll(l.model);
  const auto items = l.host.RegisteredItems();
  // The announced references are those of the registered items from `firstName` on.
  const auto check = [&](const refhost::ListNode& list, std::string_view firstName, std::size_t count) {
    const auto first = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return item->RefNode()->Name() == firstName; });
    ASSERT_NE(first, items.end()) << firstName;
    const auto refs = list.Nodes();
    ASSERT_EQ(refs.size(), count);
    // Keeps `first[i]` from running past the end of `items` in the loop below.
    ASSERT_LE(count, static_cast<std::size_t>(items.end() - first));
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(refs[i], first[i]->RefNode()) << first[i]->RefNode()->Name();
  };
  check(l.host.CommandListNode(), catalog::kCommandNames.front(), catalog::kCommandNames.size());
  check(l.host.RelationListNode(), catalog::kRelationNames.front().name, catalog::kRelationNames.size());
  // Every announcement appends: (0, 0).
  int adds = 0;
  for (const auto& call : l.Calls()) {
    // `rfind(prefix, 0) == 0` is a prefix test: it selects every list append however its arguments
    // were formatted.
    if (call.rfind("IDDRefList.Add", 0) == 0) {
      EXPECT_EQ(call, "IDDRefList.Add(0, 0)");
      ++adds;
    }
  }
  // One append per command and per relation, and no other operation appends anywhere.
  EXPECT_EQ(static_cast<std::size_t>(adds), catalog::kCommandNames.size() + catalog::kRelationNames.size());
}

TEST(Registration, EachOperationTouchesOnlyItsOwnLists) {
  using Init = void (dd::DDDataModel::*)(const dd::DDDataModel::Model&, const dd::DDDataModel::RefList&,
                                         const dd::DDDataModel::RefList&);
  // One row per operation: how many items it registers and how many references it announces into
  // the command list and into the relation list. Only InitCommands and InitRelations announce, and
  // InitEditDisplays registers nothing.
  struct Case {
    Init init;
    std::size_t items, commands, relations;
  };
  const Case cases[] = {
      {&dd::DDDataModel::InitVariables, catalog::kVariableNames.size(), 0, 0},
      {&dd::DDDataModel::InitCommands, catalog::kCommandNames.size(), catalog::kCommandNames.size(), 0},
      {&dd::DDDataModel::InitMenus, catalog::kMenuNames.size(), 0, 0},
      {&dd::DDDataModel::InitEditDisplays, 0, 0, 0},
      {&dd::DDDataModel::InitMethods, catalog::kMethodNames.size(), 0, 0},
      {&dd::DDDataModel::InitRelations, catalog::kRelationNames.size(), 0, catalog::kRelationNames.size()},
      {&dd::DDDataModel::InitArrays, catalog::kItemArrayNames.size(), 0, 0},
      {&dd::DDDataModel::InitCollections, catalog::kCollectionNames.size(), 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh fixture per case, so counts from one operation never add up with another's.
    Loaded l(false);
    l.Log();
    (l.model.*c.init)(l.host.Model(), l.host.CommandList(), l.host.RelationList());
    EXPECT_EQ(l.host.RegisteredItems().size(), c.items);
    EXPECT_EQ(l.host.CommandListNode().Nodes().size(), c.commands);
    EXPECT_EQ(l.host.RelationListNode().Nodes().size(), c.relations);
    // A zero item count only occurs for InitEditDisplays, and it must not touch the host at all.
    if (c.items == 0) {
      EXPECT_TRUE(l.Calls().empty()) << "InitEditDisplays makes no host call";
    }
  }
}

TEST(Registration, OneItemIsRegisteredCompletelyBeforeTheNext) {
  Loaded l(false);
  l.Log();
  l.model.InitCommands(l.host.Model(), l.host.CommandList(), l.host.RelationList());
  // The first eight calls register one command completely. The reference is created, defined and
  // announced before the command object exists, and only then is the object given its reference
  // and added to the item list. Define's second argument is 1 here.
  const std::vector<std::string> first(l.Calls().begin(), l.Calls().begin() + 8);
  const std::string firstCommand(catalog::kCommandNames.front());
  EXPECT_EQ(first, (std::vector<std::string>{
                       "Host.Create(IDDItemRef)", "IDDItemRef.Define(\"" + firstCommand + "\", 1)",
                       "IDDRefList.Add(0, 0)", "Host.Create(IDDHartCommand)", "IDDHartCommand.putref_Ref",
                       "IDDHartCommand.get_AsItem", "IDDHostComponentModel.get_Items", "IDDItemList.Add"}));

  Loaded v(false);
  v.Log();
  v.model.InitVariables(v.host.Model(), v.host.CommandList(), v.host.RelationList());
  // A variable takes seven calls: its object is created before its reference, Define gets 0, and
  // there is no announcement.
  const std::vector<std::string> variable(v.Calls().begin(), v.Calls().begin() + 7);
  const std::string firstVariable(catalog::kVariableNames.front());
  EXPECT_EQ(variable,
            (std::vector<std::string>{"Host.Create(IDDVariable)", "Host.Create(IDDItemRef)",
                                      "IDDItemRef.Define(\"" + firstVariable + "\", 0)", "IDDVariable.putref_Ref",
                                      "IDDVariable.get_AsItem", "IDDHostComponentModel.get_Items", "IDDItemList.Add"}));
}

TEST(Registration, EveryCallRegistersAnewWithNewObjects) {
  Loaded l;
  // The default fixture is registered already, so this InitVariables registers every variable a
  // second time instead of replacing the first set.
  const auto before = l.host.FindItem("manu_mode");
  const auto refBefore = before->RefNode();
  l.model.InitVariables(l.host.Model(), l.host.CommandList(), l.host.RelationList());
  EXPECT_EQ(l.host.RegisteredItems().size(), catalog::kItemCount + catalog::kVariableNames.size());
  const auto after = l.host.FindItem("manu_mode");
  EXPECT_NE(after, before);
  EXPECT_NE(after->RefNode(), refBefore);
  // The kernel finds the newest registration.
  auto ref = dd::NewRef(l.host, "manu_mode", ItemKind::Variable);
  EXPECT_EQ(std::dynamic_pointer_cast<refhost::Node>(l.host.Kernel()->GetVariable(ref)), after);
  // The lists the operation does not announce into stay as they were.
  EXPECT_EQ(l.host.CommandListNode().Nodes().size(), catalog::kCommandNames.size());
  EXPECT_EQ(l.host.RelationListNode().Nodes().size(), catalog::kRelationNames.size());
}

TEST(Registration, AFailingHostCallEndsTheOperationAndKeepsWhatWasRegistered) {
  Loaded l(false);
  // Seven host calls register one variable; the 100th falls inside the 15th.
  l.host.HostState().failAt = 100;
  const auto e = ExpectError(
      dd::hresult::kFail, [&] { l.model.InitVariables(l.host.Model(), l.host.CommandList(), l.host.RelationList()); });
  EXPECT_EQ(e.Message(), "injected failure at host call 100");
  // Worked numbers: 14 variables take 14 × 7 = 98 calls, so call 100 is the second call of the
  // 15th variable. That variable never reaches IDDItemList.Add, leaving 14 items, the last being
  // kVariableNames[13].
  EXPECT_EQ(l.host.RegisteredItems().size(), 14u);
  EXPECT_EQ(l.host.RegisteredItems().back()->RefNode()->Name(), catalog::kVariableNames[13]);
}

TEST(Registration, MissingHostObjectsAreErrorsNotCrashes) {
  Loaded l(false);
  // Default-constructed pointers are null; they stand for host objects that were never handed in.
  Ptr<dd::IDDHostComponentModel> noModel;
  Ptr<dd::IDDRefList> noList;
  auto e = ExpectError(dd::hresult::kPointer,
                       [&] { l.model.InitVariables(noModel, l.host.CommandList(), l.host.RelationList()); });
  // The error message names the missing argument, not just the code.
  EXPECT_NE(e.Message().find("ComponentModel"), std::string::npos);
  // InitCommands announces into the command list, so a null command list is a pointer error as
  // well.
  ExpectError(dd::hresult::kPointer, [&] { l.model.InitCommands(l.host.Model(), noList, l.host.RelationList()); });
  // Lists the operation does not use may be Nothing.
  EXPECT_NO_THROW(l.model.InitMenus(l.host.Model(), noList, noList));
}

}  // namespace
}  // namespace ddtest
