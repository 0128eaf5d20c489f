// The configuration file's core: what an upload holds, reading a file back
// with validation, and the download plan against the simulated device.
#include "services/configuration.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "fixture.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"

namespace {

using refhost::Configuration;
using refhost::ConfigurationError;
using refhost::Json;

// The fixture connects the host to the model, attaches a simulated device and uploads from it
// during construction. device is initialized before the constructor body, so Attach always
// receives a device.
struct Uploaded : ddtest::Loaded {
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  Configuration configuration;

  Uploaded() {
    host.Connect(model);
    sim::Attach(host, device);
    configuration = refhost::Upload(host, model, "2026-01-02T03:04:05Z");
  }

  // The uploaded file with some raw values replaced.
  Configuration Edited(std::initializer_list<std::pair<const char*, dd::Variant>> edits) {
    // Edited returns a copy of the upload in which every value with a matching name gets the new
    // raw value. Names with no match change nothing, and the stored configuration itself is never
    // modified.
    auto out = configuration;
    for (const auto& [name, value] : edits) {
      for (auto& v : out.values) {
        if (v.name == name) v.raw = value;
      }
    }
    return out;
  }
};

TEST(Configuration, FileKeepsEveryValueAsTypedAndNeverTheAccessCode) {
  Uploaded up;
  const auto& c = up.configuration;
  // The identity fields come from the simulated device: manufacturer 17, device type 147 and tag
  // COND-01.
  EXPECT_EQ(c.device.manufacturerId, 17);
  EXPECT_EQ(c.device.deviceType, 147);
  EXPECT_EQ(c.device.tag, "COND-01");
  // The upload holds exactly one value per entry of UploadList.
  ASSERT_EQ(c.values.size(), refhost::UploadList(up.host, up.model).size());

  // What the file says is what was read, kind for kind; a non-finite float survives.
  auto withNan = c;
  for (auto& v : withNan.values) {
    // A NaN is put into the offset to show that a non-finite float survives the JSON round trip.
    if (v.name == "manu_temperature_offset") v.raw = dd::Variant::Single(std::nanf(""));
  }
  // The round trip serializes with dump(2), so the parser must accept indented text.
  const auto back = refhost::ParseConfiguration(refhost::ToJson(withNan).dump(2));
  ASSERT_EQ(back.values.size(), withNan.values.size());
  for (std::size_t i = 0; i < back.values.size(); ++i) {
    const auto& a = withNan.values[i];
    const auto& b = back.values[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.notRead, b.notRead) << a.name;
    ASSERT_EQ(a.raw.has_value(), b.raw.has_value()) << a.name;
    // A value that was not read has no raw value, so only its name and notRead are compared.
    if (!a.raw) continue;
    EXPECT_EQ(a.raw->Kind(), b.raw->Kind()) << a.name;
    // SameValue is used rather than ==, so the NaN compares equal to itself.
    EXPECT_TRUE(refhost::SameValue(*a.raw, *b.raw)) << a.name;
  }
  EXPECT_EQ(back.Find("manu_alpha_value")->raw, dd::Variant::Single(2.1f));
  EXPECT_TRUE(std::isnan(back.Find("manu_temperature_offset")->raw->AsSingle()));
  // An unedited file parsed back from its own dump shows no difference from the original.
  EXPECT_TRUE(refhost::Diff(c, refhost::ParseConfiguration(refhost::ToJson(c).dump())).empty());

  // Even a configuration that holds the access code writes none into the file.
  auto leaking = c;
  for (auto& v : leaking.values) {
    // The access code gets a raw value here, yet ToJson must still leave raw out and write
    // kAccessCodeNotKept as not_read.
    if (v.name == refhost::kAccessCodeParameter) v.raw = dd::Variant::Long(58);
  }
  const auto file = refhost::ToJson(leaking);
  for (const auto& row : file.at("variables")) {
    if (row.at("name") == refhost::kAccessCodeParameter) {
      EXPECT_FALSE(row.contains("raw"));
      EXPECT_EQ(row.at("not_read"), refhost::kAccessCodeNotKept);
    }
  }
}

TEST(Configuration, DamagedFilesAreRefusedWithWhy) {
  Uploaded up;
  const auto good = refhost::ToJson(up.configuration);
  // Finds a variable's row in the good file. A missing name fails the test and returns row 0.
  const auto row = [&](const std::string& name) -> std::size_t {
    const auto& rows = good.at("variables");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].at("name") == name) return i;
    }
    ADD_FAILURE() << name;
    return 0;
  };
  const auto offset = row("manu_temperature_offset");
  const auto tag = row("tag");
  struct Case {
    const char* what;
    std::function<void(Json&)> damage;
    const char* message;
  };
  // Each case damages its own copy of the good file and names a text that the refusal message must
  // contain.
  const std::vector<Case> cases = {
      {"array", [](Json& f) { f = Json::array(); }, "not a JSON object"},
      {"no format", [](Json& f) { f.erase("format"); }, "not a configuration file"},
      {"string version", [](Json& f) { f["version"] = "1"; }, "\"version\" is not a whole number"},
      {"float id", [](Json& f) { f["device"]["device_type"] = 147.5; }, "\"device_type\" is not a whole number"},
      {"no variables", [](Json& f) { f.erase("variables"); }, "has no \"variables\""},
      {"twice", [&](Json& f) { f["variables"].push_back(f["variables"][tag]); }, "'tag' comes twice"},
      {"raw and not read", [&](Json& f) { f["variables"][tag]["not_read"] = "x"; }, "either \"raw\" or \"not_read\""},
      {"no shown", [&](Json& f) { f["variables"][tag].erase("shown"); }, "has no \"shown\""},
      {"unknown kind", [&](Json& f) { f["variables"][offset]["raw"]["type"] = "Object"; },
       "the unknown type \"Object\""},
      {"beyond a single", [&](Json& f) { f["variables"][offset]["raw"]["value"] = 1e39; }, "raw value is not a Single"},
      {"byte out of range",
       [&](Json& f) {
         // 256 is one past the Byte range of 0 to 255.
         f["variables"][offset]["raw"] = {{"type", "Byte"}, {"value", 256}};
       },
       "raw value is not a Byte"},
  };
  // FromJson must throw ConfigurationError. Returning normally fails the test with "taken".
  for (const auto& c : cases) {
    auto file = good;
    c.damage(file);
    try {
      refhost::FromJson(file);
      ADD_FAILURE() << c.what << ": taken";
    } catch (const ConfigurationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(Configuration, DownloadPlansOnlyWhatDiffersAndIsWritable) {
  Uploaded up;
  const auto before = up.host.HostState().values;

  // Planning the upload against itself writes, refuses and skips nothing, but it still lists the
  // factory values that lie outside the limits.
  const auto same = refhost::PlanDownload(up.host, up.model, up.configuration, up.configuration);
  EXPECT_TRUE(same.writes.empty());
  EXPECT_TRUE(same.refused.empty());
  EXPECT_TRUE(same.skipped.empty());
  // Factory values outside the component's limits stay on the device as they are.
  EXPECT_FALSE(same.outside.empty());

  // The temperature offset is valid only with a measured temperature: the file's
  // own configuration decides, not the device's.
  const auto edited = up.Edited({{"manu_temperature_offset", dd::Variant::Single(1.5f)},
                                 {"manu_measurement_temperature", dd::Variant::Long(2)},
                                 {"tag", dd::Variant::String("COND-02")}});
  // The raw value 2 for the measurement temperature is shown as PT100 and is written first. The
  // offset then goes from 0.0 to 1.5 because the file's own temperature setting makes it valid.
  // The tag is skipped.
  const auto plan = refhost::PlanDownload(up.host, up.model, edited, up.configuration);
  ASSERT_EQ(plan.writes.size(), 2u);
  EXPECT_EQ(plan.writes[0].name, "manu_measurement_temperature");
  EXPECT_EQ(plan.writes[0].to, "PT100");
  EXPECT_EQ(plan.writes[1].name, "manu_temperature_offset");
  EXPECT_EQ(plan.writes[1].from, "0.0");
  EXPECT_EQ(plan.writes[1].to, "1.5");
  ASSERT_EQ(plan.skipped.size(), 1u);
  EXPECT_EQ(plan.skipped[0].name, "tag");
  // Without the temperature setting in the file, the offset alone is skipped, with the reason
  // quoted.
  const auto alone = refhost::PlanDownload(
      up.host, up.model, up.Edited({{"manu_temperature_offset", dd::Variant::Single(1.5f)}}), up.configuration);
  ASSERT_EQ(alone.skipped.size(), 1u);
  EXPECT_EQ(alone.skipped[0].reason, "not valid in the file's configuration");

  // A value out of its limits is refused; the others are still checked.
  const auto refused = refhost::PlanDownload(up.host, up.model,
                                             up.Edited({{"manu_temperature_offset", dd::Variant::Single(9.0f)},
                                                        {"manu_measurement_temperature", dd::Variant::Long(0)}}),
                                             up.configuration);
  ASSERT_EQ(refused.refused.size(), 2u);
  EXPECT_EQ(refused.refused[0].name, "manu_measurement_temperature");
  EXPECT_EQ(refused.refused[1].name, "manu_temperature_offset");
  EXPECT_NE(refused.refused[1].reason.find("above its upper limit"), std::string::npos);

  // Planning leaves the host's values as the device gave them.
  EXPECT_EQ(up.host.HostState().values, before);
  EXPECT_TRUE(up.device->Changed().empty());
}

TEST(Configuration, FileMustFitTheComponentAndTheDeviceType) {
  Uploaded up;
  auto unknown = up.configuration;
  // A value whose name the component does not know fails the check, and so does a tag given as a
  // Long instead of a string.
  unknown.values.push_back({"manu_mode_nonexistent", "x", dd::Variant::Long(1), "1", ""});
  EXPECT_THROW(refhost::CheckAgainstComponent(up.host, up.model, unknown), ConfigurationError);
  const auto wrongKind = up.Edited({{"tag", dd::Variant::Long(1)}});
  EXPECT_THROW(refhost::CheckAgainstComponent(up.host, up.model, wrongKind), ConfigurationError);
  EXPECT_NO_THROW(refhost::CheckAgainstComponent(up.host, up.model, up.configuration));

  // The device type must match, but the device id may differ, so a file can be loaded into another
  // device of the same type.
  auto other = up.configuration.device;
  other.deviceType += 1;
  EXPECT_THROW(refhost::CheckSameDeviceType(up.configuration, other), ConfigurationError);
  other = up.configuration.device;
  other.deviceId += 1;  // another device of the same type takes the file
  EXPECT_NO_THROW(refhost::CheckSameDeviceType(up.configuration, other));

  // Diff reports the one changed value under its label, here "Alpha value".
  const auto diff = refhost::Diff(up.configuration, up.Edited({{"manu_alpha_value", dd::Variant::Single(2.2f)}}));
  ASSERT_EQ(diff.size(), 1u);
  EXPECT_EQ(diff[0].label, "Alpha value");
}

}  // namespace
