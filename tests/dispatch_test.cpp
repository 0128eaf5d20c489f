// Dispatch by name: exact, case-sensitive, whole-string; unknown names are
// never an error and leave the object untouched.
#include <string>
#include <vector>

#include "catalog/registration/item_names.hpp"
#include "fixture.hpp"
#include "refhost/variable_objects.hpp"

namespace ddtest {
namespace {

using dd::hresult::kPointer;

// Every operation that dispatches by name, run with one name on one object of
// the operation's own kind (or Nothing).
struct Operation {
  const char* name;
  dd::ItemKind kind;
  std::function<void(Loaded&, const std::string&, const Ptr<dd::HostObject>&)> run;
};

// Runs one computing operation and checks that it hands back the object it got.
template <class I>
auto Op(Ptr<I> (dd::DDDataModel::*operation)(const dd::DDDataModel::Kernel&, const dd::DDDataModel::Model&,
                                             const std::string&, Ptr<I>&)) {
  return [operation](Loaded& l, const std::string& name, const Ptr<dd::HostObject>& obj) {
    auto typed = std::dynamic_pointer_cast<I>(obj);
    const auto before = typed;
    EXPECT_EQ((l.model.*operation)(l.host.Kernel(), l.host.Model(), name, typed), before);
    EXPECT_EQ(typed, before) << "the dispatcher must hand back the object it was given";
  };
}

std::vector<Operation> Operations() {
  using dd::DDDataModel;
  using dd::ItemKind;
  return {
      {"ComputeVarAttrs", ItemKind::Variable, Op(&DDDataModel::ComputeVarAttrs)},
      {"ComputeVarType", ItemKind::Variable, Op(&DDDataModel::ComputeVarType)},
      {"ComputeCmdAttrs", ItemKind::Command, Op(&DDDataModel::ComputeCmdAttrs)},
      {"ComputeMenuAttrs", ItemKind::Menu, Op(&DDDataModel::ComputeMenuAttrs)},
      {"ComputeMethodAttrs", ItemKind::Method, Op(&DDDataModel::ComputeMethodAttrs)},
      {"ComputeRefreshSpecifier", ItemKind::RefreshRelation, Op(&DDDataModel::ComputeRefreshSpecifier)},
      {"ComputeUnitSpecifier", ItemKind::UnitRelation, Op(&DDDataModel::ComputeUnitSpecifier)},
      {"ComputeArrayAttrs", ItemKind::ItemArray, Op(&DDDataModel::ComputeArrayAttrs)},
      {"ComputeCollectionAttrs", ItemKind::Collection, Op(&DDDataModel::ComputeCollectionAttrs)},
  };
}

std::vector<std::string> MalformedNames() {
  return {"Manu_mode",
          "manu_mode ",
          " manu_mode",
          "MANU_MODE",
          "",
          std::string("manu_mode\0x", 11),
          std::string("manu\0mode", 9),
          std::string(1 << 20, 'm'),
          "read_PV",
          "hot_key\n",
          "__kopa__InterfaceVersion"};
}

TEST(Dispatch, EveryRegisteredNameReachesItsProcedureAndNoOtherNameDoes) {
  // With Nothing as the object, a name that dispatches must fail (the procedure
  // needs its object), and a name that does not must return quietly. Arrays and
  // collections are filled first, as a host does: menus look members up in them.
  Loaded l;
  l.FillArrays();
  for (const auto& op : Operations()) {
    for (const auto& item : l.host.RegisteredItems()) {
      const auto ref = item->RefNode();
      const std::string name = ref->Name();
      if (ref->Kind() == dd::Code(op.kind)) {
        const auto e = ExpectError(kPointer, [&] { op.run(l, name, nullptr); });
        EXPECT_NE(e.Message().find(name), std::string::npos) << op.name << " " << e.Message();
        EXPECT_NO_THROW(op.run(l, name, item)) << op.name << " " << name;
      } else {
        EXPECT_NO_THROW(op.run(l, name, nullptr)) << op.name << " must not know " << name;
      }
    }
  }
}

TEST(Dispatch, MalformedNamesLeaveTheObjectUntouchedAndReportNothing) {
  Loaded l;
  for (const auto& op : Operations()) {
    // A registered object of the operation's kind.
    Ptr<dd::HostObject> obj;
    for (const auto& item : l.host.RegisteredItems()) {
      if (item->RefNode()->Kind() == dd::Code(op.kind)) obj = item;
    }
    ASSERT_TRUE(obj) << op.name;
    for (const auto& name : MalformedNames()) {
      l.Log();
      op.run(l, name, obj);
      EXPECT_TRUE(l.Calls().empty()) << op.name << " made host calls for '" << name.substr(0, 40) << "'";
    }
  }
  EXPECT_TRUE(l.host.Diagnostics().empty());
}

TEST(Dispatch, ValidityOfAnUnknownNameIsWhatTheObjectHolds) {
  Loaded l;
  auto variable = l.Obj<dd::IDDVariable>("manu_mode");
  auto method = l.Obj<dd::IDDMethod>("loop_test");
  variable->put_Valid(false);
  for (const auto& name : MalformedNames()) {
    EXPECT_FALSE(l.model.ComputeVarValidity(l.host.Kernel(), l.host.Model(), name, variable));
    EXPECT_TRUE(l.model.ComputeMethodValidity(l.host.Kernel(), l.host.Model(), name, method));
  }
  // Validity is read from the object, so there must be one.
  Ptr<dd::IDDVariable> none;
  ExpectError(kPointer, [&] { l.model.ComputeVarValidity(l.host.Kernel(), l.host.Model(), "x", none); });
}

TEST(Dispatch, EditDisplaysAndWriteAsOneRelationsAreNeverTouched) {
  Loaded l;
  Ptr<dd::HostObject> variable = l.host.FindItem("manu_mode");
  Ptr<dd::HostObject> none;
  for (const auto& item : l.host.RegisteredItems()) {
    const auto name = item->RefNode()->Name();
    l.Log();
    EXPECT_EQ(l.model.ComputeEditDisplayAttrs(l.host.Kernel(), l.host.Model(), name, variable), variable);
    EXPECT_EQ(l.model.ComputeWriteAsOneSpecifier(l.host.Kernel(), l.host.Model(), name, none), nullptr);
    EXPECT_TRUE(l.Calls().empty()) << name;
  }
}

TEST(Dispatch, ExecuteMethodBodyWithAnUnknownNameRunsNothing) {
  Loaded l;
  Ptr<dd::HostObject> obj;
  bool inAbort = false;
  l.Log();
  for (const auto& name : {"Loop_test", "loop_test ", "", "read_pv"}) {
    l.model.ExecuteMethodBody(l.host.Kernel(), l.host.Model(), name, obj, inAbort);
  }
  EXPECT_TRUE(l.Calls().empty());
  EXPECT_FALSE(inAbort);
}

TEST(Dispatch, CompilerAttributesAreANewEmptyCollectionEachTime) {
  Loaded l;
  const auto first = l.model.GetCompilerAttrs();
  const auto second = l.model.GetCompilerAttrs();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->get_Count(), 0);
  EXPECT_EQ(second->get_Count(), 0);
}

}  // namespace
}  // namespace ddtest
