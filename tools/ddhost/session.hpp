// One loaded component: the reference host with every item registered and the
// item arrays and collections filled.
#pragma once

#include "catalog/registration/item_names.hpp"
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

  // What a host does on connect, with the values it holds: every variable's
  // attributes once, so that enumerations copying a code table's texts find the
  // table filled.
  void Connect() {
    for (auto name : dd::catalog::kVariableNames) {
      auto variable = std::dynamic_pointer_cast<dd::IDDVariable>(host.FindItem(name));
      model.ComputeVarAttrs(host.Kernel(), host.Model(), std::string(name), variable);
    }
  }
};

}  // namespace ddhost
