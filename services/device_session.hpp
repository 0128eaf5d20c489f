// One host session with one device, shared by every face (the command line and
// the page): the host and the component, the device's one owner (every use of
// the host runs as a job on its thread), and what a host does with a device:
// connect, read with the variables that hold the units, know what a write makes
// stale. Nothing here draws or prints.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hart/link.hpp"
#include "services/jobs.hpp"
#include "services/reader.hpp"

namespace dd {
class DDDataModel;
}

namespace refhost {

class RefHost;

class DeviceSession {
 public:
  // The host must have run InitAll; host and model must outlive the session.
  DeviceSession(RefHost& host, dd::DDDataModel& model, Jobs::Options jobs = {});
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  RefHost& Host() { return host_; }
  dd::DDDataModel& Model() { return model_; }
  // The owner: every call below belongs inside one of its jobs.
  Jobs& Owner() { return jobs_; }

  // The host's link becomes `link`, and every readable variable the host holds
  // no value of yet is read through it (values set beforehand stay), whether
  // the device is in this process or behind a wire.
  ReadOutcome Connect(std::shared_ptr<hart::Link> link, const ReadStep& step = {});
  // Reads the variables (every readable one when none is named) together with
  // the variables that hold their units, in the fewest exchanges.
  ReadOutcome Read(const std::vector<std::string>& names, const ReadStep& step = {});

  // The variable holding a variable's unit (the unit relations), asked once.
  const std::map<std::string, std::string>& UnitHolders();
  std::optional<std::string> UnitHolder(const std::string& name);
  // What a written variable makes the host read again: itself, what the refresh
  // relations name for it, and the unit holders of those.
  std::vector<std::string> StaleAfterWrite(const std::string& name);

 private:
  void LearnRelations();

  RefHost& host_;
  dd::DDDataModel& model_;
  bool relationsKnown_ = false;
  std::map<std::string, std::string> unitHolders_;
  std::map<std::string, std::vector<std::string>> refreshes_;  // watched variable -> what to read again
  // Declared last: its thread stops before anything it may use goes.
  Jobs jobs_;
};

}  // namespace refhost
