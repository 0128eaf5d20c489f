// Method attributes: labels and help texts, the class flags in the three forms
// of attribute procedure, and validity as the host holds it.
#include <string>
#include <vector>

#include "fixture.hpp"
#include "refhost/method_objects.hpp"
#include "refhost/render_json.hpp"

namespace ddtest {
namespace {

using refhost::Json;

constexpr int kClassFlags = 11;

// The method's eleven class flags as the host holds them: '1' True, '0' False, '-' never set.
std::string Flags(Loaded& l, const std::string& name) {
  const auto flags = refhost::AsNode(l.Obj<dd::IDDMethod>(name)->get_ClassFlags());
  std::string out;
  for (int i = 0; i < kClassFlags; ++i) {
    const auto* flag = flags->FindIndexed("Flag", i);
    out += !flag ? '-' : flag->value.AsBoolean() ? '1' : '0';
  }
  return out;
}

TEST(MethodAttributes, ClassFlagsInTheThreeFormsFromAnObjectWithEveryFlagTrue) {
  struct Case {
    std::string name;
    std::string flags;
  };
  const std::vector<Case> cases = {
      {"send_manu_format_display", "01000000000"},        // write-back: reset, then flag 1
      {"send_manu_input_control_switch", "01000000000"},  // the last of the 31
      {"meth_access_device", "11111111111"},              // label form: flags untouched
      {"loop_test", "11111111111"},
      {"__KOPA__ResetCCFMethod", "00000000010"},  // reset, then flag 9
  };
  for (const auto& c : cases) {
    Loaded l;
    auto method = l.Obj<dd::IDDMethod>(c.name);
    for (int i = 0; i < kClassFlags; ++i) method->get_ClassFlags()->put_Flag(i, true);
    l.Log();
    l.model.ComputeMethodAttrs(l.host.Kernel(), l.host.Model(), c.name, method);
    l.host.HostState().logging = false;
    EXPECT_EQ(Flags(l, c.name), c.flags) << c.name;
    std::vector<std::string> flagCalls;
    for (const auto& call : l.Calls()) {
      if (call.find("ClassFlags") != std::string::npos) flagCalls.push_back(call);
    }
    if (c.flags == "11111111111") {
      EXPECT_EQ(flagCalls, std::vector<std::string>{}) << c.name;
      continue;
    }
    // Flags 0 to 10 reset in ascending order, then the method's own flag, read anew.
    std::vector<std::string> expected = {"IDDMethod.get_ClassFlags"};
    for (int i = 0; i < kClassFlags; ++i) {
      expected.push_back("IDDMethodClassFlags.put_Flag(" + std::to_string(i) + ", False)");
    }
    expected.push_back("IDDMethod.get_ClassFlags");
    expected.push_back("IDDMethodClassFlags.put_Flag(" + std::to_string(c.flags.find('1')) + ", True)");
    EXPECT_EQ(flagCalls, expected) << c.name;
  }
}

TEST(MethodAttributes, LabelsAndHelpAsTheHostReceivesThem) {
  Loaded l;
  const auto attrs = [&](const std::string& name) { return l.Computed(&dd::DDDataModel::ComputeMethodAttrs, name); };
  const auto loop = attrs("loop_test");
  EXPECT_EQ(loop["Label"], "Loop test|fr|Test boucle|de|Meßkreistest|kt|ru-putesuto");
  EXPECT_EQ(loop["Help"].get<std::string>().substr(0, 44), "Loop test- Allows the User to manually manip");
  EXPECT_FALSE(loop.contains("ClassFlags"));
  const auto abort = attrs("return_to_normal");
  EXPECT_EQ(abort["Label"],
            "Aborting return to normal|fr|Abandon retour norm|de|Abbruch Rückk. zu normal|kt|no-marumo-doni "
            "modosimasu");
  EXPECT_FALSE(abort.contains("Help"));
  // No default text before the first marker.
  const auto reset = attrs("__KOPA__ResetCCFMethod");
  EXPECT_EQ(reset["Label"], "|en|Clear Configuration Changed Flag|de|Löschen des Konfigurationsmerkers");
  EXPECT_EQ(reset["Help"].get<std::string>().substr(0, 4), "|en|");
  EXPECT_FALSE(attrs("send_manu_alarm_delay_unit").contains("Label"));

  // Over all 45: 14 labels, 3 help texts, 32 methods that write class flags.
  int labels = 0, helps = 0, flagged = 0;
  for (const auto& item : l.host.RegisteredItems()) {
    if (item->RefNode()->Kind() != dd::Code(dd::ItemKind::Method)) continue;
    const auto name = item->RefNode()->Name();
    const auto method = attrs(name);
    labels += method.contains("Label");
    helps += method.contains("Help");
    flagged += method.contains("ClassFlags");
    // The write-back methods are exactly those without a label.
    EXPECT_EQ(!method.contains("Label"), name.starts_with("send_manu_")) << name;
  }
  EXPECT_EQ(labels, 14);
  EXPECT_EQ(helps, 3);
  EXPECT_EQ(flagged, 32);
  EXPECT_TRUE(l.host.Diagnostics().empty());
}

TEST(MethodAttributes, ValidityIsWhatTheHostHolds) {
  Loaded l;
  for (const bool valid : {false, true}) {
    for (const std::string name :
         {"loop_test", "send_manu_format_display", "__KOPA__ResetCCFMethod", "Loop_test", ""}) {
      auto method = l.Obj<dd::IDDMethod>("loop_test");
      std::dynamic_pointer_cast<refhost::MethodNode>(method)->SetValid(valid);
      l.Log();
      EXPECT_EQ(l.model.ComputeMethodValidity(l.host.Kernel(), l.host.Model(), name, method), valid) << name;
      // Nothing written: the one call is the read of Valid.
      EXPECT_EQ(l.Calls(), std::vector<std::string>{"IDDMethod.get_Valid"}) << name;
    }
  }
}

}  // namespace
}  // namespace ddtest
