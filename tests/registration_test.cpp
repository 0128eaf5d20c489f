// The eight initialisation operations: every item registered once per call, by
// name and kind, with commands and relations announced by the same reference.
#include <map>

#include "catalog/registration/item_names.hpp"
#include "fixture.hpp"

namespace ddtest {
namespace {

using dd::ItemKind;
using refhost::RefHost;

std::vector<std::pair<std::string, std::int32_t>> Expected() {
  namespace c = dd::catalog;
  std::vector<std::pair<std::string, std::int32_t>> out;
  const auto add = [&](const auto& names, ItemKind kind) {
    for (auto n : names) out.emplace_back(std::string(n), dd::Code(kind));
  };
  add(c::kVariableNames, ItemKind::Variable);
  add(c::kCommandNames, ItemKind::Command);
  add(c::kMenuNames, ItemKind::Menu);
  add(c::kMethodNames, ItemKind::Method);
  for (const auto& r : c::kRelationNames) out.emplace_back(std::string(r.name), dd::Code(r.kind));
  add(c::kItemArrayNames, ItemKind::ItemArray);
  add(c::kCollectionNames, ItemKind::Collection);
  return out;
}

TEST(Registration, AllItemsInOrderWithTheirKinds) {
  Loaded l;
  const auto items = l.host.RegisteredItems();
  ASSERT_EQ(items.size(), 380u);
  const auto expected = Expected();
  std::map<std::int32_t, int> perKind;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto ref = items[i]->RefNode();
    EXPECT_EQ(ref->Name(), expected[i].first) << i;
    EXPECT_EQ(ref->Kind(), expected[i].second) << ref->Name();
    ++perKind[ref->Kind()];
  }
  const std::map<std::int32_t, int> counts{{0, 215}, {1, 26}, {2, 33}, {4, 45}, {5, 28}, {6, 5}, {8, 25}, {9, 3}};
  EXPECT_EQ(perKind, counts);  // kinds 3 and 7 nowhere

