/*
 * Takes a device's configuration through the component, writes it to JSON and reads it back,
 * compares two configurations and plans writing one back to the device. Upload walks the upload
 * menu tree for variable names, reads them from the device, and records each one as a raw value
 * with its shown text, or with a reason it was not read. ToJson and ParseConfiguration/FromJson
 * convert that record, and CheckAgainstComponent checks a loaded record against the component.
 * ShowWithComponent and PlanDownload load a file's values into the host's value store only while
 * they work, restoring it afterwards even when something throws.
 */
#include "services/configuration.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <set>

#include "exchange/secrets.hpp"
#include "exchange/wire_type.hpp"
#include "host/error.hpp"
#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "refhost/list_node.hpp"
#include "services/presentation.hpp"
#include "services/reader.hpp"
#include "shell/dd_data_model.hpp"
#include "shell/device_identity.hpp"

namespace refhost {
namespace {

constexpr std::string_view kCaller = "Host.Configuration";

// Finds only an item of variable kind. A name held by a menu or any other item gives null.
Ptr<ItemNode> Variable(RefHost& host, const std::string& name) {
  return host.Items().Find(name, dd::Code(dd::ItemKind::Variable));
}

// Depth-first over the menu and its submenus, adding each variable the first time it is met, so
// out keeps menu order without duplicates. The open set holds the menus already entered, so a menu
// reachable from itself is walked once. A name that is not a menu is never put in the set, which
// lets UploadList spot a missing root menu by an empty set.
void OpenMenu(RefHost& host, dd::DDDataModel& model, const std::string& name, std::set<std::string>& open,
              std::vector<std::string>& out) {
  auto menu = std::dynamic_pointer_cast<dd::IDDMenu>(host.Items().Find(name, dd::Code(dd::ItemKind::Menu)));
  if (!menu || !open.insert(name).second) return;
  // The component computes the menu's attributes first, so the Items read below are those it
  // computed for the host's current values.
  model.ComputeMenuAttrs(host.Kernel(), host.Model(), name, menu);
  const auto node = std::dynamic_pointer_cast<ItemNode>(menu);
  const auto list = node ? std::dynamic_pointer_cast<ListNode>(node->Child("Items")) : nullptr;
  if (!list) return;
  for (const auto& entry : list->Nodes()) {
    const auto ref = std::dynamic_pointer_cast<ItemRefNode>(entry->Child("Ref"));
    if (!ref) continue;
    if (ref->Kind() == dd::Code(dd::ItemKind::Menu)) {
      OpenMenu(host, model, ref->Name(), open, out);
    } else if (ref->Kind() == dd::Code(dd::ItemKind::Variable) &&
               std::find(out.begin(), out.end(), ref->Name()) == out.end()) {
      out.push_back(ref->Name());
    }
  }
}

// Reads a host value as a whole number. A missing or non-numeric value throws when required and
// gives 0 otherwise. A fraction is cut toward zero by the cast, e.g. 3.7 gives 3.
std::int64_t IdentityNumber(RefHost& host, std::string_view name, bool required) {
  const auto number = host.Value(name).Number();
  if (!number) {
    if (required) {
      throw dd::Error(dd::hresult::kFail, std::string(kCaller),
                      "the device did not give its identity (" + std::string(name) + ")");
    }
    return 0;
  }
  return static_cast<std::int64_t>(*number);
}

// A non-finite number has no JSON number: it is written as its name.
Json RawJson(const dd::Variant& value) { return RenderVariant(value); }

[[noreturn]] void Damaged(const std::string& why) { throw ConfigurationError("damaged configuration file: " + why); }

// Throws with the spot named, e.g. "\"device\" has no \"tag\"".
const Json& Field(const Json& object, std::string_view key, std::string_view where) {
  const auto it = object.find(std::string(key));
  if (it == object.end()) Damaged(std::string(where) + " has no \"" + std::string(key) + "\"");
  return *it;
}

// Only JSON integers pass: 1.0 written as a float is refused.
std::int64_t WholeMember(const Json& object, std::string_view key, std::string_view where) {
  const auto& value = Field(object, key, where);
  if (!value.is_number_integer()) Damaged(std::string(where) + "'s \"" + std::string(key) + "\" is not a whole number");
  return value.get<std::int64_t>();
}

std::string TextMember(const Json& object, std::string_view key, std::string_view where) {
  const auto& value = Field(object, key, where);
  if (!value.is_string()) Damaged(std::string(where) + "'s \"" + std::string(key) + "\" is not a text");
  return value.get<std::string>();
}

// Also takes the three names that RenderVariant writes for non-finite numbers. Any other text is
// not a float.
std::optional<double> FloatOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const auto text = value.get<std::string>();
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  return std::nullopt;
}

// The raw value as RenderVariant wrote it: {"type": KIND, "value": VALUE}.
dd::Variant RawOf(const Json& raw, const std::string& where) {
  if (!raw.is_object()) Damaged(where + "'s \"raw\" is not an object");
  const auto type = TextMember(raw, "type", where + "'s raw value");
  const auto& value = Field(raw, "value", where + "'s raw value");
  // Range check for the whole kinds: a Byte of 256, or of 1.5, is damage. A value in range is
  // returned for the narrowing casts below.
  const auto whole = [&](std::int64_t low, std::int64_t high) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high) {
      Damaged(where + "'s raw value is not a " + type);
    }
    return value.get<std::int64_t>();
  };
  if (type == "Byte") return dd::Variant::Byte(static_cast<std::uint8_t>(whole(0, 255)));
  if (type == "Integer") return dd::Variant::Integer(static_cast<std::int16_t>(whole(-32768, 32767)));
  if (type == "Long") {
    return dd::Variant::Long(static_cast<std::int32_t>(
        whole(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
  }
  if (type == "Single" || type == "Double") {
    const auto number = FloatOf(value);
    if (!number) Damaged(where + "'s raw value is not a " + type);
    if (type == "Double") return dd::Variant::Double(*number);
    // A finite value beyond float's range is damage for a Single. NaN and the infinities pass
    // through the cast unchanged.
    if (std::isfinite(*number) && std::fabs(*number) > std::numeric_limits<float>::max()) {
      Damaged(where + "'s raw value is not a Single");
    }
    return dd::Variant::Single(static_cast<float>(*number));
  }
  if (type == "Boolean") {
    if (!value.is_boolean()) Damaged(where + "'s raw value is not a Boolean");
    return dd::Variant::Boolean(value.get<bool>());
  }
  if (type == "String") {
    if (!value.is_string()) Damaged(where + "'s raw value is not a String");
    return dd::Variant::String(value.get<std::string>());
  }
  // Damaged never returns, so no value is needed after it.
  Damaged(where + "'s raw value has the unknown type \"" + type + "\"");
}

// The variable's wire kind comes from its rendered TypeInfo.Kind. A variable with no TypeInfo
// object is taken as Unsigned, and a TypeInfo without a numeric Kind takes the fixed default
// below.
WireKind KindOf(const Json& variable) {
  const auto type = variable.find("TypeInfo");
  if (type == variable.end() || !type->is_object()) return WireKind::Unsigned;
  const auto kind = type->find("Kind");
  return static_cast<WireKind>(kind != type->end() && kind->is_number() ? kind->get<int>() : 3);
}

// The kind of Variant a value of this type takes on the wire (a float travels as a single).
bool KindFits(WireKind kind, const dd::Variant& value) {
  // Whole kinds example: a Long always fits. A Double 3000000000.0 fits too. A Double 5.0 does not
  // fit, because it is within the Long range and would have come as a Long.
  switch (kind) {
    case WireKind::Float: return value.Kind() == dd::VariantKind::Single;
    case WireKind::Double: return value.Kind() == dd::VariantKind::Double;
    case WireKind::Ascii:
    case WireKind::PackedAscii:
    case WireKind::Password: return value.Kind() == dd::VariantKind::String;
    default:
      // A 4-byte unsigned beyond a Long is kept whole as a Double.
      return value.Kind() == dd::VariantKind::Long ||
             (value.Kind() == dd::VariantKind::Double && value.AsDouble() > std::numeric_limits<std::int32_t>::max() &&
              std::floor(value.AsDouble()) == value.AsDouble() && value.AsDouble() <= 4294967295.0);
  }
}

// The text a difference row shows for one side: its shown value, or why it has none.
std::string ShownOrWhy(const ConfigValue* value) {
  if (!value) return "(not in the file)";
  if (!value->raw) return "not read (" + value->notRead + ")";
  return value->shown;
}

}  // namespace

// Linear search that returns the first match by name. For a record from FromJson it is the only
// match, because duplicates are refused there.
const ConfigValue* Configuration::Find(std::string_view name) const {
  for (const auto& value : values) {
    if (value.name == name) return &value;
  }
  return nullptr;
}

std::vector<std::string> UploadList(RefHost& host, dd::DDDataModel& model) {
  std::vector<std::string> out;
  std::set<std::string> open;
  OpenMenu(host, model, std::string(kUploadMenu), open, out);
  // OpenMenu marks only menus it finds, so an empty set means the root menu does not exist.
  if (open.empty()) {
    throw dd::Error(dd::hresult::kFail, std::string(kCaller),
                    "the component registers no menu " + std::string(kUploadMenu));
  }
  return out;
}

// Attributes and validity are computed against the host's current values before rendering, so the
// object reflects them. A name that is not a variable gives an empty object and leaves *valid as
// the caller set it.
Json DescribeVariable(RefHost& host, dd::DDDataModel& model, const std::string& name, bool* valid) {
  const auto item = Variable(host, name);
  auto variable = std::dynamic_pointer_cast<dd::IDDVariable>(item);
  if (!variable) return Json::object();
  model.ComputeVarAttrs(host.Kernel(), host.Model(), name, variable);
  const bool isValid = model.ComputeVarValidity(host.Kernel(), host.Model(), name, variable);
  if (valid) *valid = isValid;
  return RenderObject(*item);
}

// Maps each dependent variable's name to its unit variable's name, over every registered unit
// relation. A relation whose rendering lacks a named UnitVariable or a Dependents array is
// skipped. When two relations name the same dependent, the first one seen wins, because
// try_emplace does not overwrite.
std::map<std::string, std::string> UnitHolders(RefHost& host, dd::DDDataModel& model) {
  std::map<std::string, std::string> out;
  for (const auto& item : host.RegisteredItems()) {
    auto relation = std::dynamic_pointer_cast<dd::IDDUnitRelation>(item);
    if (!relation || item->RefNode()->Kind() != dd::Code(dd::ItemKind::UnitRelation)) continue;
    model.ComputeUnitSpecifier(host.Kernel(), host.Model(), item->RefNode()->Name(), relation);
    const auto rendered = RenderObject(*item);
    const auto holder = rendered.find("UnitVariable");
    const auto dependents = rendered.find("Dependents");
    if (holder == rendered.end() || !holder->is_object() || !holder->contains("Name") || dependents == rendered.end() ||
        !dependents->is_array()) {
      continue;
    }
    for (const auto& dependent : *dependents) {
      if (dependent.is_object() && dependent.contains("Name")) {
        out.try_emplace(dependent.at("Name").get<std::string>(), holder->at("Name").get<std::string>());
      }
    }
  }
  return out;
}

Configuration Upload(RefHost& host, dd::DDDataModel& model, std::string time, const ReadStep& step) {
  const auto names = UploadList(host, model);
  std::vector<std::string> wanted;
  for (const auto& name : names) {
    // The access code stays on the list of names but is never read from the device.
    if (name != kAccessCodeParameter) wanted.push_back(name);
  }
  const auto plan = PlanReads(host, wanted);
  const auto outcome = ReadFromDevice(host, model, plan, step);

  Configuration out;
  out.component = std::string(dd::identity::kComponentName);
  out.componentVersion = std::string(dd::identity::kLocalVersion);
  out.componentVersion.erase(0, out.componentVersion.find_first_not_of(' '));
  out.time = std::move(time);
  // Each name gets exactly one outcome, checked in this order: access code, no read command, a
  // failed read, an empty value, and otherwise the value itself.
  for (const auto& name : names) {
    ConfigValue value;
    value.name = name;
    const auto object = DescribeVariable(host, model, name);
    value.label = LabelOf(object, name, "");
    const auto notRead = outcome.notRead.find(name);
    const auto current = host.Value(name);
    if (name == kAccessCodeParameter) {
      value.notRead = std::string(kAccessCodeNotKept);
    } else if (std::find(plan.unreadable.begin(), plan.unreadable.end(), name) != plan.unreadable.end()) {
      value.notRead = "no read command carries it";
    } else if (notRead != outcome.notRead.end()) {
      value.notRead = notRead->second;
    } else if (current.IsEmpty()) {
      value.notRead = "the device gave no value";
    } else {
      value.raw = current;
      value.shown = ShowValue(name, object, current, "");
    }
    out.values.push_back(std::move(value));
  }
  const auto given = [&](std::string_view name) {
    const auto* value = out.Find(name);
    return value && value->raw;
  };
  // Checked on the record first, so a missing identity throws here, before IdentityNumber reads
  // the host's values.
  for (const auto* name : {"manufacturer_id", "device_type"}) {
    if (!given(name)) {
      throw dd::Error(dd::hresult::kFail, std::string(kCaller),
                      "the device did not give its identity (" + std::string(name) + ")");
    }
  }
  auto& id = out.device;
  id.manufacturerId = IdentityNumber(host, "manufacturer_id", true);
  id.deviceType = IdentityNumber(host, "device_type", true);
  id.deviceId = IdentityNumber(host, "device_id", false);
  id.universalRevision = IdentityNumber(host, "universal_revision", false);
  id.transmitterRevision = IdentityNumber(host, "transmitter_revision", false);
  id.softwareRevision = IdentityNumber(host, "software_revision", false);
  id.hardwareRevision = IdentityNumber(host, "hardware_revision", false);
  // The tag is taken only when the host holds a string. Otherwise it keeps its default.
  if (const auto tag = host.Value("tag"); tag.Kind() == dd::VariantKind::String) id.tag = std::string(tag.AsString());
  return out;
}

std::string UtcNow() {
  // The calendar of <chrono>: no platform call, the same on every target.
  using namespace std::chrono;
  // Seconds resolution in UTC. Flooring to days before splitting keeps the time of day
  // non-negative.
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

Json ToJson(const Configuration& configuration) {
  const auto& id = configuration.device;
  Json out = Json::object();
  out["format"] = kConfigurationFormat;
  out["version"] = kConfigurationVersion;
  out["device"] = {{"manufacturer_id", id.manufacturerId},
                   {"device_type", id.deviceType},
                   {"device_id", id.deviceId},
                   {"universal_revision", id.universalRevision},
                   {"transmitter_revision", id.transmitterRevision},
                   {"software_revision", id.softwareRevision},
                   {"hardware_revision", id.hardwareRevision},
                   {"tag", id.tag}};
  out["component"] = {{"name", configuration.component}, {"version", configuration.componentVersion}};
  out["time"] = configuration.time;
  Json values = Json::array();
  for (const auto& value : configuration.values) {
    Json row = Json::object();
    row["name"] = value.name;
    row["label"] = value.label;
    // The access code never goes into a file, whatever the caller holds.
    if (value.raw && value.name != kAccessCodeParameter) {
      row["raw"] = RawJson(*value.raw);
      row["shown"] = value.shown;
    } else {
      // A row without a kept value gets its reason instead, and the access code always gets the
      // fixed reason.
      row["not_read"] = value.name == kAccessCodeParameter ? std::string(kAccessCodeNotKept) : value.notRead;
    }
    values.push_back(std::move(row));
  }
  out["variables"] = std::move(values);
  return out;
}

// Text that is not JSON becomes a ConfigurationError through Damaged. Every other check is done in
// FromJson.
Configuration ParseConfiguration(std::string_view text) {
  Json file;
  try {
    file = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error&) {
    Damaged("not JSON");
  }
  return FromJson(file);
}

Configuration FromJson(const Json& file) {
  if (!file.is_object()) Damaged("not a JSON object");
  const auto format = file.find("format");
  // A wrong format or version is reported as "not a configuration file" or "unknown version"
  // rather than as damage, and both are checked before any other field.
  if (format == file.end() || *format != kConfigurationFormat) {
    throw ConfigurationError("not a configuration file (its \"format\" is not \"" + std::string(kConfigurationFormat) +
                             "\")");
  }
  const auto version = WholeMember(file, "version", "the file");
  if (version != kConfigurationVersion) {
    throw ConfigurationError("configuration file version " + std::to_string(version) + " is not known here (" +
                             std::to_string(kConfigurationVersion) + " is)");
  }
  Configuration out;
  const auto& device = Field(file, "device", "the file");
  if (!device.is_object()) Damaged("\"device\" is not an object");
  auto& id = out.device;
  id.manufacturerId = WholeMember(device, "manufacturer_id", "\"device\"");
  id.deviceType = WholeMember(device, "device_type", "\"device\"");
  id.deviceId = WholeMember(device, "device_id", "\"device\"");
  id.universalRevision = WholeMember(device, "universal_revision", "\"device\"");
  id.transmitterRevision = WholeMember(device, "transmitter_revision", "\"device\"");
  id.softwareRevision = WholeMember(device, "software_revision", "\"device\"");
  id.hardwareRevision = WholeMember(device, "hardware_revision", "\"device\"");
  id.tag = TextMember(device, "tag", "\"device\"");
  const auto& component = Field(file, "component", "the file");
  if (!component.is_object()) Damaged("\"component\" is not an object");
  out.component = TextMember(component, "name", "\"component\"");
  out.componentVersion = TextMember(component, "version", "\"component\"");
  out.time = TextMember(file, "time", "the file");
  const auto& variables = Field(file, "variables", "the file");
  if (!variables.is_array()) Damaged("\"variables\" is not an array");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const auto& row = variables[i];
    // Rows are named by their 1-based position until their name has been read, and by name after
    // that.
    const auto where = "variable " + std::to_string(i + 1);
    if (!row.is_object()) Damaged(where + " is not an object");
    ConfigValue value;
    value.name = TextMember(row, "name", where);
    const auto named = "variable '" + value.name + "'";
    if (!seen.insert(value.name).second) Damaged(named + " comes twice");
    value.label = TextMember(row, "label", named);
    const bool hasRaw = row.contains("raw");
    // Exactly one of raw and not_read must be there: both or neither is damage.
    if (hasRaw == row.contains("not_read")) Damaged(named + " needs either \"raw\" or \"not_read\"");
    if (hasRaw) {
      // A file that holds a read access code is refused, matching ToJson, which never writes one.
      if (value.name == kAccessCodeParameter) Damaged(named + " holds the access code, which no file keeps");
      value.raw = RawOf(row.at("raw"), named);
      value.shown = TextMember(row, "shown", named);
    } else {
      value.notRead = TextMember(row, "not_read", named);
    }
    out.values.push_back(std::move(value));
  }
  return out;
}

// FromJson checks the file's shape; this checks the file against the component. Every name must be
// on the current upload list, and the Variant kind of each raw value must fit the variable's wire
// kind. Labels and shown texts are not compared.
void CheckAgainstComponent(RefHost& host, dd::DDDataModel& model, const Configuration& file) {
  const auto names = UploadList(host, model);
  for (const auto& value : file.values) {
    if (std::find(names.begin(), names.end(), value.name) == names.end()) {
      Damaged("'" + value.name + "' is no variable of the upload list");
    }
    if (!value.raw) continue;
    const auto object = DescribeVariable(host, model, value.name);
    if (!KindFits(KindOf(object), *value.raw)) {
      Damaged("'" + value.name + "' holds a " + std::string(dd::VariantKindName(value.raw->Kind())) +
              ", which its type does not take");
    }
  }
}

// Converts a number to the Variant kind the variable takes. Example: Double 7.0 for an unsigned
// variable becomes Long 7, and Long 2 for a Float becomes Single 2. Strings, values that already
// fit, fractions for whole kinds, and numbers beyond the Long range come back unchanged.
dd::Variant InFileKind(const Json& variable, const dd::Variant& value) {
  const auto number = value.Number();
  if (!number || KindFits(KindOf(variable), value)) return value;
  switch (KindOf(variable)) {
    case WireKind::Float: return dd::Variant::Single(static_cast<float>(*number));
    case WireKind::Double: return dd::Variant::Double(*number);
    case WireKind::Ascii:
    case WireKind::PackedAscii:
    case WireKind::Password: return value;
    default:
      if (std::floor(*number) == *number && std::fabs(*number) <= std::numeric_limits<std::int32_t>::max()) {
        return dd::Variant::Long(static_cast<std::int32_t>(*number));
      }
      return value;
  }
}

// Only the manufacturer and device type must match; the device id and revisions may differ.
void CheckSameDeviceType(const Configuration& file, const DeviceIdentity& device) {
  if (file.device.manufacturerId != device.manufacturerId || file.device.deviceType != device.deviceType) {
    throw ConfigurationError(
        "the file was made for another device type (manufacturer " + std::to_string(file.device.manufacturerId) +
        ", device type " + std::to_string(file.device.deviceType) + "; this device: manufacturer " +
        std::to_string(device.manufacturerId) + ", device type " + std::to_string(device.deviceType) + ")");
  }
}

// A string equals only a string with the same text. Two numbers compare by value across kinds, so
// Long 5 equals Double 5.0. With a Single on either side both are compared as floats, so Single
// 0.1f equals Double 0.1. NaN equals NaN. Other values fall back to operator==.
bool SameValue(const dd::Variant& a, const dd::Variant& b) {
  if (a.Kind() == dd::VariantKind::String || b.Kind() == dd::VariantKind::String) {
    return a.Kind() == b.Kind() && a.AsString() == b.AsString();
  }
  const auto x = a.Number();
  const auto y = b.Number();
  if (!x || !y) return a == b;
  // A float compares at its own precision: a Single read back equals the Single written.
  if (a.Kind() == dd::VariantKind::Single || b.Kind() == dd::VariantKind::Single) {
    return static_cast<float>(*x) == static_cast<float>(*y) || (std::isnan(*x) && std::isnan(*y));
  }
  return *x == *y || (std::isnan(*x) && std::isnan(*y));
}

// The file's read values are set into the host, so labels and shown texts are computed as the
// component would show them for that configuration. kept is a full copy of the value store, put
// back on success and on any throw.
void ShowWithComponent(RefHost& host, dd::DDDataModel& model, Configuration& configuration) {
  auto& values = host.HostState().values;
  const auto kept = values;
  try {
    for (const auto& value : configuration.values) {
      if (value.raw) host.SetValue(value.name, *value.raw);
    }
    for (auto& value : configuration.values) {
      const auto object = DescribeVariable(host, model, value.name);
      value.label = LabelOf(object, value.name, "");
      if (value.raw) value.shown = ShowValue(value.name, object, *value.raw, "");
    }
  } catch (...) {
    values = kept;
    throw;
  }
  values = kept;
}

// One row for each name in left that right lacks, or whose value differs, or that is read on one
// side only. Rows for names found only in right follow, with right's label. Two unread values
// never differ, whatever their reasons.
std::vector<Difference> Diff(const Configuration& left, const Configuration& right) {
  std::vector<Difference> out;
  const auto differ = [](const ConfigValue* a, const ConfigValue* b) {
    if (!a || !b) return true;
    if (a->raw.has_value() != b->raw.has_value()) return true;
    return a->raw && !SameValue(*a->raw, *b->raw);
  };
  for (const auto& value : left.values) {
    const auto* other = right.Find(value.name);
    if (differ(&value, other)) out.push_back({value.name, value.label, ShownOrWhy(&value), ShownOrWhy(other)});
  }
  for (const auto& value : right.values) {
    if (!left.Find(value.name)) out.push_back({value.name, value.label, ShownOrWhy(nullptr), ShownOrWhy(&value)});
  }
  return out;
}

DownloadPlan PlanDownload(RefHost& host, dd::DDDataModel& model, const Configuration& file,
                          const Configuration& device) {
  auto& values = host.HostState().values;
  const auto kept = values;
  DownloadPlan plan;
  try {
    // The file's values are the current values its limits and conditions see.
    for (const auto& value : file.values) {
      // Set before the upload list is taken, so menus that depend on these values list what this
      // configuration would show.
      if (value.raw) host.SetValue(value.name, *value.raw);
    }
    std::vector<PlannedWrite> writes;
    // Writes follow upload-list order. A file value that is not on the list, or was not read,
    // plans nothing.
    for (const auto& name : UploadList(host, model)) {
      const auto* found = file.Find(name);
      if (!found || !found->raw) continue;
      const auto& value = *found;
      bool valid = true;
      const auto object = DescribeVariable(host, model, value.name, &valid);
      const auto label = LabelOf(object, value.name, "");
      const auto* current = device.Find(value.name);
      const bool same = current && current->raw && SameValue(*current->raw, *value.raw);
      // Limits are checked before sameness. A refused value goes to outside, and counts as
      // unchanged, when the device already holds it, and to refused otherwise.
      if (auto refusal = CheckValue(object, *value.raw, ""); !refusal.empty()) {
        // What the device holds already is not written: it stays as it is.
        (same ? plan.outside : plan.refused).push_back({value.name, label, std::move(refusal)});
        if (same) ++plan.unchanged;
        continue;
      }
      if (same) {
        ++plan.unchanged;
        continue;
      }
      const auto skip = [&](std::string reason) { plan.skipped.push_back({value.name, label, std::move(reason)}); };
      if (!valid) {
        skip("not valid in the file's configuration");
        continue;
      }
      // The variable is writable only when the rendered Handling has a key "0" holding true. Any
      // other shape skips it.
      const auto handling = object.find("Handling");
      if (handling == object.end() || !handling->is_object() || !handling->contains("0") ||
          !handling->at("0").is_boolean() || !handling->at("0").get<bool>()) {
        skip("the variable cannot be written");
        continue;
      }
      PlannedWrite write{
          value.name, label, *value.raw, ShownOrWhy(current), ShowValue(value.name, object, *value.raw, ""), {}};
      if (const auto actions = object.find("PostEditActions"); actions != object.end() && actions->is_array()) {
        for (const auto& action : *actions) {
          if (action.is_object() && action.contains("Name"))
            write.methods.push_back(action.at("Name").get<std::string>());
        }
      }
      // Each write is carried out by the post-edit methods named here, so a variable that names
      // none is skipped.
      if (write.methods.empty()) {
        skip("the component names no post-edit method that writes it");
        continue;
      }
      writes.push_back(std::move(write));
    }
    // A unit goes to the device before the values it is the unit of.
    std::set<std::string> holders;
    for (const auto& [dependent, holder] : UnitHolders(host, model)) holders.insert(holder);
    // Unit holders move to the front, each group keeping its own order, e.g. writes [a, u, b] with
    // u a unit holder become [u, a, b].
    std::stable_partition(writes.begin(), writes.end(),
                          [&](const PlannedWrite& write) { return holders.contains(write.name); });
    plan.writes = std::move(writes);
  } catch (...) {
    values = kept;
    throw;
  }
  values = kept;
  return plan;
}

}  // namespace refhost
