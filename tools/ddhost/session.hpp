// One loaded component: the reference host with every item registered.
#pragma once

#include "methods/host.hpp"
#include "services/device_session.hpp"
#include "shell/dd_data_model.hpp"

namespace ddhost {

struct Session {
  refhost::RefHost host;
  dd::ComponentSettings settings;
  dd::DDDataModel model{host, settings};
  // The device's one owner: what touches the device runs as its jobs.
  refhost::DeviceSession core{host, model};

  explicit Session(dd::ComponentSettings componentSettings) : settings(componentSettings) { host.InitAll(model); }

  // What a host does on connect, with the values it holds (see RefHost::ConnectOrder).
  void Connect() { host.Connect(model); }
};

}  // namespace ddhost
