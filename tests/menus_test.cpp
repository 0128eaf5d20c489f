// Menus: labels, entries in display order with their flags, conditional entries,
// members resolved through dynamic_variables and DTMData, and what a menu
// reports or fails with when the live model lacks them.
#include <algorithm>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "refhost/render_json.hpp"

namespace ddtest {
namespace {

using dd::Variant;
using refhost::Json;

// Runs ComputeMenuAttrs for the named menu through the fixture and returns the menu as the host
// rendered it, so a test can inspect Label and Items as JSON.
Json Menu(Loaded& l, const std::string& name) { return l.Computed(&dd::DDDataModel::ComputeMenuAttrs, name); }

// Each entry's target as "name/kind", or "null"; flags appended as "+DV" and "+RO".
std::vector<std::string> Entries(const Json& menu) {
  // Example: an item with Ref {"Name":"write_protect","Kind":4} and Flag {"0":true,"1":true}
  // becomes "write_protect/4+DV+RO". An unresolved Ref becomes "null", and its flags are still
  // appended.
  std::vector<std::string> out;
  for (const auto& entry : menu.at("Items")) {
    const auto& ref = entry.at("Ref");
    std::string shown = ref.is_null() ? "null" : ref["Name"].get<std::string>() + "/" + ref["Kind"].dump();
    if (entry.contains("Flag")) {
      for (const auto& [index, value] : entry["Flag"].items()) {
        EXPECT_TRUE(value.get<bool>()) << entry.dump();  // only True is ever written
        // Any flag index other than 0 or 1 shows up as "+?", so an unexpected flag fails the list
        // comparison instead of passing unseen.
        shown += index == "0" ? "+DV" : index == "1" ? "+RO" : "+?";
      }
    }
    out.push_back(shown);
  }
  return out;
}

// Returns the diagnostics added since a count taken earlier. from must not exceed the current
// count, or the begin iterator runs past the end.
std::vector<std::string> NewMessages(Loaded& l, std::size_t from) {
  const auto& all = l.host.Diagnostics();
  return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

// Prefix of every diagnostic the host records for this catalog. The location numbers follow it,
// then the message.
const std::string kDevice = "11/93/0203/Condaro_QMR5Z7";

TEST(Menus, ConditionalSubmenusFollowTheCurrentValuesOnEveryRequest) {
  struct Case {
    std::vector<std::pair<std::string, Variant>> values;
    std::vector<std::string> matrix;
  };
  // The full matrix; positions 3, 6 and 7 are the conditional submenus.
  const std::vector<std::string> all = {"group_setup1_menu/2",  "group_setup2_menu/2",    "group_input_menu/2",
                                        "group_output_menu/2",  "group_alarm_menu/2",     "group_check_menu/2",
                                        "group_contact_menu/2", "group_alpha_menu/2",     "group_conc_menu/2",
                                        "group_service_menu/2", "group_user_info_menu/2", "meth_access_device/4",
                                        "meth_protect_device/4"};
  // Builds an expected matrix by dropping the named entries from all while keeping display order.
  // Example: dropping the three conditional submenus leaves the 10 entries of off.
  const auto without = [&](std::vector<std::string> drop) {
    std::vector<std::string> out;
    for (const auto& e : all) {
      if (std::find(drop.begin(), drop.end(), e) == drop.end()) out.push_back(e);
    }
    return out;
  };
  const auto off = without({"group_input_menu/2", "group_check_menu/2", "group_contact_menu/2"});
  // The cases run in sequence on one model. Each case after the first sets all three values, so no
  // case depends on what the previous one left behind. Integer and Long values are mixed to show
  // that only the number matters.
  const std::vector<Case> cases = {
      // Values the host does not hold yet compare as 0.
      {{}, off},
      {{{"current_input_enabled", Variant::Long(0)},
        {"manu_s_version_enabled", Variant::Long(0)},
        {"manu_relay_number", Variant::Long(0)}},
       off},
      {{{"current_input_enabled", Variant::Long(1)},
        {"manu_s_version_enabled", Variant::Long(1)},
        {"manu_relay_number", Variant::Long(2)}},
       all},
      // "<> 0" holds for any other value, "= 1" only for 1.
      {{{"current_input_enabled", Variant::Integer(-3)},
        {"manu_s_version_enabled", Variant::Long(2)},
        {"manu_relay_number", Variant::Long(0)}},
       without({"group_check_menu/2", "group_contact_menu/2"})},
      {{{"current_input_enabled", Variant::Long(0)},
        {"manu_s_version_enabled", Variant::Integer(1)},
        {"manu_relay_number", Variant::Long(1)}},
       without({"group_input_menu/2"})},
      // Back to nothing: the same object loses the entries again.
      {{{"current_input_enabled", Variant()}, {"manu_s_version_enabled", Variant()}, {"manu_relay_number", Variant()}},
       off},
  };
  // One model for every case, so the final case proves that a recomputed menu loses entries it
  // gained earlier.
  Loaded l;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Variant() stores an empty value, which compares as 0, like a value never set.
    for (const auto& [name, value] : cases[i].values) l.host.SetValue(name, value);
    EXPECT_EQ(Entries(Menu(l, "matrix_menu")), cases[i].matrix) << "case " << i;
  }

  // The offline matrix has the same three conditions, no alarm menu and no methods.
  l.host.SetValue("current_input_enabled", Variant::Long(1));
  // With all three conditions on, the offline matrix lists conc before service and alpha, unlike
  // the online order.
  l.host.SetValue("manu_s_version_enabled", Variant::Long(1));
  l.host.SetValue("manu_relay_number", Variant::Long(1));
  EXPECT_EQ(Entries(Menu(l, "matrix_menu_offline")),
            (std::vector<std::string>{"group_setup1_menu/2", "group_setup2_menu/2", "group_input_menu/2",
                                      "group_output_menu/2", "group_check_menu/2", "group_contact_menu/2",
                                      "group_conc_menu/2", "group_service_menu/2", "group_alpha_menu/2",
                                      "group_user_info_menu/2"}));
  // No case, including the empty ones, may produce a diagnostic: a false condition just omits its
  // entry.
  EXPECT_TRUE(l.host.Diagnostics().empty());
}

// A condition compares the value with an integer, so a String value fails the whole computation
// with kTypeMismatch, as EqualsInteger does, rather than counting as false.
TEST(Menus, ATextValueInAConditionIsATypeMismatch) {
  Loaded l;
  l.host.SetValue("manu_relay_number", Variant::String("2"));
  auto menu = l.Obj<dd::IDDMenu>("matrix_menu");
  ExpectError(dd::hresult::kTypeMismatch,
              [&] { l.model.ComputeMenuAttrs(l.host.Kernel(), l.host.Model(), "matrix_menu", menu); });
}

// Each of the three entries reports its unresolved reference twice. The entries remain in the list
// as nulls, so later entries keep their positions.
TEST(Menus, AMissingDynamicVariableElementReportsEachEntryTwiceAndKeepsItsPlace) {
  Loaded l;  // dynamic_variables registered but never filled: it has no element 1
  const auto menu = Menu(l, "menu_pv_ranges");
  EXPECT_EQ(l.host.Diagnostics(), (std::vector<std::string>{
                                      kDevice + ":4393, 40: reference evaluates to Nothing",
                                      kDevice + ":4393, 40: reference evaluates to Nothing",
                                      kDevice + ":4394, 40: reference evaluates to Nothing",
                                      kDevice + ":4394, 40: reference evaluates to Nothing",
                                      kDevice + ":4395, 40: reference evaluates to Nothing",
                                      kDevice + ":4395, 40: reference evaluates to Nothing",
                                  }));
  // Three nulls: the menu keeps its entry count even though no reference resolved.
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"null", "null", "null"}));
  EXPECT_EQ(menu["Label"], "Limits|de|Grenzwerte");

  // The flags stay on an entry whose reference did not resolve.
  EXPECT_EQ(Entries(Menu(l, "hot_key")),
            (std::vector<std::string>{"meth_access_device/4", "null+DV+RO", "null+DV+RO", "null+DV+RO", "null+DV+RO",
                                      "write_protect/0+DV+RO", "manu_alarm_enable_code/0"}));

  // Once the host has filled the arrays, the same menu resolves without a word.
  l.FillArrays();
  // Taken after FillArrays, so only messages from the next computation are checked.
  const auto mark = l.host.Diagnostics().size();
  EXPECT_EQ(Entries(Menu(l, "menu_pv_ranges")),
            (std::vector<std::string>{"meas_upper_range_value/0", "meas_lower_range_value/0", "meas_percent_range/0"}));
  EXPECT_TRUE(NewMessages(l, mark).empty());
}

