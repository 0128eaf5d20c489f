// Commands: transactions, fields in frame order, the four forms of data item with
// their resolution against the live model and its diagnostics, response codes.
#include <set>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "refhost/render_json.hpp"

namespace ddtest {
namespace {

using dd::Variant;
using refhost::Json;

// A fresh command object, as a host hands one in, filled and rendered.
Json Command(Loaded& l, const std::string& name) {
  // The command starts with only its Ref set, as a host would hand it in. ComputeCmdAttrs fills in
  // everything else. The cast to refhost::Node expects the host's objects to be Nodes for
  // rendering.
  auto command = dd::New<dd::IDDHartCommand>(l.host);
  command->putref_Ref(dd::NewRef(l.host, name, dd::ItemKind::Command));
  l.model.ComputeCmdAttrs(l.host.Kernel(), l.host.Model(), name, command);
  return refhost::RenderObject(*std::dynamic_pointer_cast<refhost::Node>(command));
}

// The variables the items of a list refer to, "-" for a constant, "null" for none.
std::vector<std::string> Refs(const Json& list) {
  // Each item maps to one of three outcomes. A missing Ref key marks a constant, such as command
  // 0's reply item 2. A null Ref marks an item whose reference failed to resolve. Any other Ref
  // must name a variable of kind 0.
  std::vector<std::string> out;
  for (const auto& item : list) {
    if (!item.contains("Ref")) {
      out.push_back("-");
    } else if (item["Ref"].is_null()) {
      out.push_back("null");
    } else {
      EXPECT_EQ(item["Ref"]["Kind"], 0) << item.dump();
      out.push_back(item["Ref"]["Name"]);
    }
  }
  return out;
}

// Returns only the diagnostics appended after position from. A test records the count before one
// call and so isolates that call's messages; from must not exceed the current count.
std::vector<std::string> NewMessages(Loaded& l, std::size_t from) {
  const auto& all = l.host.Diagnostics();
  return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

// The univ5 source path as messages spell it: two backslashes per separator.
const std::string kUniv5 = R"(00\\02\\0501\\UNIV5)";
// The device source path as it prefixes the messages that refer to it.
const std::string kDevice = "11/93/0203/Condaro_QMR5Z7";

TEST(Commands, Command0ReplyInFrameOrderWithMasksAndTheConstant) {
  Loaded l;
  const auto c = Command(l, "read_unique_identifier");
  EXPECT_EQ(c["Number"], 0);
  EXPECT_EQ(c["Operation"], 0);
  ASSERT_EQ(c["Transactions"].size(), 1u);
  const auto& t = c["Transactions"][0];
  EXPECT_EQ(t["Number"], 0);
  EXPECT_EQ(t["Request"], Json::array());
  EXPECT_EQ(
      Refs(t["Reply"]),
      (std::vector<std::string>{"response_code", "device_status", "-", "manufacturer_id", "device_type",
                                "request_preambles", "universal_revision", "transmitter_revision", "software_revision",
                                "hardware_revision", "physical_signaling_code", "device_flags", "device_id"}));
  // The constant item has DataKind 0 and a Value, with no Ref and no Mask.
  EXPECT_EQ(t["Reply"][2].dump(), R"({"DataKind":0,"Value":{"type":"Integer","value":254}})");
  // hardware_revision and physical_signaling_code share one byte. Mask 248 (0xF8) takes the top
  // five bits and 0x07 the bottom three, and 0xF8 | 0x07 gives 0xFF, with no overlap.
  EXPECT_EQ(t["Reply"][9].dump(), R"({"Ref":{"Name":"hardware_revision","Kind":0},"DataKind":1,"Mask":248})");
  EXPECT_EQ(t["Reply"][10]["Mask"], 0x07);
  // Unmasked items render Mask 0 and carry neither the IsInfo nor the IsIndex key.
  for (int i : {0, 1, 3, 11, 12}) {
    EXPECT_EQ(t["Reply"][i]["Mask"], 0);
    EXPECT_FALSE(t["Reply"][i].contains("IsInfo") || t["Reply"][i].contains("IsIndex"));
  }
  // Command 11 has the same reply, a request, and another operation.
  const auto c11 = Command(l, "read_unique_identifier_with_tag");
  EXPECT_EQ(c11["Operation"], 2);
  // The whole reply list is compared, with masks and the constant included, not just the
  // references.
  EXPECT_EQ(c11["Transactions"][0]["Reply"], t["Reply"]);
  EXPECT_EQ(Refs(c11["Transactions"][0]["Request"]), std::vector<std::string>{"tag"});
  // Neither command produces any diagnostic.
  EXPECT_TRUE(l.host.Diagnostics().empty());
}

// The host calls of one command, in order: number and operation, the transaction
// with both lists set before any item, items built last field first (the kind
// first, a member resolved through the kernel), then the new response-code list.
TEST(Commands, ACommandIsBuiltInTheHostsOrder) {
  Loaded l;
  // Filling first gives dynamic_variables an element 1, so both member lookups below succeed
  // through the kernel.
  l.FillArrays();
  auto command = l.Obj<dd::IDDHartCommand>("read_pv");
  // Logging begins after FillArrays, so the recorded calls begin with ComputeCmdAttrs' own
  // put_Number.
  l.Log();
  l.model.ComputeCmdAttrs(l.host.Kernel(), l.host.Model(), "read_pv", command);
  // A member item starts as kind 1 with a reference to the dynamic_variables array (kind 8). That
  // array is fetched from the kernel, its element 1 is taken and viewed as a collection, and only
  // then is the member looked up.
  const std::vector<std::string> resolve = {
      "Host.Create(IDDDataItem)", "IDDDataItem.put_DataKind(1)",
      "Host.Create(IDDItemRef)",  "IDDItemRef.Define(\"dynamic_variables\", 8)",
      "IDDKernel.GetItemArray",   "IDDItemArray.get_AsItem",
      "IDDItem.get_AsItemArray",  "IDDKernel.GetArrayElement(1)",
      "IDDItem.get_AsCollection",
  };
  // After the lookup, the member's reference and its kind are read before the reference goes onto
  // the item. The item is then added to the reply.
  const std::vector<std::string> finish = {"IDDItem.get_Ref",          "IDDItemRef.get_Kind",
                                           "IDDDataItem.putref_Ref",   "IDDDataItem.put_Mask(0)",
                                           "IDDTransaction.get_Reply", "IDDDataItemList.Add(1, 0)"};
  // A plain variable item goes straight from Define to putref_Ref with no kernel call.
  const auto plain = [](const char* name) {
    return std::vector<std::string>{"Host.Create(IDDDataItem)", "IDDDataItem.put_DataKind(1)",
                                    "Host.Create(IDDItemRef)",  std::string("IDDItemRef.Define(\"") + name + "\", 0)",
                                    "IDDDataItem.putref_Ref",   "IDDDataItem.put_Mask(0)",
                                    "IDDTransaction.get_Reply", "IDDDataItemList.Add(1, 0)"};
  };
  // Both data item lists are created and set on the transaction before any item is built.
  std::vector<std::string> expected = {"IDDHartCommand.put_Number(1)", "IDDHartCommand.put_Operation(0)",
                                       "Host.Create(IDDTransaction)",  "IDDTransaction.put_Number(0)",
                                       "Host.Create(IDDDataItemList)", "IDDTransaction.putref_Request",
                                       "Host.Create(IDDDataItemList)", "IDDTransaction.putref_Reply"};
  // Items are built last field first: DIGITAL_VALUE, DIGITAL_UNITS, then device_status and
  // response_code. This is the reverse of the reply's frame order.
  for (const char* member : {"DIGITAL_VALUE", "DIGITAL_UNITS"}) {
    expected.insert(expected.end(), resolve.begin(), resolve.end());
    expected.push_back(std::string("IDDKernel.GetCollectionMember(\"") + member + "\")");
    expected.insert(expected.end(), finish.begin(), finish.end());
  }
  for (const char* name : {"device_status", "response_code"}) {
    const auto calls = plain(name);
    expected.insert(expected.end(), calls.begin(), calls.end());
  }
  // The filled transaction is added to the command, and a new response-code list is set. Only the
  // first code (0, type 0) is spelled out call by call.
  expected.insert(expected.end(),
                  {"IDDHartCommand.get_Transactions", "IDDTransactionList.Add", "Host.Create(IDDResponseCodeList)",
                   "IDDHartCommand.putref_ResponseCodes", "Host.Create(IDDResponseCode)", "IDDResponseCode.put_Code(0)",
                   "IDDResponseCode.put_Type(0)", "IDDResponseCode.put_Description", "IDDResponseCode.put_Help",
                   "IDDHartCommand.get_ResponseCodes", "IDDResponseCodeList.Add"});
  // ASSERT_GT ensures there are enough recorded calls before the prefix below is copied from them.
  ASSERT_GT(l.Calls().size(), expected.size());
  EXPECT_EQ(
      std::vector<std::string>(l.Calls().begin(), l.Calls().begin() + static_cast<std::ptrdiff_t>(expected.size())),
      expected);
  // Each further response code costs 7 calls: Create, put_Code, put_Type, put_Description,
  // put_Help, get_ResponseCodes and Add. Three more therefore add 21.
  EXPECT_EQ(l.Calls().size(), expected.size() + 3 * 7);  // three more response codes
}

TEST(Commands, Command35QualifiesOnlyTheRangeUnitsAsInfo) {
  Loaded l;
  l.FillArrays();
  const auto t = Command(l, "write_pv_range_values")["Transactions"][0];
  EXPECT_EQ(Refs(t["Request"]),
            (std::vector<std::string>{"meas_value_units", "meas_upper_range_value", "meas_lower_range_value"}));
  EXPECT_EQ(Refs(t["Reply"]), (std::vector<std::string>{"response_code", "device_status", "meas_value_units",
                                                        "meas_upper_range_value", "meas_lower_range_value"}));
  // IsInfo must be true only for meas_value_units, in both the request and the reply.
  // value("IsInfo", false) counts a missing key as false, so an absent flag and a false flag both
  // pass for the other items.
  for (const auto* list : {&t["Request"], &t["Reply"]}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const auto& item = (*list)[i];
      const bool rangeUnits = item["Ref"]["Name"] == "meas_value_units";
      EXPECT_EQ(item.value("IsInfo", false), rangeUnits) << item.dump();
      EXPECT_FALSE(item.contains("IsIndex")) << item.dump();
      EXPECT_EQ(item["Mask"], 0);
    }
  }
  EXPECT_TRUE(l.host.Diagnostics().empty());
}

TEST(Commands, EveryCommandResolvesCleanlyOnceArraysAreFilled) {
  // With the arrays and collections filled and every index variable on an element,
  // no command reports anything.
  Loaded l;
  l.FillArrays();
  // Each index variable gets a value that selects an existing element of its array, so no array
  // member evaluates to Nothing.
  const std::vector<std::pair<std::string, int>> indices = {{"variable_array_main_index", 2},
                                                            {"variable_array_index_manu_mode", 0},
                                                            {"variable_array_index_manu_mode_1", 64},
                                                            {"variable_array_index_2_lin", 35},
                                                            {"variable_array_index_2_sim", 35},
                                                            {"variable_array_index_2_tab", 40},
                                                            {"variable_array_index_4_pvtemp", 64},
                                                            {"variable_array_index_4_PID", 73},
                                                            {"variable_array_index_4_timer", 66},
                                                            {"variable_array_index_4_clean", 71},
                                                            {"variable_array_index_4_USP", 67},
                                                            {"variable_array_index_2_lin_c2_meas_val", 37},
                                                            {"variable_array_index_2_tab_c2_meas_val", 38}};
  for (const auto& [name, value] : indices) l.host.SetValue(name, Variant::Long(value));
  // Every registered item of Command kind is built. Other kinds are skipped.
  for (const auto& item : l.host.RegisteredItems()) {
    if (item->RefNode()->Kind() != dd::Code(dd::ItemKind::Command)) continue;
    const auto c = Command(l, item->RefNode()->Name());
    for (const auto& t : c["Transactions"]) {
      // Every transaction's reply begins with response_code and then device_status. at() throws if
      // the reply holds fewer items.
      EXPECT_EQ(Refs(t["Reply"]).at(0), "response_code");
      EXPECT_EQ(Refs(t["Reply"]).at(1), "device_status");
      // "null" would mean an unresolved reference. Each failure names the command.
      for (const auto& name : Refs(t["Request"])) EXPECT_NE(name, "null") << item->RefNode()->Name();
      for (const auto& name : Refs(t["Reply"])) EXPECT_NE(name, "null") << item->RefNode()->Name();
    }
  }
  // Compared to an empty vector, so any message is printed in full on failure.
  EXPECT_EQ(l.host.Diagnostics(), std::vector<std::string>{});
}

TEST(Commands, ArrayMembersFollowTheIndexVariablesCurrentValue) {
  Loaded l;
  l.FillArrays();
  // Index 2 selects unit_none and manu_mode, the entries at index 2 of the main unit and variable
  // arrays. 85 then selects unit_mS_cm and manu_conc_tab_conduct_org.
  l.host.SetValue("variable_array_main_index", Variant::Long(2));
  const auto first = Command(l, "read_member_of_variable_array");
  l.host.SetValue("variable_array_main_index", Variant::Long(85));
  const auto second = Command(l, "read_member_of_variable_array");
  // Command 144 has 13 transactions, numbered from 1, not 0.
  ASSERT_EQ(first["Transactions"].size(), 13u);
  const auto& t1 = first["Transactions"][0];
  EXPECT_EQ(t1["Number"], 1);
  EXPECT_EQ(
      t1["Request"].dump(),
      R"([{"Ref":{"Name":"variable_array_main_index","Kind":0},"DataKind":1,"Mask":0,"IsInfo":true,"IsIndex":true}])");
  EXPECT_EQ(Refs(t1["Reply"]), (std::vector<std::string>{"response_code", "device_status", "variable_array_main_index",
                                                         "unit_none", "manu_mode"}));
  EXPECT_EQ(Refs(second["Transactions"][0]["Reply"]),
            (std::vector<std::string>{"response_code", "device_status", "variable_array_main_index", "unit_mS_cm",
                                      "manu_conc_tab_conduct_org"}));
  for (int n = 0; n < 13; ++n) EXPECT_EQ(second["Transactions"][n]["Number"], n + 1);

  // Command 145 writes unit and value of the selected element; transaction 2's unit is a plain variable.
  l.host.SetValue("variable_array_index_manu_mode", Variant::Long(68));
  const auto write = Command(l, "write_member_of_variable_array");
  const auto& w1 = write["Transactions"][0];
  EXPECT_EQ(Refs(w1["Request"]),
            (std::vector<std::string>{"variable_array_main_index", "unit_mS_cm", "manu_conc_tab_conduct_org"}));
  // In 145's request only the index item is IsIndex, and the value item carries no IsInfo.
  EXPECT_EQ(w1["Request"][0]["IsIndex"], true);
  EXPECT_FALSE(w1["Request"][1].contains("IsIndex") || w1["Request"][2].contains("IsInfo"));
  EXPECT_EQ(
      Refs(write["Transactions"][1]["Request"]),
      (std::vector<std::string>{"variable_array_index_manu_mode", "unit_manu_mode", "manu_relay_pv_alarm_threshold"}));
  // In 145's reply the index variable at position 2 is not flagged IsInfo.
  EXPECT_FALSE(w1["Reply"][2].contains("IsInfo"));
}

TEST(Commands, AnIndexThatSelectsNothingReportsOncePerUnresolvedItem) {
  Loaded l;
  l.FillArrays();
  std::vector<std::string> indexVariables;
  // A first build only collects each transaction's index variable, the first request item.
  const auto probe = Command(l, "read_member_of_variable_array");
  for (const auto& t : probe["Transactions"]) {
    indexVariables.push_back(t["Request"][0]["Ref"]["Name"]);
  }
  ASSERT_EQ(indexVariables.size(), 13u);
  // 999 selects no element in any of the arrays, so every array reference evaluates to Nothing.
  for (const auto& name : indexVariables) l.host.SetValue(name, Variant::Long(999));
  const auto before = l.host.Diagnostics().size();
  const auto read = Command(l, "read_member_of_variable_array");
  const auto messages = NewMessages(l, before);
  // 13 values and the 10 units that are array elements; value before unit, as built.
  ASSERT_EQ(messages.size(), 23u);
  // Each message carries the source position of the reference. Position 3875 (the value) comes
  // before 3874 (the unit) because items are built last field first.
  EXPECT_EQ(messages[0], kDevice + ":3875, 44: reference evaluates to Nothing");
  EXPECT_EQ(messages[1], kDevice + ":3874, 40: reference evaluates to Nothing");
  EXPECT_EQ(messages[2], kDevice + ":3890, 49: reference evaluates to Nothing");
  EXPECT_EQ(messages[22], kDevice + ":4054, 53: reference evaluates to Nothing");
  // No message repeats, so each unresolved item is reported exactly once.
  EXPECT_EQ(std::set<std::string>(messages.begin(), messages.end()).size(), messages.size());
  for (const auto& m : messages) EXPECT_NE(m.find(": reference evaluates to Nothing"), std::string::npos) << m;
  // Transaction 1 loses both its unit and its value. Transaction 2's unit is the plain variable
  // unit_manu_mode, so only its value is null. This is why there are 13 values and 10 units.
  EXPECT_EQ(Refs(read["Transactions"][0]["Reply"]),
            (std::vector<std::string>{"response_code", "device_status", "variable_array_main_index", "null", "null"}));
  EXPECT_EQ(Refs(read["Transactions"][1]["Reply"]),
            (std::vector<std::string>{"response_code", "device_status", "variable_array_index_manu_mode",
                                      "unit_manu_mode", "null"}));

  // 145 reports a transaction's request items before its reply items.
  const auto mark = l.host.Diagnostics().size();
  Command(l, "write_member_of_variable_array");
  const auto write = NewMessages(l, mark);
  // Command 145 produces 46 messages. The first five show transaction 1's request pair, value
  // before unit, and then further pairs.
  ASSERT_EQ(write.size(), 46u);
  EXPECT_EQ(
      std::vector<std::string>(write.begin(), write.begin() + 5),
      (std::vector<std::string>{
          kDevice + ":4077, 44: reference evaluates to Nothing", kDevice + ":4076, 40: reference evaluates to Nothing",
          kDevice + ":4085, 44: reference evaluates to Nothing", kDevice + ":4084, 40: reference evaluates to Nothing",
          kDevice + ":4094, 49: reference evaluates to Nothing"}));
}

TEST(Commands, AMissingDynamicVariableElementReportsTwiceAndKeepsTheItems) {
  Loaded l;  // dynamic_variables registered but never filled: it has no element 1
  const auto c = Command(l, "read_pv");
  // With no element 1, each member item is reported twice at the same position: first the item
  // built first (column 132), then the other (column 94).
  EXPECT_EQ(l.host.Diagnostics(), (std::vector<std::string>{
                                      kUniv5 + ": 668,132: reference evaluates to Nothing",
                                      kUniv5 + ": 668,132: reference evaluates to Nothing",
                                      kUniv5 + ": 668, 94: reference evaluates to Nothing",
                                      kUniv5 + ": 668, 94: reference evaluates to Nothing",
                                  }));
  const auto& reply = c["Transactions"][0]["Reply"];
  EXPECT_EQ(Refs(reply), (std::vector<std::string>{"response_code", "device_status", "null", "null"}));
  // A failed item stays in the list with its DataKind and Mask, and its Ref is rendered as null.
  EXPECT_EQ(reply[3].dump(), R"({"DataKind":1,"Ref":null,"Mask":0})");
}

// Replaces meas_var's members by the given (name, reference) pairs.
void SetMembers(Loaded& l, const std::vector<std::pair<std::string, Ptr<dd::IDDItemRef>>>& members) {
  // meas_var is element 1 of dynamic_variables. A fresh member list replaces the old one, so only
  // the given pairs remain.
  auto collection = l.Obj<dd::IDDHartCollection>("meas_var");
  collection->putref_Members(dd::New<dd::IDDHartCollectionMemberList>(l.host));
  for (const auto& [name, ref] : members) {
    auto member = dd::New<dd::IDDHartCollectionMember>(l.host);
    member->put_Name(name);
    member->putref_Ref(ref);
    collection->get_Members()->Add(member);
  }
}

TEST(Commands, AMemberThatIsNoVariableOrIsMissingIsReportedOnce) {
  Loaded l;
  l.FillArrays();
  // DIGITAL_VALUE now refers to a Menu, which gives "must evaluate to variable". DIGITAL_UNITS is
  // gone and evaluates to Nothing. Each is reported once, unlike the twice for a missing element.
  SetMembers(l, {{"DIGITAL_VALUE", dd::NewRef(l.host, "hot_key", dd::ItemKind::Menu)}});
  const auto c = Command(l, "read_pv");
  EXPECT_EQ(l.host.Diagnostics(), (std::vector<std::string>{
                                      kUniv5 + ": 668,132: reference must evaluate to variable",
                                      kUniv5 + ": 668, 94: reference evaluates to Nothing",
                                  }));
  EXPECT_EQ(Refs(c["Transactions"][0]["Reply"]),
            (std::vector<std::string>{"response_code", "device_status", "null", "null"}));

  // Element 2 untouched: command 3 still resolves it, and reports element 1's members.
  const auto mark = l.host.Diagnostics().size();
  // Command 3's three items from element 1 are null. Both items from element 2, meas_var_sv, still
  // resolve.
  const auto c3 = Command(l, "read_dynamic_variables_and_pv_current");
  EXPECT_EQ(Refs(c3["Transactions"][0]["Reply"]),
            (std::vector<std::string>{"response_code", "device_status", "null", "null", "null", "meas_value_units_sv",
                                      "manu_meas_value_sv"}));
  EXPECT_EQ(NewMessages(l, mark), (std::vector<std::string>{
                                      kDevice + ": 213,102: reference must evaluate to variable",
                                      kDevice + ": 213, 64: reference evaluates to Nothing",
                                      kDevice + ": 212, 64: reference evaluates to Nothing",
                                  }));
}

// The kernel lookups fail here with a kPointer error naming what is Nothing, not with a
// diagnostic. Diagnostics therefore stays empty.
TEST(Commands, ItemsOfTheComponentThatTheHostCannotSupplyFailTheCall) {
  // Only the commands registered: the arrays and index variables are missing.
  for (const std::string name : {"read_pv", "read_member_of_variable_array"}) {
    // Loaded(false) is followed by registering only the commands, so the arrays and index
    // variables they reference are absent.
    Loaded l(false);
    l.model.InitCommands(l.host.Model(), l.host.CommandList(), l.host.RelationList());
    auto command = l.Obj<dd::IDDHartCommand>(name);
    const auto e = ExpectError(dd::hresult::kPointer,
                               [&] { l.model.ComputeCmdAttrs(l.host.Kernel(), l.host.Model(), name, command); });
    EXPECT_NE(e.Message().find("is Nothing"), std::string::npos) << e.Message();
    EXPECT_TRUE(l.host.Diagnostics().empty());
  }
  // The arrays present but not the index variables.
  Loaded l(false);
  l.model.InitCommands(l.host.Model(), l.host.CommandList(), l.host.RelationList());
  // With the arrays also registered, the error names the first missing index variable,
  // variable_array_main_index.
  l.model.InitArrays(l.host.Model(), l.host.CommandList(), l.host.RelationList());
  auto command = l.Obj<dd::IDDHartCommand>("write_member_of_variable_array");
  const auto e = ExpectError(dd::hresult::kPointer, [&] {
    l.model.ComputeCmdAttrs(l.host.Kernel(), l.host.Model(), "write_member_of_variable_array", command);
  });
  EXPECT_NE(e.Message().find("variable_array_main_index"), std::string::npos) << e.Message();
}

TEST(Commands, ResponseCodesAscendWithTheirTypesAndTextsPerCommand) {
  Loaded l;
  using Codes = std::vector<std::tuple<int, int, std::string>>;
  // Code, type and the description's default-language part.
  const auto codes = [&](const std::string& name) {
    // For each response code the lambda keeps Code, Type and the Description up to its first '|'.
    // A text without '|' is kept whole, because find returns npos and substr then takes
    // everything, as with "INVALID VALUE SELECTION".
    Codes out;
    const auto command = Command(l, name);
    for (const auto& rc : command["ResponseCodes"]) {
      // No response code in these commands has a Help text.
      EXPECT_EQ(rc["Help"], "");
      const auto text = rc["Description"].get<std::string>();
      out.emplace_back(rc["Code"], rc["Type"], text.substr(0, text.find('|')));
    }
    return out;
  };
  // 144 answers 2 and 7 as successes; 145 has 6 as a data entry error and 7 as a mode error.
  EXPECT_EQ(codes("read_member_of_variable_array"), (Codes{{0, 0, "No specific error"},
                                                           {2, 0, "Option not available"},
                                                           {5, 6, "Too few data bytes received"},
                                                           {7, 0, "In write protect mode"}}));
  EXPECT_EQ(codes("write_member_of_variable_array"), (Codes{{0, 0, "No specific error"},
                                                            {2, 3, "Invalid selection"},
                                                            {3, 3, "Value was too high"},
                                                            {4, 3, "Value was too low"},
                                                            {5, 6, "Too few data bytes received"},
                                                            {6, 3, "INVALID VALUE SELECTION"},
                                                            {7, 4, "In write protect mode"},
                                                            {8, 1, "Set to nearest possible value"},
                                                            {16, 4, "Access restricted"}}));
  // Code 8 in its other two meanings.
  EXPECT_EQ(codes("read_pv")[2], (std::tuple<int, int, std::string>{8, 2, "Update fail"}));
  EXPECT_EQ(codes("read_additional_transmitter_status")[2],
            (std::tuple<int, int, std::string>{8, 2, "Update In progress"}));
  // Whole texts, language segments included.
  const auto read = Command(l, "read_member_of_variable_array")["ResponseCodes"];
  EXPECT_EQ(read[1]["Description"], "Option not available|de|Option nicht verfuegbar");
  EXPECT_EQ(read[3]["Description"],
            "In write protect mode|fr|En mode protection d'écriture|de|Schreibschutz aktiv|kt|kakikomikinnsi mo-do");
  // This description has no language segments at all.
  EXPECT_EQ(Command(l, "write_member_of_variable_array")["ResponseCodes"][5]["Description"], "INVALID VALUE SELECTION");
}

TEST(Commands, ASecondRequestReplacesTheResponseCodes) {
  Loaded l;
  auto command = l.Obj<dd::IDDHartCommand>("perform_master_reset");
  const auto node = std::dynamic_pointer_cast<refhost::Node>(command);
  l.model.ComputeCmdAttrs(l.host.Kernel(), l.host.Model(), "perform_master_reset", command);
  // The first list is kept only to compare its pointer after the second request.
  const auto firstList = command->get_ResponseCodes();
  l.model.ComputeCmdAttrs(l.host.Kernel(), l.host.Model(), "perform_master_reset", command);
  // A second ComputeCmdAttrs installs a new list instead of refilling the old one.
  EXPECT_NE(command->get_ResponseCodes(), firstList);
  // Three codes rather than six: the second request replaced the codes and did not append to them.
  EXPECT_EQ(refhost::RenderObject(*node)["ResponseCodes"].size(), 3u);
}

}  // namespace
}  // namespace ddtest
