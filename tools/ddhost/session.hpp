// One loaded component: the reference host with every item registered and the
// item arrays and collections filled.
#pragma once

#include "refhost/host.hpp"
#include "shell/dd_data_model.hpp"

namespace ddhost {

struct Session {
  refhost::RefHost host;
  dd::DDDataModel model{host};

  Session() {
    host.InitAll(model);
    host.FillArraysAndCollections(model);
  }
};

}  // namespace ddhost
