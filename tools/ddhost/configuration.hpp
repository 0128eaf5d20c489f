// ddhost upload, diff and download: a device's configuration as a file.
#pragma once

#include <string>
#include <vector>

#include "tools/ddhost/session.hpp"
#include "tools/ddhost/wire.hpp"

namespace ddhost {

// ddhost upload --out FILE.json
int UploadConfiguration(Session& session, const std::string& out, const DeviceRequest& request);
// ddhost diff FILE.json [OTHER.json]: 0 nothing differs, 1 something does.
int DiffConfiguration(Session& session, const std::vector<std::string>& files, const DeviceRequest& request);
// ddhost download FILE.json [--dry-run]
int DownloadConfiguration(Session& session, const std::string& file, bool dryRun, const DeviceRequest& request);

}  // namespace ddhost
