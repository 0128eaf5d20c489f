// The initialisation operations: every item registered by name and kind.
#pragma once

#include "host/host_objects.hpp"
#include "host/init_operations.hpp"

namespace dd::catalog {

struct Lists {
  const Ptr<IDDHostComponentModel>& model;
  const Ptr<IDDRefList>& commandList;
  const Ptr<IDDRefList>& relationList;
};

#define DD_DECLARE(Operation) void Operation(IHostObjects& objects, const Lists& lists);
DD_INIT_OPERATIONS(DD_DECLARE)
#undef DD_DECLARE

}  // namespace dd::catalog