// Replaces meas_var's member PERCENT_RANGE by a reference to the given item.
void SetPercentRange(Loaded& l, const std::string& name, dd::ItemKind kind) {
  // Replaces the whole member list with a new one holding only PERCENT_RANGE, so the collection's
  // other members disappear with it.
  auto collection = l.Obj<dd::IDDHartCollection>("meas_var");
  // The list is attached first, and the member is then added to the list read back from the
  // collection, not to a held pointer.
  collection->putref_Members(dd::New<dd::IDDHartCollectionMemberList>(l.host));
  auto member = dd::New<dd::IDDHartCollectionMember>(l.host);
  member->put_Name("PERCENT_RANGE");
  member->putref_Ref(dd::NewRef(l.host, name, kind));
  collection->get_Members()->Add(member);
}

// Variables, menus and methods are accepted as resolved members. Commands, refresh relations, item
// arrays and collections give a null entry and a diagnostic instead of an error.
TEST(Menus, AResolvedMemberMustBeAVariableMenuEditDisplayOrMethod) {
  struct Case {
    std::string name;
    dd::ItemKind kind;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"meas_percent_range", dd::ItemKind::Variable, true},
      {"hot_key", dd::ItemKind::Menu, true},
      {"loop_test", dd::ItemKind::Method, true},
      {"read_pv", dd::ItemKind::Command, false},
      {"refresh_manu_mode", dd::ItemKind::RefreshRelation, false},
      {"dynamic_variables", dd::ItemKind::ItemArray, false},
      {"DTMData", dd::ItemKind::Collection, false},
  };
  for (const auto& c : cases) {
    // A fresh model per case, so diagnostics and the replaced member list do not leak into the
    // next case.
    Loaded l;
    l.FillArrays();
    SetPercentRange(l, c.name, c.kind);
    const auto entries = Entries(Menu(l, "menu_pv_ranges"));
    // The entry count stays at three even though two of the members it resolves through are gone.
    ASSERT_EQ(entries.size(), 3u) << c.name;
    // The other two members went with the replaced member list.
    if (c.accepted) {
      // dd::Code gives the number the renderer writes as Kind. Example: a Method at code 4 gives
      // "loop_test/4", as meth_access_device/4 shows.
      EXPECT_EQ(entries[2], c.name + "/" + std::to_string(dd::Code(c.kind)));
      // Here each removed member reports exactly once, and an accepted third entry adds nothing.
      EXPECT_EQ(l.host.Diagnostics(),
                (std::vector<std::string>{kDevice + ":4393, 40: reference evaluates to Nothing",
                                          kDevice + ":4394, 40: reference evaluates to Nothing"}));
    } else {
      EXPECT_EQ(entries[2], "null") << c.name;
      // A refused kind adds a third diagnostic, placed after the two for the removed members.
      ASSERT_EQ(l.host.Diagnostics().size(), 3u);
      // The menu's own text, with its trailing blank.
      EXPECT_EQ(l.host.Diagnostics()[2],
                kDevice + ":4395, 40: reference must evaluate to variables, menus, edit displays, or methods ");
    }
  }
}

