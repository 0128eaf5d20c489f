// Item arrays and collections: their content, and the kernel finding elements
// and members in it.
#include <string>
#include <vector>

#include "catalog/registration/item_names.hpp"
#include "fixture.hpp"
#include "refhost/render_json.hpp"

namespace ddtest {
namespace {

using dd::Variant;
using refhost::Json;

// Array runs ComputeArrayAttrs for the named item array through the fixture's Computed helper and
// returns the rendered JSON. Collection below does the same with ComputeCollectionAttrs.
Json Array(Loaded& l, const std::string& name) { return l.Computed(&dd::DDDataModel::ComputeArrayAttrs, name); }

Json Collection(Loaded& l, const std::string& name) {
  return l.Computed(&dd::DDDataModel::ComputeCollectionAttrs, name);
}

// Reduces a rendered array to (Index, element name) pairs in the order the JSON lists them. Kind,
// Description and Help are dropped, so tests can compare whole sequences with one EXPECT_EQ.
std::vector<std::pair<int, std::string>> Elements(const Json& array) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& e : array["Elements"]) out.emplace_back(e["Index"], e["Ref"]["Name"]);
  return out;
}

using IndexedNames = std::vector<std::pair<int, std::string>>;

TEST(Arrays, ElementsInAscendingIndexWithEmptyTexts) {
  Loaded l;
  // Index 65 is absent, so each element keeps its own index rather than its position: the three
  // elements carry 64, 66 and 67.
  EXPECT_EQ(Elements(Array(l, "variable_array_4_USP")), (IndexedNames{{64, "manu_relay_USP_switch_on"},
                                                                      {66, "manu_relay_USP_switch_on_delay"},
                                                                      {67, "manu_relay_USP_switch_off_delay"}}));
  // The full dump shows that an element with no texts still renders Description and Help as empty
  // strings, and that the array object itself has only Ref and Elements.
  EXPECT_EQ(Array(l, "variable_array_manu_mode_1").dump(),
            R"({"Ref":{"Name":"variable_array_manu_mode_1","Kind":8},"Elements":[{"Ref":{"Name":)"
            R"("manu_relay_PID_nominal_value","Kind":0},"Index":64,"Description":"","Help":""}]})");
  const auto main = Array(l, "variable_array_main");
  EXPECT_EQ(main["Elements"].size(), 73u);
  // Unlike dynamic_variables, this array renders with no Help key at all.
  EXPECT_FALSE(main.contains("Help"));
  EXPECT_EQ(Elements(main).back(), (std::pair<int, std::string>{169, "manu_relay_number"}));
  // Every registered array must list strictly ascending indices. last starts at -1, so a first
  // index of 0 passes. An element's kind is 9, the kind the collections render with, only in
  // dynamic_variables, and 0 in every other array.
  for (const auto& name : dd::catalog::kItemArrayNames) {
    const auto array = Array(l, std::string(name));
    int last = -1;
    for (const auto& e : array["Elements"]) {
      EXPECT_GT(e["Index"].get<int>(), last) << name;
      last = e["Index"];
      EXPECT_EQ(e["Ref"]["Kind"], name == "dynamic_variables" ? 9 : 0) << name;
    }
  }
}

// Each unit_array_X must hold exactly the indices of variable_array_X, position by position; only
// the names differ.
TEST(Arrays, AUnitArrayHasItsVariableArraysIndices) {
  Loaded l;
  int pairs = 0;
  for (const auto& name : dd::catalog::kItemArrayNames) {
    const std::string unitName(name);
    // Only names with the unit prefix are checked. substr(11) strips the 11 characters of
    // "unit_array_", so unit_array_main pairs with variable_array_main.
    if (!unitName.starts_with("unit_array_")) continue;
    ++pairs;
    const auto units = Elements(Array(l, unitName));
    const auto values = Elements(Array(l, "variable_array_" + unitName.substr(11)));
    // ASSERT rather than EXPECT, because the loop below indexes values by the positions of units.
    ASSERT_EQ(units.size(), values.size()) << unitName;
    for (std::size_t i = 0; i < units.size(); ++i) EXPECT_EQ(units[i].first, values[i].first) << unitName;
  }
  // Counting the pairs catches a loop that matched no name and so checked nothing.
  EXPECT_EQ(pairs, 10);
  // [1] is the second element, which has index 2; a position and an index differ here.
  EXPECT_EQ(Elements(Array(l, "unit_array_main"))[1], (std::pair<int, std::string>{2, "unit_none"}));
  EXPECT_EQ(Elements(Array(l, "unit_array_2_tab_c2_meas_val"))[3], (std::pair<int, std::string>{38, "unit_manu_mode"}));
}

TEST(Arrays, DynamicVariablesHoldTheTwoCollectionsWithTheirTexts) {
  Loaded l;
  const auto array = Array(l, "dynamic_variables");
  // "Dynamic Variable- " is exactly 18 characters long, so the prefix compare covers it whole.
  EXPECT_EQ(array["Help"].get<std::string>().substr(0, 18), "Dynamic Variable- ");
  EXPECT_TRUE(array["Help"].get<std::string>().ends_with("yu-za-no kannsyouniha eikyousaremasenn."));
  ASSERT_EQ(array["Elements"].size(), 2u);
  EXPECT_EQ(array["Elements"][0]["Ref"].dump(), R"({"Name":"meas_var","Kind":9})");
  EXPECT_EQ(array["Elements"][1]["Ref"].dump(), R"({"Name":"meas_var_sv","Kind":9})");
  // Descriptions hold the default-language text first, followed by '|'-separated language tags,
  // each with its own text.
  EXPECT_EQ(array["Elements"][0]["Description"], "PV|fr|VP|de|PV|kt|.b.PV.e.");
  EXPECT_EQ(array["Elements"][1]["Description"], "SV|fr|SV|de|SV|kt|.b.SV.e.");
  EXPECT_TRUE(array["Elements"][1]["Help"].get<std::string>().starts_with("Secondary Variable- Digital"));
}

