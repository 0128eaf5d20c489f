// DDDataModel through COM against the reference host: registration, identity of
// the object handed in, failures as HRESULTs with error info, bad arguments.
#include "shell/dd_data_model.hpp"
#include "tests/windows/windows_fixture.hpp"

namespace ddtest {
namespace {

// Unlike Run, this keeps Obj. The reference in obj is lent through raw, and whatever raw holds
// afterwards is adopted back into obj, so a test can compare the object after the call with the
// one before.
template <class C>
HRESULT ComputeThroughCom(ComSession& s,
                          HRESULT (STDMETHODCALLTYPE ::IDDDataModel::*op)(::IDDKernel*, ::IDDHostComponentModel*, BSTR*,
                                                                          C**, C**),
                          const std::string& name, ComPtr<C>& obj, ComPtr<C>& result) {
  BSTR n = dd::com::NewBstr(name);
  C* raw = obj.detach();
  const HRESULT hr = (s.model.get()->*op)(s.kernel.get(), s.componentModel.get(), &n, &raw, result.put());
  obj = ComPtr<C>::Adopt(raw);
  SysFreeString(n);
  return hr;
}

// Registers the items twice, once through COM and once natively with a DDDataModel on a second
// host. It then compares the rendered objects pair by pair in registration order. The ASSERT on
// equal sizes guards the index loop; 380 items and 26 commands are the counts expected for this
// description.
TEST(DataModelCom, RegistersEveryItemAndAnnouncesCommandsAndRelations) {
  ComSession com(Classes());
  refhost::RefHost native;
  dd::DDDataModel model(native);
  native.InitAll(model);
  ASSERT_EQ(com.host.RegisteredItems().size(), native.RegisteredItems().size());
  EXPECT_EQ(com.host.RegisteredItems().size(), 380u);
  for (std::size_t i = 0; i < native.RegisteredItems().size(); ++i) {
    EXPECT_EQ(refhost::RenderObject(*com.host.RegisteredItems()[i]),
              refhost::RenderObject(*native.RegisteredItems()[i]));
  }
  EXPECT_EQ(refhost::RenderObject(com.host.CommandListNode()), refhost::RenderObject(native.CommandListNode()));
  EXPECT_EQ(refhost::RenderObject(com.host.RelationListNode()), refhost::RenderObject(native.RelationListNode()));
  EXPECT_EQ(com.host.CommandListNode().Nodes().size(), 26u);
}

TEST(DataModelCom, GivesBackTheVeryObjectItWasHandedRegisteredOrNot) {
  ComSession com(Classes());
  // The names are the registered spelling, the same name in another case, and an unknown name.
  // Each time the registered manu_mode object is passed in, and both the object after the call and
  // the result must be that very object.
  for (const std::string name : {"manu_mode", "Manu_mode", "no_such_item"}) {
    auto obj = AsCom<::IDDVariable>(com.host.FindItem("manu_mode"));
    const auto* before = obj.get();
    ComPtr<::IDDVariable> result;
    ASSERT_EQ(ComputeThroughCom(com, &::IDDDataModel::ComputeVarAttrs, name, obj, result), S_OK) << name;
    EXPECT_EQ(obj.get(), before) << name;
    EXPECT_EQ(result.get(), before) << name;
  }
}

// A host call that fails inside an operation reaches the host as the
// operation's HRESULT with the host's own source and description.
TEST(DataModelCom, HostFailuresComeBackAsHresultsWithErrorInfo) {
  // failAt selects which host call fails, and three positions are tried. The native run supplies
  // the expected error, which the COM run must match in code, source and message.
  for (const std::uint64_t failAt : {1u, 5u, 12u}) {
    refhost::RefHost native;
    dd::DDDataModel model(native);
    native.HostState().failAt = failAt;
    std::optional<dd::Error> expected;
    try {
      model.InitVariables(native.Model(), native.CommandList(), native.RelationList());
    } catch (const dd::Error& e) {
      expected = e;
    }
    ASSERT_TRUE(expected) << "the failure seam did not fire natively";

    // Built without initialisation, so InitVariables below is the first operation and fails at the
    // same host call as natively.
    ComSession com(Classes(), false);
    com.host.HostState().failAt = failAt;
    const auto failure = FailureOf(
        com.model->InitVariables(com.componentModel.get(), com.commandList.get(), com.relationList.get()), com.model);
    ASSERT_TRUE(failure) << failAt;
    EXPECT_EQ(failure->code, static_cast<HRESULT>(expected->Code())) << failAt;
    EXPECT_EQ(failure->source, expected->Source()) << failAt;
    EXPECT_EQ(failure->message, expected->Message()) << failAt;
    // Items registered before the failing call stay registered, and the counts must agree with the
    // native run.
    EXPECT_EQ(com.host.RegisteredItems().size(), native.RegisteredItems().size()) << "what was done stays done";
  }
}

// Each null in turn (name, Obj, then result or valid) must be refused with E_POINTER. A fresh
// pointer is passed for every other argument.
TEST(DataModelCom, MissingArgumentsAreRefusedNotDereferenced) {
  ComSession com(Classes());
  auto obj = AsCom<::IDDVariable>(com.host.FindItem("manu_mode"));
  ::IDDVariable* raw = obj.get();
  ::IDDVariable* result = nullptr;
  BSTR name = dd::com::NewBstr("manu_mode");
  EXPECT_EQ(com.model->ComputeVarAttrs(com.kernel.get(), com.componentModel.get(), nullptr, &raw, &result), E_POINTER);
  EXPECT_EQ(com.model->ComputeVarAttrs(com.kernel.get(), com.componentModel.get(), &name, nullptr, &result), E_POINTER);
  EXPECT_EQ(com.model->ComputeVarAttrs(com.kernel.get(), com.componentModel.get(), &name, &raw, nullptr), E_POINTER);
  VARIANT_BOOL valid = VARIANT_FALSE;
  EXPECT_EQ(com.model->ComputeVarValidity(com.kernel.get(), com.componentModel.get(), &name, &raw, nullptr), E_POINTER);
  EXPECT_EQ(com.model->ComputeVarValidity(com.kernel.get(), com.componentModel.get(), &name, nullptr, &valid),
            E_POINTER);
  EXPECT_EQ(com.model->GetCompilerAttrs(nullptr), E_POINTER);
  // A null component model is the core's own error, returned with error info.
  const auto failure =
      FailureOf(com.model->InitVariables(nullptr, com.commandList.get(), com.relationList.get()), com.model);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, E_POINTER);
  EXPECT_FALSE(failure->message.empty());
  // Freed only after every call that used it.
  SysFreeString(name);
}

// Two calls must give two distinct, empty collections.
TEST(DataModelCom, CompilerAttributesAreANewEmptyCollectionOnEveryCall) {
  // No items are needed, so initialisation is skipped.
  ComSession com(Classes(), false);
  ComPtr<::IKeyedCollection> first;
  ComPtr<::IKeyedCollection> second;
  ASSERT_EQ(com.model->GetCompilerAttrs(first.put()), S_OK);
  ASSERT_EQ(com.model->GetCompilerAttrs(second.put()), S_OK);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  // Starts at -1, so a getter that writes nothing cannot pass as an empty count.
  LONG count = -1;
  EXPECT_EQ(first->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace ddtest