TEST(Menus, HotKeyFlagsStandOnTheResolvedValuesAndWriteProtect) {
  Loaded l;
  l.FillArrays();
  // With the arrays filled, each reference resolves and the flags now sit on real items.
  const auto menu = Menu(l, "hot_key");
  EXPECT_EQ(menu["Label"], "Hot key|fr|Touche rapide|de|Blitztaste|kt|holtutoki-");
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"meth_access_device/4", "manu_meas_value_main/0+DV+RO",
                                                     "manu_meas_value_sv/0+DV+RO", "meas_analog_value/0+DV+RO",
                                                     "meas_percent_range/0+DV+RO", "write_protect/0+DV+RO",
                                                     "manu_alarm_enable_code/0"}));
  // An entry without flags has no Flag written at all.
  EXPECT_EQ(menu["Items"][0].dump(), R"({"Ref":{"Name":"meth_access_device","Kind":4}})");
  EXPECT_TRUE(l.host.Diagnostics().empty());
}

// The menu's calls, in order: label, the new list, then per entry the new item,
// its reference, Flag(0) before Flag(1), and Add(entry, 0, 0) to the list read back.
TEST(Menus, AMenuIsBuiltInTheHostsOrder) {
  Loaded l;
  l.FillArrays();
  auto menu = l.Obj<dd::IDDMenu>("__KOPA__connection_menu");
  // Starts recording host calls afresh, so Calls() then holds only those made by the computation
  // that follows.
  l.Log();
  l.model.ComputeMenuAttrs(l.host.Kernel(), l.host.Model(), "__KOPA__connection_menu", menu);
  // Resolving a DTMData member: make the item, define a reference to DTMData with kind code 9,
  // fetch the collection, and view it as an item and back as a collection before looking up the
  // member.
  const std::vector<std::string> member = {"Host.Create(IDDMenuItem)",          "Host.Create(IDDItemRef)",
                                           "IDDItemRef.Define(\"DTMData\", 9)", "IDDKernel.GetCollection",
                                           "IDDHartCollection.get_AsItem",      "IDDItem.get_AsCollection"};
  // A plain variable entry: make the item and reference, set the reference, then read Items and
  // add to that list.
  const auto plain = [](const char* name) {
    return std::vector<std::string>{
        "Host.Create(IDDMenuItem)", "Host.Create(IDDItemRef)", std::string("IDDItemRef.Define(\"") + name + "\", 0)",
        "IDDMenuItem.putref_Ref",   "IDDMenu.get_Items",       "IDDMenuItemList.Add(0, 0)"};
  };
  std::vector<std::string> expected = {"IDDMenu.put_Label", "Host.Create(IDDMenuItemList)", "IDDMenu.putref_Items"};
  expected.insert(expected.end(), member.begin(), member.end());
  // The TAG member is looked up and its reference copied into the entry. The entry is added with
  // no flag, as tag/0 below shows.
  expected.insert(expected.end(), {"IDDKernel.GetCollectionMember(\"TAG\")", "IDDItem.get_Ref",
                                   "IDDMenuItem.putref_Ref", "IDDMenu.get_Items", "IDDMenuItemList.Add(0, 0)"});
  expected.insert(expected.end(), member.begin(), member.end());
  // ADDRESSNr gets Flag(1) after its reference is set and before it is added, which renders as
  // polling_address/0+RO.
  expected.insert(expected.end(),
                  {"IDDKernel.GetCollectionMember(\"ADDRESSNr\")", "IDDItem.get_Ref", "IDDMenuItem.putref_Ref",
                   "IDDMenuItem.put_Flag(1, True)", "IDDMenu.get_Items", "IDDMenuItemList.Add(0, 0)"});
  for (const char* name : {"__KOPA__DynAvailTime", "__KOPA__StaticAvailTime", "__KOPA__RefreshOnConnect"}) {
    const auto calls = plain(name);
    expected.insert(expected.end(), calls.begin(), calls.end());
  }
  EXPECT_EQ(l.Calls(), expected);
  // Recomputing the same menu still gives five entries, so a second computation does not duplicate
  // them.
  EXPECT_EQ(Entries(Menu(l, "__KOPA__connection_menu")),
            (std::vector<std::string>{"tag/0", "polling_address/0+RO", "__KOPA__DynAvailTime/0",
                                      "__KOPA__StaticAvailTime/0", "__KOPA__RefreshOnConnect/0"}));

  // A conditional entry reads the value before its item is made; both flags in order.
  l.host.SetValue("current_input_enabled", Variant::Long(1));
  auto matrix = l.Obj<dd::IDDMenu>("matrix_menu");
  l.Log();
  l.model.ComputeMenuAttrs(l.host.Kernel(), l.host.Model(), "matrix_menu", matrix);
  const auto& calls = l.Calls();
  // The reference for the condition variable is defined before any menu item for it exists.
  const auto define = std::find(calls.begin(), calls.end(), "IDDItemRef.Define(\"current_input_enabled\", 0)");
  ASSERT_NE(define, calls.end());
  // The value is read (GetVariable, get_Value) before Create(IDDMenuItem), so a false condition
  // never makes an item.
  EXPECT_EQ(std::vector<std::string>(define, define + 5),
            (std::vector<std::string>{"IDDItemRef.Define(\"current_input_enabled\", 0)", "IDDKernel.GetVariable",
                                      "IDDVariable.get_Value", "Host.Create(IDDMenuItem)", "Host.Create(IDDItemRef)"}));
  auto hotKey = l.Obj<dd::IDDMenu>("hot_key");
  l.Log();
  l.model.ComputeMenuAttrs(l.host.Kernel(), l.host.Model(), "hot_key", hotKey);
  // Only the first Flag(0) is checked; Flag(1) must follow it directly.
  const auto flag = std::find(l.Calls().begin(), l.Calls().end(), "IDDMenuItem.put_Flag(0, True)");
  ASSERT_NE(flag, l.Calls().end());
  EXPECT_EQ(*(flag + 1), "IDDMenuItem.put_Flag(1, True)");
}

