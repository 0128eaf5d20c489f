// Dispatch by name: exact, case-sensitive, whole-string; unknown names are
// never an error and leave the object untouched.
#include <set>
#include <string>
#include <vector>

#include "catalog/registration/item_names.hpp"
#include "fixture.hpp"
#include "refhost/variable_objects.hpp"
#include "shell/facade_operations.hpp"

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
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, ...) \
  DD_FACADE_IF_LOOKS_UP(Body, {#Name, ItemKind::Kind, Op(&DDDataModel::Name)}, )
#include "shell/facade_operations.def"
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
  const Ptr<dd::HostObject> variable = l.host.FindItem("manu_mode");
  for (const auto& item : l.host.RegisteredItems()) {
    const auto name = item->RefNode()->Name();
    for (const auto& given : {variable, Ptr<dd::HostObject>()}) {
      l.Log();
      auto obj = given;
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, ...)                                                \
  DD_FACADE_IF_NOTHING(Body, EXPECT_EQ(l.model.Name(l.host.Kernel(), l.host.Model(), name, obj), given) \
                                 << #Name << " " << name;                                               \
                       EXPECT_EQ(obj, given) << #Name;)
#include "shell/facade_operations.def"
      EXPECT_TRUE(l.Calls().empty()) << name;
    }
  }
}

// A host fills an item through the operations of its kind (ddhost describe, the
// connect pass): every kind the device registers must have one that does.
TEST(Dispatch, EveryRegisteredKindHasAnOperationThatFillsIt) {
  std::set<dd::ItemKind> filled;
  std::set<dd::ItemKind> untouched;
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, ...)           \
  DD_FACADE_IF_DESCRIBES(Body, filled.insert(dd::ItemKind::Kind);) \
  DD_FACADE_IF_NOTHING(Body, untouched.insert(dd::ItemKind::Kind);)
#include "shell/facade_operations.def"
  Loaded l;
  for (const auto& item : l.host.RegisteredItems()) {
    const auto kind = static_cast<dd::ItemKind>(item->RefNode()->Kind());
    EXPECT_TRUE(filled.contains(kind)) << item->RefNode()->Name();
    EXPECT_FALSE(untouched.contains(kind)) << item->RefNode()->Name();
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
