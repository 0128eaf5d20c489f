// A device's configuration as a file: what a host uploads from the device (the
// component's upload list), reads back with validation, compares, and plans to
// download again. The file is JSON; its "format" and "version" fields name it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.hpp"
#include "refhost/render_json.hpp"
#include "services/reader.hpp"

namespace dd {
class DDDataModel;
}

namespace refhost {

class RefHost;

inline constexpr std::string_view kConfigurationFormat = "ddhost-configuration";
inline constexpr std::int64_t kConfigurationVersion = 1;
// The menu whose variables a host uploads.
inline constexpr std::string_view kUploadMenu = "upload_variables";
// Why the access code is in no file.
inline constexpr std::string_view kAccessCodeNotKept = "the access code is never kept";

// A file this host does not take (damaged, another version, another device
// type): the message is one line.
struct ConfigurationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DeviceIdentity {
  std::int64_t manufacturerId = 0;
  std::int64_t deviceType = 0;
  std::int64_t deviceId = 0;
  std::int64_t universalRevision = 0;
  std::int64_t transmitterRevision = 0;
  std::int64_t softwareRevision = 0;
  std::int64_t hardwareRevision = 0;
  std::string tag;
};

struct ConfigValue {
  std::string name;
  std::string label;
  std::optional<dd::Variant> raw;  // none: not read
  std::string shown;               // the value as the component's type shows it
  std::string notRead;             // why, when there is no raw value
};

struct Configuration {
  DeviceIdentity device;
  std::string component;  // the component's name and version
  std::string componentVersion;
  std::string time;                 // UTC, ISO 8601
  std::vector<ConfigValue> values;  // in upload-list order

  const ConfigValue* Find(std::string_view name) const;
};

// The variables of the upload menu in menu order (submenus opened in place), as
// the component lists them.
std::vector<std::string> UploadList(RefHost& host, dd::DDDataModel& model);
// The variable as the component describes it with the host's current values;
// its validity goes to *valid when asked for.
Json DescribeVariable(RefHost& host, dd::DDDataModel& model, const std::string& name, bool* valid = nullptr);
// The variable that holds each variable's unit, as the unit relations name them.
std::map<std::string, std::string> UnitHolders(RefHost& host, dd::DDDataModel& model);

// Reads the upload list from the device behind the host's link in the fewest
// exchanges. A device that does not give its identity is an error (dd::Error).
Configuration Upload(RefHost& host, dd::DDDataModel& model, std::string time, const ReadStep& step = {});
// Now, UTC, ISO 8601 to the second.
std::string UtcNow();

Json ToJson(const Configuration& configuration);
// The file's text, validated: JSON, this format and version, every field of its type.
Configuration ParseConfiguration(std::string_view text);
Configuration FromJson(const Json& file);
// What a file holds must be what the component knows: every name on the upload
// list, every raw value of the kind the variable's type gives.
void CheckAgainstComponent(RefHost& host, dd::DDDataModel& model, const Configuration& file);
// A value as a file keeps it for the variable described (a float as a Single,
// whole numbers as a Long), so that the file is taken again.
dd::Variant InFileKind(const Json& variable, const dd::Variant& value);
// A file for another device type is refused.
void CheckSameDeviceType(const Configuration& file, const DeviceIdentity& device);

// Two raw values are the same value (a float compares as the float it is).
bool SameValue(const dd::Variant& a, const dd::Variant& b);

// The labels and shown values as the component gives them with the
// configuration's own values as current values (a file's may be edited or stale).
// The host's value store is left as it was.
void ShowWithComponent(RefHost& host, dd::DDDataModel& model, Configuration& configuration);

struct Difference {
  std::string name;
  std::string label;
  std::string left;  // shown, or "not read (why)"
  std::string right;
};
// Every variable whose value differs between two configurations, in the left one's order.
std::vector<Difference> Diff(const Configuration& left, const Configuration& right);

struct PlannedWrite {
  std::string name;
  std::string label;
  dd::Variant value;
  std::string from;                  // the device's value, shown
  std::string to;                    // the file's value, shown
  std::vector<std::string> methods;  // the post-edit methods that write it
};
struct Skipped {
  std::string name;
  std::string label;
  std::string reason;
};
struct DownloadPlan {
  std::vector<PlannedWrite> writes;  // unit holders first, then upload-list order
  std::vector<Skipped> skipped;      // differs, but is not written
  std::vector<Skipped> refused;      // fails the component's checks: nothing may be written
  // Fails them too, but the device holds that value already: not written, left as it is.
  std::vector<Skipped> outside;
  std::size_t unchanged = 0;
};
// Checks every value of the file with the file's values as current values, and
// plans the writes of the ones that differ from the device and can be written.
// A value the component refuses is refused, unless the device holds it already
// (a device may hold a factory value outside the limits): that one is left as it is.
// The host's value store is left as it was.
DownloadPlan PlanDownload(RefHost& host, dd::DDDataModel& model, const Configuration& file,
                          const Configuration& device);

}  // namespace refhost
