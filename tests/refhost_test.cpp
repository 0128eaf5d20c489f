// The reference host: list insertion, look-ups, strictness and read-back, since
// every later test reads the component's work through it.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "refhost/array_objects.hpp"
#include "refhost/multilingual.hpp"
#include "refhost/render_json.hpp"
#include "refhost/variable_objects.hpp"

namespace ddtest {
namespace {

using dd::HostClass;
using dd::Variant;

// Checks the reference host on its own terms. Objects are made with dd::New against a bare RefHost
// or the loaded model of Loaded, and are driven only through the component's interfaces. They are
// then downcast to refhost node types so their stored state can be inspected. ExpectError asserts
// the hresult that a refused call raises. Names reads a list back by casting every node to
// ItemRefNode, so it suits only lists of item references.
std::vector<std::string> Names(const refhost::ListNode& list) {
  std::vector<std::string> out;
  for (const auto& node : list.Nodes()) out.push_back(std::dynamic_pointer_cast<refhost::ItemRefNode>(node)->Name());
  return out;
}

// Add takes one-based before and after positions. With both at 0 the item is appended, before n
// puts it ahead of item n, and after n puts it behind item n.
TEST(RefHost, ListsInsertAtOneBasedPositions) {
  struct Case {
    std::int32_t before, after;
    std::vector<std::string> expected;
  };
  // Starting from [a, b], add x.
  const Case cases[] = {
      {0, 0, {"a", "b", "x"}}, {1, 0, {"x", "a", "b"}}, {2, 0, {"a", "x", "b"}},
      {0, 1, {"a", "x", "b"}}, {0, 2, {"a", "b", "x"}},
  };
  for (const auto& c : cases) {
    refhost::RefHost host;
    auto list = dd::New<dd::IDDRefList>(host);
    list->Add(dd::NewRef(host, "a", dd::ItemKind::Variable), 0, 0);
    list->Add(dd::NewRef(host, "b", dd::ItemKind::Variable), 0, 0);
    list->Add(dd::NewRef(host, "x", dd::ItemKind::Variable), c.before, c.after);
    EXPECT_EQ(Names(*std::dynamic_pointer_cast<refhost::ListNode>(list)), c.expected) << c.before << "," << c.after;
  }
  // Items added at (1, 0) from the last to the first end in order; bad positions fail.
  refhost::RefHost host;
  auto list = dd::New<dd::IDDRefList>(host);
  // Putting each item before item 1 reverses the loop's order, so c, b, a ends as a, b, c.
  for (const char* n : {"c", "b", "a"}) list->Add(dd::NewRef(host, n, dd::ItemKind::Variable), 1, 0);
  EXPECT_EQ(Names(*std::dynamic_pointer_cast<refhost::ListNode>(list)), (std::vector<std::string>{"a", "b", "c"}));
  const auto x = dd::NewRef(host, "x", dd::ItemKind::Variable);
  // On [a, b, c], positions 5 and 4 exceed the length, giving both positions at once is refused,
  // and a negative position is refused, each with kBadIndex.
  for (auto [before, after] : {std::pair{5, 0}, {0, 4}, {1, 1}, {-1, 0}}) {
    // The pair is copied into the lambda because structured bindings cannot be captured before
    // C++20.
    ExpectError(dd::hresult::kBadIndex, [&, b = before, a = after] { list->Add(x, b, a); });
  }
}

TEST(RefHost, ReferencesMustBeDefinedWithAKnownKind) {
  refhost::RefHost host;
  auto ref = dd::New<dd::IDDItemRef>(host);
  // An undefined reference has no name to give, Define refuses kind 10 while kind 9 passes, and
  // the kernel answers an undefined reference and a null one with different codes.
  ExpectError(dd::hresult::kFail, [&] { ref->get_Name(); });
  ExpectError(dd::hresult::kInvalidArg, [&] { ref->Define("x", 10); });
  ExpectError(dd::hresult::kInvalidArg, [&] { host.Kernel()->GetVariable(ref); });
  ExpectError(dd::hresult::kPointer, [&] { host.Kernel()->GetVariable(nullptr); });
  ref->Define("x", 9);
  EXPECT_EQ(ref->get_Kind(), 9);
}

TEST(RefHost, IndexedMembersAreCheckedAgainstTheirRange) {
  Loaded l;
  auto variable = l.Obj<dd::IDDVariable>("manu_mode");
  // Handling index 2, variable flag 13 and method flag 11 are out of range, yet variable flag 12
  // is accepted, so the flag range depends on the item kind.
  ExpectError(dd::hresult::kBadIndex, [&] { variable->put_Handling(2, true); });
  ExpectError(dd::hresult::kBadIndex, [&] { variable->get_ClassFlags()->put_Flag(13, true); });
  ExpectError(dd::hresult::kBadIndex, [&] { l.Obj<dd::IDDMethod>("loop_test")->get_ClassFlags()->put_Flag(11, true); });
  variable->get_ClassFlags()->put_Flag(12, true);
  EXPECT_TRUE(std::dynamic_pointer_cast<refhost::Node>(variable->get_ClassFlags())->FindIndexed("Flag", 12));
}

TEST(RefHost, KernelFindsLiveItemsElementsAndMembers) {
  Loaded l;
  auto& host = l.host;
  const auto& kernel = host.Kernel();
  // Fill an array and a collection as the component will.
  auto array = l.Obj<dd::IDDItemArray>("variable_array_4_USP");
  auto elements = dd::New<dd::IDDArrayElementList>(host);
  array->putref_Elements(elements);
  // Indices 64 and 66 leave 65 empty, so looking up 65 shows that a missing element yields nothing
  // instead of an error.
  for (auto [index, name] : {std::pair{64, "manu_relay_USP_switch_on"}, {66, "manu_relay_USP_switch_on_delay"}}) {
    auto element = dd::New<dd::IDDArrayElement>(host);
    element->put_Index(static_cast<std::int16_t>(index));
    element->putref_Ref(dd::NewRef(host, name, dd::ItemKind::Variable));
    elements->Add(element, 0, 0);
  }
  auto collection = l.Obj<dd::IDDHartCollection>("meas_var");
  auto member = dd::New<dd::IDDHartCollectionMember>(host);
  member->put_Name("DIGITAL_VALUE");
  member->putref_Ref(dd::NewRef(host, "manu_meas_value_main", dd::ItemKind::Variable));
  collection->get_Members()->Add(member);

  // A found element exposes its reference and the typed view matching its kind: the variable view
  // is set and the item-array view is not.
  auto found = kernel->GetArrayElement(array, Variant::Integer(66));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->get_Ref()->get_Name(), "manu_relay_USP_switch_on_delay");
  EXPECT_TRUE(found->get_AsVariable());
  EXPECT_FALSE(found->get_AsItemArray());
  EXPECT_TRUE(kernel->GetArrayElement(array, Variant::Long(64)));  // any numeric kind
  EXPECT_FALSE(kernel->GetArrayElement(array, Variant::Integer(65)));
  // Any numeric variant can serve as the index, but a string is a type mismatch even when it reads
  // as a number.
  ExpectError(dd::hresult::kTypeMismatch, [&] { kernel->GetArrayElement(array, Variant::String("64")); });
  EXPECT_EQ(kernel->GetCollectionMember(collection, Variant::String("DIGITAL_VALUE"))->get_Ref()->get_Name(),
            "manu_meas_value_main");
  // Member names match only with the same letter case.
  EXPECT_FALSE(kernel->GetCollectionMember(collection, Variant::String("digital_value")));
  EXPECT_FALSE(kernel->GetVariable(dd::NewRef(host, "no_such_variable", dd::ItemKind::Variable)));
  // A reference of another kind does not find a variable of that name.
  EXPECT_FALSE(kernel->GetVariable(dd::NewRef(host, "manu_mode", dd::ItemKind::Method)));
  EXPECT_TRUE(kernel->GetMethod(dd::NewRef(host, "loop_test", dd::ItemKind::Method)));
  EXPECT_TRUE(kernel->GetCollection(dd::NewRef(host, "DTMData", dd::ItemKind::Collection)));
}

TEST(RefHost, VariablesCarryTheValueStore) {
  Loaded l;
  auto variable = l.Obj<dd::IDDVariable>("manu_mode");
  // A variable starts empty and reads the host's value store, so a value set afterwards shows
  // through at once.
  EXPECT_TRUE(variable->get_Value().IsEmpty());
  l.host.SetValue("manu_mode", Variant::Long(2));
  EXPECT_EQ(variable->get_Value(), Variant::Long(2));
}

TEST(RefHost, AnEnumerationEntryOfAValueAlreadyPresentReplacesIt) {
  refhost::RefHost host;
  auto type = dd::New<dd::IDDVariableType>(host);
  const auto entry = [&](std::int32_t value, const char* text) {
    auto e = dd::New<dd::IDDEnumValue>(host);
    e->put_Value(value);
    e->put_Description(text);
    type->AddEnumValue(value, e);
  };
  entry(1, "one");
  entry(0, "zero");
  // A second entry for value 1 keeps the first entry's place but takes the new text, and entries
  // stay in insertion order rather than in value order.
  entry(1, "uno");
  const auto json = refhost::RenderObject(*std::dynamic_pointer_cast<refhost::Node>(type));
  ASSERT_EQ(json["EnumValues"].size(), 2u);
  EXPECT_EQ(json["EnumValues"][0]["Description"], "uno");
  EXPECT_EQ(json["EnumValues"][1]["Description"], "zero");
  EXPECT_EQ(type->EnumValue(0)->get_Description(), "zero");
  // A value that has no entry yields no object.
  EXPECT_FALSE(type->EnumValue(7));
}

TEST(RefHost, RendersWhatWasWrittenAndNothingElse) {
  Loaded l;
  auto variable = l.Obj<dd::IDDVariable>("manu_temperature_offset");
  auto type = dd::New<dd::IDDVariableType>(l.host);
  variable->putref_TypeInfo(type);
  type->put_Kind(0);
  type->put_ScalingFactor(Variant::Integer(1));
  type->put_MinValue(0, Variant::Integer(-35));
  type->put_MaxValue(0, Variant::Double(99.99));
  variable->put_Handling(1, true);
  variable->get_ClassFlags()->put_Flag(2, false);
  auto actions = dd::New<dd::IDDRefList>(l.host);
  actions->Add(dd::NewRef(l.host, "send_manu_temperature_offset", dd::ItemKind::Method), 1, 0);
  variable->putref_PostEditActions(actions);
  auto indexed = dd::New<dd::IDDVariableType>(l.host);
  // This type is not put on the variable; it is rendered on its own below.
  indexed->putref_IndexedArray(l.Obj<dd::IDDItemArray>("variable_array_main"));

  // Only attributes that were put appear, so a flag written as false still shows, and numeric
  // indexes become string keys.
  const auto json = refhost::RenderObject(*l.host.FindItem("manu_temperature_offset"));
  EXPECT_EQ(json.dump(), refhost::Json::parse(R"({
    "Ref": {"Name": "manu_temperature_offset", "Kind": 0},
    "ClassFlags": {"Flag": {"2": false}},
    "TypeInfo": {"Kind": 0, "ScalingFactor": {"type": "Integer", "value": 1},
                 "MinValue": {"0": {"type": "Integer", "value": -35}},
                 "MaxValue": {"0": {"type": "Double", "value": 99.99}}},
    "Handling": {"1": true},
    "PostEditActions": [{"Name": "send_manu_temperature_offset", "Kind": 4}]
  })")
                             .dump());
  // A registered item held by another object is shown by its reference.
  EXPECT_EQ(refhost::RenderObject(*std::dynamic_pointer_cast<refhost::Node>(indexed)).dump(),
            R"({"IndexedArray":{"Name":"variable_array_main","Kind":8}})");
  // "Set to no object" is written, and shown as null.
  auto entry = dd::New<dd::IDDBitEnumValue>(l.host);
  // Writing null counts as a write, so Status renders as null instead of being left out.
  entry->putref_Status(nullptr);
  EXPECT_EQ(refhost::RenderObject(*std::dynamic_pointer_cast<refhost::Node>(entry)).dump(), R"({"Status":null})");
}