TEST(Menus, AComponentItemTheHostCannotSupplyFailsTheCallWithoutADiagnostic) {
  // Collections registered but never filled: DTMData has no member TAG.
  {
    Loaded l;
    auto menu = l.Obj<dd::IDDMenu>("__KOPA__connection_menu");
    // Unlike an unresolved reference, which yields a null entry and a diagnostic, a missing
    // component member aborts the computation with kPointer and records nothing.
    const auto e = ExpectError(dd::hresult::kPointer, [&] {
      l.model.ComputeMenuAttrs(l.host.Kernel(), l.host.Model(), "__KOPA__connection_menu", menu);
    });
    EXPECT_EQ(e.Message(), "the member 'TAG' of 'DTMData' is Nothing");
    EXPECT_TRUE(l.host.Diagnostics().empty());
  }
  // Only the menus registered: no DTMData, no dynamic_variables, no condition variables.
  for (const std::string name : {"__KOPA__connection_menu", "root_menu", "matrix_menu"}) {
    // Only the menus are registered here, so every lookup the three menus depend on comes back as
    // Nothing.
    Loaded l(false);
    l.model.InitMenus(l.host.Model(), l.host.CommandList(), l.host.RelationList());
    auto menu = l.Obj<dd::IDDMenu>(name);
    const auto e = ExpectError(dd::hresult::kPointer,
                               [&] { l.model.ComputeMenuAttrs(l.host.Kernel(), l.host.Model(), name, menu); });
    // Only "is Nothing" is checked, because which missing item comes first differs between the
    // three menus.
    EXPECT_NE(e.Message().find("is Nothing"), std::string::npos) << e.Message();
    EXPECT_TRUE(l.host.Diagnostics().empty()) << name;
  }
}

