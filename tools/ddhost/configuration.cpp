/*
 * Carries out the upload, diff and download subcommands for configuration files. Each reads and
 * checks files against the connected component first, turning every ConfigurationError into a
 * UsageError prefixed with the file's path, so a bad file is reported as one line. Upload writes
 * the device's values to a file; diff compares a file with the device or with a second file;
 * download plans writes from a file, refuses all of them if any value is refused, and otherwise
 * writes them through the same session's write path.
 */
#include "tools/ddhost/configuration.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "services/configuration.hpp"
#include "tools/ddhost/commands.hpp"

namespace ddhost {
namespace {

refhost::Configuration ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{"cannot read '" + path + "'"};
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return refhost::ParseConfiguration(text.str());
  } catch (const refhost::ConfigurationError& e) {
    throw UsageError{path + ": " + e.what()};
  }
}

// The file's names and raw values are what the component knows.
void CheckFile(Session& session, const std::string& path, const refhost::Configuration& file) {
  try {
    refhost::CheckAgainstComponent(session.host, session.model, file);
  } catch (const refhost::ConfigurationError& e) {
    throw UsageError{path + ": " + e.what()};
  }
}

void CheckDeviceType(const std::string& path, const refhost::Configuration& file,
                     const refhost::DeviceIdentity& device) {
  try {
    refhost::CheckSameDeviceType(file, device);
  } catch (const refhost::ConfigurationError& e) {
    throw UsageError{path + ": " + e.what()};
  }
}

// Gives "Temperature offset (manu_temperature_offset)" for a label that differs from the name, or
// the name alone when they match.
std::string Named(const std::string& label, const std::string& name) {
  return label == name ? name : label + " (" + name + ")";
}

}  // namespace

int UploadConfiguration(Session& session, const std::string& out, const DeviceRequest& request) {
  if (out.empty()) throw UsageError{"upload takes --out FILE.json"};
  session.Connect();
  AttachDevice(session, request);
  const auto configuration = refhost::Upload(session.host, session.model, refhost::UtcNow());

  // A new file appears whole or not at all.
  const auto partial = out + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) throw UsageError{"--out: cannot write '" + out + "'"};
    file << refhost::ToJson(configuration).dump(2) << "\n";
    file.close();
    if (!file) {
      std::remove(partial.c_str());
      throw UsageError{"--out: cannot write '" + out + "'"};
    }
  }
  if (std::rename(partial.c_str(), out.c_str()) != 0) {
    std::remove(partial.c_str());
    throw UsageError{"--out: cannot write '" + out + "'"};
  }
  // Only values with a raw reading count as read; each other value gets a line with its reason, so
  // "12 of 14" comes with two such lines.
  std::size_t read = 0;
  for (const auto& value : configuration.values) {
    if (value.raw) {
      ++read;
    } else {
      std::cout << "not read: " << Named(value.label, value.name) << ": " << value.notRead << "\n";
    }
  }
  std::cout << read << " of " << configuration.values.size() << " variables read from the device (manufacturer "
            << configuration.device.manufacturerId << ", device type " << configuration.device.deviceType
            << ", device id " << configuration.device.deviceId << "); written to " << out << "\n";
  return 0;
}

