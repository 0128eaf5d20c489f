// What the host shows of a value and what it accepts, from what the component
// wrote into the variable: enumeration texts, display formats, limits, sizes.
#include "services/presentation.hpp"

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace ddtest {
namespace {

using dd::Variant;

// Checks how the reference host shows a variable's value and how it accepts typed input, using
// only the attributes the component computed. Described connects the host to the loaded model when
// it is built. Each Variable call then runs ComputeVarAttrs on one named item and returns the
// written attributes as Json. ShowValue, LabelOf, UnitOf and ParseValue work from that Json, and a
// language code picks the text out of multilingual strings.
struct Described : Loaded {
  Described() { host.Connect(model); }
  refhost::Json Variable(const std::string& name) {
    // Computed runs the given compute method on the named item and hands back what it wrote.
    return Computed<dd::IDDVariable>(&dd::DDDataModel::ComputeVarAttrs, name);
  }
};

TEST(Presentation, ValuesShowAsTheirTypeSays) {
  Described d;
  struct Case {
    std::string variable;
    Variant value;
    std::string language;
    std::string shown;
  } cases[] = {
      {"manu_temperature_offset", Variant::Single(1.5f), "", "1.5"},  // ".1f"
      {"manufacturer_id", Variant::Long(17), "", "Tarnwick"},
      {"manufacturer_id", Variant::Long(3), "", "3 (not one of its entries)"},
      {"manu_alarm_enable_code", Variant::Long(58), "", "**"},
      {"tag", Variant::String("COND-01"), "", "COND-01"},
      {"date", Variant::Long(0x0D0C7E), "", "2026-12-13"},
      {"device_status", Variant::Long(0), "", "(none)"},
  };
  // An empty language picks the default text of each multilingual string.
  for (const auto& c : cases) {
    EXPECT_EQ(refhost::ShowValue(c.variable, d.Variable(c.variable), c.value, c.language), c.shown) << c.variable;
  }
  // 0x48 sets two bits, so the shown text names both entries, joined by "; ".
  const auto status = refhost::ShowValue("device_status", d.Variable("device_status"), Variant::Long(0x48), "");
  EXPECT_NE(status.find("fixed mode"), std::string::npos) << status;
  EXPECT_NE(status.find("; A modification"), std::string::npos) << status;
  EXPECT_EQ(refhost::LabelOf(d.Variable("manu_temperature_offset"), "x", "de"), "Temp.Korrekt.");
  EXPECT_EQ(refhost::UnitOf(d.Variable("manu_temperature_offset"), "de"), "°C");
}

// A refused input leaves value empty and carries the reason. Limits are inclusive: -5 equals the
// lower limit and passes, while -5.5 fails. A comma is not taken as a decimal separator.
TEST(Presentation, TypedValuesAreCheckedBeforeAnythingIsSent) {
  Described d;
  struct Case {
    std::string variable;
    std::string typed;
    std::string value;    // the value accepted, or
    std::string refusal;  // part of why not
  } cases[] = {
      {"manu_temperature_offset", "1.5", "1.5", ""},
      {"manu_temperature_offset", "-5", "-5", ""},
      {"manu_temperature_offset", "9", "", "above its upper limit 5"},
      {"manu_temperature_offset", "-5.5", "", "below its lower limit -5"},
      {"manu_temperature_offset", "1,5", "", "is not a number"},
      {"manu_temperature_offset", "", "", "is not a number"},
      {"manufacturer_id", "Tarnwick", "17", ""},  // an entry by its text
      {"manufacturer_id", "17", "17", ""},
      {"manufacturer_id", "18", "", "not one of its entries"},
      {"polling_address", "2.5", "", "not a whole number"},
      {"tag", "TOOLONGTAG", "", "at most 8 characters"},
      {"tag", "PUMP-7", "\"PUMP-7\"", ""},
  };
  for (const auto& c : cases) {
    // ToString quotes strings, as the tag case shows, but gives numbers bare. An entry typed by
    // its text comes back as its number.
    const auto parsed = refhost::ParseValue(d.Variable(c.variable), c.typed, "");
    if (c.refusal.empty()) {
      ASSERT_TRUE(parsed.value) << c.variable << "=" << c.typed << ": " << parsed.refusal;
      EXPECT_EQ(parsed.value->ToString(), c.value) << c.variable << "=" << c.typed;
    } else {
      EXPECT_FALSE(parsed.value) << c.variable << "=" << c.typed;
      EXPECT_NE(parsed.refusal.find(c.refusal), std::string::npos)
          << c.variable << "=" << c.typed << ": " << parsed.refusal;
    }
  }
}

}  // namespace
}  // namespace ddtest