TEST(Collections, MembersWithTheirVariablesAndTexts) {
  Loaded l;
  const auto pv = Collection(l, "meas_var");
  EXPECT_EQ(pv["Label"], "PV|fr|VP|de|PV|kt|.b.PV.e.");
  ASSERT_EQ(pv["Members"].size(), 15u);
  EXPECT_EQ(pv["Members"][0]["Name"], "DIGITAL_UNITS");
  EXPECT_EQ(pv["Members"][11]["Name"], "RANGE_UNITS");
  // Two members with different names may refer to the same variable.
  EXPECT_EQ(pv["Members"][0]["Ref"], pv["Members"][11]["Ref"]);  // both meas_value_units
  EXPECT_EQ(pv["Members"][1]["Description"], "");
  EXPECT_EQ(pv["Members"][14]["Description"], "Damp|fr|Amort|de|Dämpfung|kt|dannpinngu");

  // The secondary variable shares the texts of the members of the same name.
  const auto sv = Collection(l, "meas_var_sv");
  EXPECT_EQ(sv["Label"], "SV|fr|SV|de|SV|kt|.b.SV.e.");
  ASSERT_EQ(sv["Members"].size(), 2u);
  // Only the two members that meas_var_sv has are compared, against the first two of meas_var.
  for (int i : {0, 1}) {
    EXPECT_EQ(sv["Members"][i]["Name"], pv["Members"][i]["Name"]);
    EXPECT_EQ(sv["Members"][i]["Description"], pv["Members"][i]["Description"]);
    EXPECT_EQ(sv["Members"][i]["Help"], pv["Members"][i]["Help"]);
  }
  EXPECT_EQ(sv["Members"][1]["Ref"].dump(), R"({"Name":"manu_meas_value_sv","Kind":0})");

  // A member's Name, such as ADDRESSNr, is independent of the name of the variable it refers to,
  // such as polling_address.
  EXPECT_EQ(Collection(l, "DTMData").dump(),
            R"({"Ref":{"Name":"DTMData","Kind":9},"Members":[)"
            R"({"Ref":{"Name":"tag","Kind":0},"Name":"TAG","Description":"","Help":""},)"
            R"({"Ref":{"Name":"polling_address","Kind":0},"Name":"ADDRESSNr","Description":"","Help":""}]})");
}

TEST(ArraysAndCollections, ASecondRequestReplacesTheContent) {
  Loaded l;
  // Filling twice must replace the content rather than append to it. The unchanged sizes below,
  // 73, 15 and 2, show that no element or member was doubled.
  l.FillArrays();
  l.FillArrays();
  for (const auto& name : dd::catalog::kItemArrayNames) {
    // Computing the same array twice gives equal JSON, so the attributes are repeatable between
    // calls.
    EXPECT_EQ(Array(l, std::string(name)), Array(l, std::string(name))) << name;
  }
  EXPECT_EQ(Array(l, "variable_array_main")["Elements"].size(), 73u);
  EXPECT_EQ(Collection(l, "meas_var")["Members"].size(), 15u);
  EXPECT_EQ(Collection(l, "DTMData")["Members"].size(), 2u);
}

TEST(ArraysAndCollections, TheKernelFindsElementsAndMembersOnceFilled) {
  Loaded l;
  const auto& kernel = l.host.Kernel();
  auto usp = l.Obj<dd::IDDItemArray>("variable_array_4_USP");
  // Before FillArrays the kernel finds nothing, even for index 64, which the array holds once it
  // is filled.
  EXPECT_FALSE(kernel->GetArrayElement(usp, Variant::Integer(64)));  // not filled yet
  l.FillArrays();
  EXPECT_EQ(kernel->GetArrayElement(usp, Variant::Integer(66))->get_Ref()->get_Name(),
            "manu_relay_USP_switch_on_delay");
  // Index 65 falls in the gap between 64 and 66, so it yields null rather than a neighbouring
  // element.
  EXPECT_FALSE(kernel->GetArrayElement(usp, Variant::Integer(65)));

  auto dynamic = l.Obj<dd::IDDItemArray>("dynamic_variables");
  // dynamic_variables starts at index 1, so index 0 selects nothing.
  EXPECT_FALSE(kernel->GetArrayElement(dynamic, Variant::Integer(0)));
  const auto pv = kernel->GetArrayElement(dynamic, Variant::Integer(1));
  ASSERT_TRUE(pv && pv->get_AsCollection());
  const auto member = kernel->GetCollectionMember(pv->get_AsCollection(), Variant::String("UPPER_RANGE_VALUE"));
  ASSERT_TRUE(member && member->get_AsVariable());
  EXPECT_EQ(member->get_Ref()->get_Name(), "meas_upper_range_value");
  // Member lookup is by member Name within the given collection. TAG is a member of DTMData, not
  // of meas_var, so the lookup returns null.
  EXPECT_FALSE(kernel->GetCollectionMember(pv->get_AsCollection(), Variant::String("TAG")));
}

}  // namespace
}  // namespace ddtest
