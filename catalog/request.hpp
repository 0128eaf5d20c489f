// What every item procedure gets: the host's kernel and component model as the
// host handed them in, the object-creation service and the component's settings
// (only method bodies read them).
#pragma once

#include <string_view>

#include "host/host_objects.hpp"
#include "host/settings.hpp"

namespace dd::catalog {

struct Request {
  const Ptr<IDDKernel>& kernel;
  const Ptr<IDDHostComponentModel>& model;
  IHostObjects& objects;
  ComponentSettings settings;

  IDDKernel& Kernel() const { return Need(kernel, "IDDDataModel", "the Kernel argument"); }
  IDDHostComponentModel& Model() const { return Need(model, "IDDDataModel", "the ComponentModel argument"); }
};

}  // namespace dd::catalog