  // The objects are of their kind's class and carry nothing but their reference.
  for (const auto& item : items) {
    for (const auto& property : item->Properties()) {
      EXPECT_TRUE(property.name == "Ref" || !item->Written(property.name)) << item->RefNode()->Name();
    }
  }
  EXPECT_TRUE(std::dynamic_pointer_cast<dd::IDDUnitRelation>(l.host.FindItem("units_sensor_units")));
  EXPECT_TRUE(std::dynamic_pointer_cast<dd::IDDRefreshRelation>(l.host.FindItem("refresh_main")));
}

TEST(Registration, CommandsAndRelationsAreAnnouncedByTheirOwnReference) {
  Loaded l(false);
  l.Log();
  l.host.InitAll(l.model);
  const auto check = [&](const refhost::ListNode& list, std::int32_t first, std::int32_t last) {
    const auto refs = list.Nodes();
    ASSERT_EQ(static_cast<std::int32_t>(refs.size()), last - first);
    const auto items = l.host.RegisteredItems();
    for (std::int32_t i = first; i < last; ++i) {
      EXPECT_EQ(refs[static_cast<std::size_t>(i - first)], items[static_cast<std::size_t>(i)]->RefNode())
          << items[static_cast<std::size_t>(i)]->RefNode()->Name();
    }
  };
  check(l.host.CommandListNode(), 215, 241);
  check(l.host.RelationListNode(), 319, 352);
  // Every announcement appends: (0, 0).
  int adds = 0;
  for (const auto& call : l.Calls()) {
    if (call.rfind("IDDRefList.Add", 0) == 0) {
      EXPECT_EQ(call, "IDDRefList.Add(0, 0)");
      ++adds;
    }
  }
  EXPECT_EQ(adds, 26 + 33);
}

TEST(Registration, EachOperationTouchesOnlyItsOwnLists) {
  using Init = void (dd::DDDataModel::*)(const dd::DDDataModel::Model&, const dd::DDDataModel::RefList&,
                                         const dd::DDDataModel::RefList&);
  struct Case {
    Init init;
    std::size_t items, commands, relations;
  };
  const Case cases[] = {
      {&dd::DDDataModel::InitVariables, 215, 0, 0}, {&dd::DDDataModel::InitCommands, 26, 26, 0},
      {&dd::DDDataModel::InitMenus, 33, 0, 0},      {&dd::DDDataModel::InitEditDisplays, 0, 0, 0},
      {&dd::DDDataModel::InitMethods, 45, 0, 0},    {&dd::DDDataModel::InitRelations, 33, 0, 33},
      {&dd::DDDataModel::InitArrays, 25, 0, 0},     {&dd::DDDataModel::InitCollections, 3, 0, 0},
  };
  for (const auto& c : cases) {
    Loaded l(false);
    l.Log();
    (l.model.*c.init)(l.host.Model(), l.host.CommandList(), l.host.RelationList());
    EXPECT_EQ(l.host.RegisteredItems().size(), c.items);
    EXPECT_EQ(l.host.CommandListNode().Nodes().size(), c.commands);
    EXPECT_EQ(l.host.RelationListNode().Nodes().size(), c.relations);
    if (c.items == 0) {
      EXPECT_TRUE(l.Calls().empty()) << "InitEditDisplays makes no host call";
    }
  }
}

TEST(Registration, OneItemIsRegisteredCompletelyBeforeTheNext) {
  Loaded l(false);
  l.Log();
  l.model.InitCommands(l.host.Model(), l.host.CommandList(), l.host.RelationList());
  const std::vector<std::string> first(l.Calls().begin(), l.Calls().begin() + 8);
  EXPECT_EQ(first, (std::vector<std::string>{
                       "Host.Create(IDDItemRef)", "IDDItemRef.Define(\"read_unique_identifier\", 1)",
                       "IDDRefList.Add(0, 0)", "Host.Create(IDDHartCommand)", "IDDHartCommand.putref_Ref",
                       "IDDHartCommand.get_AsItem", "IDDHostComponentModel.get_Items", "IDDItemList.Add"}));

  Loaded v(false);
  v.Log();
  v.model.InitVariables(v.host.Model(), v.host.CommandList(), v.host.RelationList());
  const std::vector<std::string> variable(v.Calls().begin(), v.Calls().begin() + 7);
  EXPECT_EQ(variable,
            (std::vector<std::string>{"Host.Create(IDDVariable)", "Host.Create(IDDItemRef)",
                                      "IDDItemRef.Define(\"unique_device_type_code\", 0)", "IDDVariable.putref_Ref",
                                      "IDDVariable.get_AsItem", "IDDHostComponentModel.get_Items", "IDDItemList.Add"}));
}

TEST(Registration, EveryCallRegistersAnewWithNewObjects) {
  Loaded l;
  const auto before = l.host.FindItem("manu_mode");
  const auto refBefore = before->RefNode();
  l.model.InitVariables(l.host.Model(), l.host.CommandList(), l.host.RelationList());
  EXPECT_EQ(l.host.RegisteredItems().size(), 380u + 215u);
  const auto after = l.host.FindItem("manu_mode");
  EXPECT_NE(after, before);
  EXPECT_NE(after->RefNode(), refBefore);
  // The kernel finds the newest registration.
  auto ref = dd::NewRef(l.host, "manu_mode", ItemKind::Variable);
  EXPECT_EQ(std::dynamic_pointer_cast<refhost::Node>(l.host.Kernel()->GetVariable(ref)), after);
  // The lists the operation does not announce into stay as they were.
  EXPECT_EQ(l.host.CommandListNode().Nodes().size(), 26u);
  EXPECT_EQ(l.host.RelationListNode().Nodes().size(), 33u);
}

TEST(Registration, AFailingHostCallEndsTheOperationAndKeepsWhatWasRegistered) {
  Loaded l(false);
  // Seven host calls register one variable; the 100th falls inside the 15th.
  l.host.HostState().failAt = 100;
  const auto e = ExpectError(
      dd::hresult::kFail, [&] { l.model.InitVariables(l.host.Model(), l.host.CommandList(), l.host.RelationList()); });
  EXPECT_EQ(e.Message(), "injected failure at host call 100");
  EXPECT_EQ(l.host.RegisteredItems().size(), 14u);
  EXPECT_EQ(l.host.RegisteredItems().back()->RefNode()->Name(), "flag_assignment");
}

TEST(Registration, MissingHostObjectsAreErrorsNotCrashes) {
  Loaded l(false);
  Ptr<dd::IDDHostComponentModel> noModel;
  Ptr<dd::IDDRefList> noList;
  auto e = ExpectError(dd::hresult::kPointer,
                       [&] { l.model.InitVariables(noModel, l.host.CommandList(), l.host.RelationList()); });
  EXPECT_NE(e.Message().find("ComponentModel"), std::string::npos);
  ExpectError(dd::hresult::kPointer, [&] { l.model.InitCommands(l.host.Model(), noList, l.host.RelationList()); });
  // Lists the operation does not use may be Nothing.
  EXPECT_NO_THROW(l.model.InitMenus(l.host.Model(), noList, noList));
}

}  // namespace
}  // namespace ddtest