TEST(Menus, EveryMenuHasItsLabelAndEntryCount) {
  // Every option on and every array filled: each menu at its full length, nothing reported.
  const std::vector<std::pair<std::string, std::size_t>> counts = {{"root_menu", 8},
                                                                   {"hart_output", 4},
                                                                   {"offline_root_menu", 6},
                                                                   {"device_data", 9},
                                                                   {"menu_status_display", 4},
                                                                   {"menu_pv_ranges", 3},
                                                                   {"matrix_menu", 13},
                                                                   {"matrix_menu_offline", 10},
                                                                   {"group_setup1_menu", 11},
                                                                   {"menu_manu_mode", 3},
                                                                   {"group_setup2_menu", 6},
                                                                   {"group_input_menu", 7},
                                                                   {"group_output_menu", 19},
                                                                   {"group_contact_menu", 36},
                                                                   {"group_conc_menu", 9},
                                                                   {"group_alpha_menu", 6},
                                                                   {"group_check_menu", 9},
                                                                   {"group_alarm_menu", 9},
                                                                   {"group_service_menu", 6},
                                                                   {"menu_reset_device", 2},
                                                                   {"group_user_info_menu", 4},
                                                                   {"hot_key", 7},
                                                                   {"UPLOAD_MENU_DTM", 4},
                                                                   {"upload_variables", 155},
                                                                   {"__KOPA__connection_menu", 5},
                                                                   {"menu_Observe", 3},
                                                                   {"menu_Diagnosis", 6},
                                                                   {"menu_Header", 7},
                                                                   {"menu_Print_Online", 2},
                                                                   {"menu_Print_Offline", 1},
                                                                   {"menu_Reset", 4},
                                                                   {"menu_Lock", 2},
                                                                   {"menu_Simulation", 2}};
  Loaded l;
  l.FillArrays();
  // Relay number 4 is non-zero, so every relay-dependent entry is on.
  l.host.SetValue("current_input_enabled", Variant::Long(1));
  l.host.SetValue("manu_s_version_enabled", Variant::Long(1));
  l.host.SetValue("manu_relay_number", Variant::Long(4));
  std::size_t menus = 0;
  for (const auto& item : l.host.RegisteredItems()) {
    // Skips every registered item whose kind code is not Menu.
    if (item->RefNode()->Kind() != dd::Code(dd::ItemKind::Menu)) continue;
    const auto name = item->RefNode()->Name();
    ASSERT_LT(menus, counts.size());
    EXPECT_EQ(name, counts[menus].first);
    const auto menu = Menu(l, name);
    EXPECT_EQ(menu["Items"].size(), counts[menus].second) << name;
    // Two menus have no label; no menu sets anything but its label and entries.
    const bool unlabelled = name == "menu_Print_Online" || name == "menu_Print_Offline";
    EXPECT_EQ(menu.contains("Label"), !unlabelled) << name;
    // Unlabelled menus render two keys and labelled ones three, so any extra attribute written
    // fails here. The dump is cut to 200 characters because upload_variables alone has 155
    // entries.
    EXPECT_EQ(menu.size(), unlabelled ? 2u : 3u) << menu.dump().substr(0, 200);
    ++menus;
  }
  // Must equal the length of counts: a menu missing from the registry shows up here.
  EXPECT_EQ(menus, 33u);
  EXPECT_TRUE(l.host.Diagnostics().empty());

  // Three menus share the label "Offline"; upload_variables begins and ends as listed.
  for (const std::string name : {"offline_root_menu", "UPLOAD_MENU_DTM", "upload_variables"}) {
    EXPECT_EQ(Menu(l, name)["Label"], "Offline");
  }
  const auto upload = Entries(Menu(l, "upload_variables"));
  EXPECT_EQ(upload.front(), "manufacturer_id/0");
  EXPECT_EQ(upload.back(), "meas_damping_value/0");
  // This label begins with a separator and has no untagged text; it must pass through exactly as
  // written.
  EXPECT_EQ(Menu(l, "menu_Lock")["Label"], "|en|UN-/LOCKING|de|ENT/VERRIEGELUNG|fr|VER/DEVEROUIL.|it|BLOCCO/SBLOCCO");
  // An unlabelled menu still builds its entries; here they are two submenus.
  EXPECT_EQ(Entries(Menu(l, "menu_Print_Online")), (std::vector<std::string>{"matrix_menu/2", "device_data/2"}));
}

}  // namespace
}  // namespace ddtest