TEST(RefHost, TheFailureSeamFailsExactlyTheNthHostCall) {
  refhost::RefHost host;
  // failAt counts host calls from 1, so the third call, get_Name, fails and later calls succeed
  // again.
  host.HostState().failAt = 3;
  auto ref = dd::New<dd::IDDItemRef>(host);  // call 1
  ref->Define("a", 0);                       // call 2
  ExpectError(dd::hresult::kFail, [&] { ref->get_Name(); });
  EXPECT_EQ(ref->get_Name(), "a");  // call 4 goes through
}

TEST(Multilingual, PicksTheLanguageOrTheDefault) {
  // Text before the first "|" is the default, and code and text pairs follow it. The "kt" code
  // gives the default even though it has an entry, as does the unlisted "it".
  const std::string unit = "degC|fr|°C|de|°C|kt|.b.degC.e.";
  EXPECT_EQ(refhost::PickLanguage(unit, ""), "degC");
  EXPECT_EQ(refhost::PickLanguage(unit, "de"), "°C");
  EXPECT_EQ(refhost::PickLanguage(unit, "kt"), "degC");
  EXPECT_EQ(refhost::PickLanguage(unit, "it"), "degC");
  // An empty leading text makes the default empty even when an "en" text is listed.
  EXPECT_EQ(refhost::PickLanguage("|en|Clear flag|de|Merker löschen", ""), "");
  EXPECT_EQ(refhost::PickLanguage("|en|Clear flag|de|Merker löschen", "en"), "Clear flag");
  EXPECT_EQ(refhost::PickLanguage("Oper.mode|de|Betriebsart", "fr"), "Oper.mode");
  // A lone "|" with no text after the code is not read as a language list, so the whole string
  // comes back.
  EXPECT_EQ(refhost::PickLanguage("a|b", "de"), "a|b");
}

}  // namespace
}  // namespace ddtest
