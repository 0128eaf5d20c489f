// The concentration and alpha tables: what is writable while a table is edited,
// and which elements the selector offers.
#include <gtest/gtest.h>

#include <string>

#include "variable_requests.hpp"

namespace {

using ddtest::Entries;
using ddtest::EntriesCase;
using ddtest::L;
using ddtest::Requested;
using ddtest::Settings;

// The selector's only entry when the S option is off: value 1, "Ready".
const Entries kReadyOnly = {{1, "Ready|de|Fertig"}};

// Each case gives the selector, the current values set before the request, and the entries
// expected in order. Traced: S option 1 with a concentration count of 4 gives entries 1 to 4 and
// then 5 "Ready". A count of 3 or 11, a missing count, or 4.5 gives no entries. An unset S option,
// or an S option of 2, gives only kReadyOnly whatever the count.
const EntriesCase kSelectorCases[] = {
    // Without the S option only "Ready", whatever the count.
    {"manu_conc_tab_point_select", {{"manu_conc_tab_point_number", L(5)}}, kReadyOnly},
    {"manu_alpha_tab_point_select",
     {{"manu_s_version_enabled", L(2)}, {"manu_alpha_tab_point_number", L(5)}},
     kReadyOnly},
    // The admissible counts: 4 to 10 for concentration, 1 to 10 for alpha.
    {"manu_conc_tab_point_select",
     {{"manu_s_version_enabled", L(1)}, {"manu_conc_tab_point_number", L(4)}},
     ddtest::ElementsAndReady(4)},
    {"manu_conc_tab_point_select",
     {{"manu_s_version_enabled", L(1)}, {"manu_conc_tab_point_number", L(10)}},
     ddtest::ElementsAndReady(10)},
    {"manu_alpha_tab_point_select",
     {{"manu_s_version_enabled", L(1)}, {"manu_alpha_tab_point_number", L(1)}},
     ddtest::ElementsAndReady(1)},
    {"manu_alpha_tab_point_select",
     {{"manu_s_version_enabled", L(1)}, {"manu_alpha_tab_point_number", L(7)}},
     ddtest::ElementsAndReady(7)},
    // Any other count: no entries at all.
    {"manu_conc_tab_point_select", {{"manu_s_version_enabled", L(1)}, {"manu_conc_tab_point_number", L(3)}}, {}},
    {"manu_conc_tab_point_select", {{"manu_s_version_enabled", L(1)}, {"manu_conc_tab_point_number", L(11)}}, {}},
    {"manu_alpha_tab_point_select", {{"manu_s_version_enabled", L(1)}}, {}},
    {"manu_alpha_tab_point_select",
     {{"manu_s_version_enabled", L(1)}, {"manu_alpha_tab_point_number", dd::Variant::Double(4.5)}},
     {}},
};

TEST(UserTableVariables, SelectorOffersTheElementsOfTheCount) {
  for (const auto& c : kSelectorCases) {
    // MaxEnumValue is 11 in every case, including those with no entries at all.
    EXPECT_EQ(ddtest::ExpectEntries(c).at("TypeInfo").at("MaxEnumValue"), 11) << c.variable;
  }
}

// A table's option and count variables, its selector, and the element variables whose handling the
// selection decides.
struct Table {
  const char* option;
  const char* count;
  const char* select;
  std::vector<const char*> elements;
};

const Table kTables[] = {
    {"manu_conc_tab_option",
     "manu_conc_tab_point_number",
     "manu_conc_tab_point_select",
     {"manu_conc_tab_conduct_org", "manu_conc_tab_concentration", "manu_conc_tab_temperature"}},
    {"manu_alpha_tab_option",
     "manu_alpha_tab_point_number",
     "manu_alpha_tab_point_select",
     {"manu_alpha_tab_temperature", "manu_alpha_tab_temp_coeff"}},
};

// The current values for one handling case, and whether the count and the elements are expected to
// be writable.
struct EditCase {
  int sOption;
  int option;
  int selected;  // of 4 elements; 5 is "Ready"
  bool countWritable;
  bool elementsWritable;
};

// With S option 1, option 1 and count 4, selecting element 1 or 4 makes the count and the elements
// writable. Selecting 5, the "Ready" entry, leaves only the count writable. Option 0, or an S
// option of 0 or 2, leaves everything read-only.
const EditCase kEditCases[] = {
    {1, 1, 4, true, true},   {1, 1, 1, true, true},   {1, 1, 5, true, false},
    {1, 0, 2, false, false}, {0, 1, 2, false, false}, {2, 1, 2, false, false},
};

TEST(UserTableVariables, WritableOnlyWhileEditingAnElement) {
  for (const auto& table : kTables) {
    for (const auto& c : kEditCases) {
      // The count is fixed at 4 so that selection 5 is count + 1, the "Ready" value that
      // ElementsAndReady places last.
      const Settings settings = {{"manu_s_version_enabled", L(c.sOption)},
                                 {table.option, L(c.option)},
                                 {table.count, L(4)},
                                 {table.select, L(c.selected)}};
      const auto& count = c.countWritable ? ddtest::kReadWrite : ddtest::kReadOnly;
      // Describe puts the settings into the failure message so the failing combination can be
      // identified.
      EXPECT_EQ(Requested(table.count, settings).at("Handling"), count) << ddtest::Describe(settings);
      const auto& element = c.elementsWritable ? ddtest::kReadWrite : ddtest::kReadOnly;
      for (const char* name : table.elements) {
        EXPECT_EQ(Requested(name, settings).at("Handling"), element) << name << " " << ddtest::Describe(settings);
      }
    }
  }
}

// Selected element and count compare as numbers, whatever Variant kind the
// host holds them in.
TEST(UserTableVariables, SelectionComparesAsNumbers) {
  const Settings base = {{"manu_s_version_enabled", L(1)}, {"manu_conc_tab_option", L(1)}};
  // Builds base plus one selection and one count, each in whatever Variant kind is given, and
  // returns the Handling of the temperature element.
  auto with = [&](dd::Variant select, dd::Variant count) {
    auto settings = base;
    settings.emplace_back("manu_conc_tab_point_select", std::move(select));
    settings.emplace_back("manu_conc_tab_point_number", std::move(count));
    return Requested("manu_conc_tab_temperature", settings).at("Handling");
  };
  // Integer 10 against Byte 9 is count + 1, the "Ready" value, so read-only. Byte 9 against Double
  // 9.0 is element 9, so writable. Double 9.5 is no element number, so read-only.
  EXPECT_EQ(with(dd::Variant::Integer(10), dd::Variant::Byte(9)), ddtest::kReadOnly);
  EXPECT_EQ(with(dd::Variant::Byte(9), dd::Variant::Double(9.0)), ddtest::kReadWrite);
  EXPECT_EQ(with(dd::Variant::Double(9.5), L(9)), ddtest::kReadOnly);
}

// A String selection is not compared as a number: the request fails with kTypeMismatch, and the
// message names the selector variable.
TEST(UserTableVariables, ASelectionThatIsNoNumberFailsTheRequest) {
  ddtest::Loaded l;
  l.host.SetValue("manu_s_version_enabled", L(1));
  l.host.SetValue("manu_alpha_tab_option", L(1));
  l.host.SetValue("manu_alpha_tab_point_select", dd::Variant::String("Ready"));
  auto variable = l.Obj<dd::IDDVariable>("manu_alpha_tab_temp_coeff");
  const auto error = ddtest::ExpectError(dd::hresult::kTypeMismatch, [&] {
    // The request runs inside ExpectError, which hands back the error it throws so its message can
    // be checked below.
    l.model.ComputeVarAttrs(l.host.Kernel(), l.host.Model(), "manu_alpha_tab_temp_coeff", variable);
  });
  EXPECT_NE(error.Message().find("manu_alpha_tab_point_select"), std::string::npos);
}

}  // namespace