int DiffConfiguration(Session& session, const std::vector<std::string>& files, const DeviceRequest& request) {
  if (files.empty() || files.size() > 2) throw UsageError{"diff takes FILE.json, or FILE.json OTHER.json"};
  // Comparing two files needs no device, so device options are rejected rather than ignored.
  if (files.size() == 2 && (!request.connect.empty() || !request.deviceOptions.empty())) {
    throw UsageError{"diff of two files talks to no device: it takes no --connect or --device"};
  }
  const auto left = ReadFile(files[0]);
  std::optional<refhost::Configuration> right;
  if (files.size() == 2) right = ReadFile(files[1]);
  session.Connect();
  CheckFile(session, files[0], left);
  std::string rightName = "the device";
  // With two files, the second must match the first file's device type; with one, the file must
  // match the device just uploaded.
  if (right) {
    CheckFile(session, files[1], *right);
    CheckDeviceType(files[1], *right, left.device);
    rightName = files[1];
  } else {
    AttachDevice(session, request);
    right = refhost::Upload(session.host, session.model, refhost::UtcNow());
    CheckDeviceType(files[0], left, right->device);
  }
  auto shownLeft = left;
  refhost::ShowWithComponent(session.host, session.model, shownLeft);
  // The right side is shown with the component only when it came from a file; an upload is
  // compared as returned.
  if (files.size() == 2) refhost::ShowWithComponent(session.host, session.model, *right);
  const auto differences = refhost::Diff(shownLeft, *right);
  for (const auto& difference : differences) {
    std::cout << Named(difference.label, difference.name) << ": " << difference.left << " | " << difference.right
              << "\n";
  }
  std::cout << differences.size() << (differences.size() == 1 ? " difference" : " differences")
            << " (left: " << files[0] << ", right: " << rightName << ")\n";
  // Like diff, the exit status is 1 whenever anything differs.
  return differences.empty() ? 0 : 1;
}

int DownloadConfiguration(Session& session, const std::string& path, bool dryRun, const DeviceRequest& request) {
  const auto file = ReadFile(path);
  session.Connect();
  CheckFile(session, path, file);
  const auto device = AttachDevice(session, request);
  const auto current = refhost::Upload(session.host, session.model, refhost::UtcNow());
  CheckDeviceType(path, file, current.device);
  // Every check above throws before any write, so a mismatched or invalid file leaves the device
  // unchanged.
  const auto plan = refhost::PlanDownload(session.host, session.model, file, current);
  // A single refusal becomes the error line itself; several are each listed on stderr and summed
  // up in the thrown message, and in both cases nothing is written.
  if (plan.refused.size() == 1) {
    const auto& refusal = plan.refused.front();
    throw UsageError{path + ": " + Named(refusal.label, refusal.name) + ": " + refusal.reason + "; nothing written"};
  }
  if (!plan.refused.empty()) {
    for (const auto& refusal : plan.refused) {
      std::cerr << "ddhost: " << path << ": " << Named(refusal.label, refusal.name) << ": " << refusal.reason << "\n";
    }
    throw UsageError{path + ": " + std::to_string(plan.refused.size()) + " values are refused; nothing written"};
  }
  for (const auto& kept : plan.outside) {
    std::cout << "left as the device holds it: " << Named(kept.label, kept.name) << ": " << kept.reason << "\n";
  }
  for (const auto& skipped : plan.skipped) {
    std::cout << "skipped " << Named(skipped.label, skipped.name) << ": " << skipped.reason << "\n";
  }
  // A dry run returns before ReadOnConnect, so it makes no exchanges beyond the upload already
  // done.
  if (dryRun) {
    for (const auto& write : plan.writes) {
      std::cout << "would write " << Named(write.label, write.name) << ": " << write.from << " -> " << write.to << "\n";
    }
    std::cout << plan.writes.size() << " to write, " << plan.skipped.size() << " skipped, " << plan.unchanged
              << " unchanged (dry run: nothing written)\n";
    return 0;
  }
  bool written = true;
  if (!plan.writes.empty()) {
    // What the write commands carry beside the value comes from the device.
    ReadOnConnect(session, request);
    std::vector<PendingWrite> writes;
    for (const auto& write : plan.writes) {
      std::cout << Named(write.label, write.name) << ": " << write.from << " -> " << write.to << "\n";
      writes.push_back({write.name, write.value, write.methods});
    }
    written = CarryOutWrites(session, writes, "");
  }
  // The count is of planned writes even when some were not taken; the parenthesis and the exit
  // status of 1 mark that case.
  std::cout << plan.writes.size() << " written" << (written ? "" : " (not all taken: see above)") << ", "
            << plan.skipped.size() << " skipped, " << plan.unchanged << " unchanged\n";
  if (device) PrintDevice(*device);
  return written ? 0 : 1;
}

}  // namespace ddhost
