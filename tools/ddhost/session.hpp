// One loaded component: the reference host with every item registered.
#pragma once

#include "refhost/host.hpp"
#include "shell/dd_data_model.hpp"

namespace ddhost {

struct Session {
  refhost::RefHost host;
  dd::DDDataModel model{host};

  Session() { host.InitAll(model); }

  // What a host does on connect, with the values it holds (see RefHost::ConnectOrder).
  void Connect() { host.Connect(model); }
};

}  // namespace ddhost
