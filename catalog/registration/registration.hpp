// The initialisation operations: every item registered by name and kind.
#pragma once

#include "host/host_objects.hpp"

namespace dd::catalog {

struct Lists {
  const Ptr<IDDHostComponentModel>& model;
  const Ptr<IDDRefList>& commandList;
  const Ptr<IDDRefList>& relationList;
};

void InitVariables(IHostObjects& objects, const Lists& lists);
void InitCommands(IHostObjects& objects, const Lists& lists);
void InitMenus(IHostObjects& objects, const Lists& lists);
void InitEditDisplays(IHostObjects& objects, const Lists& lists);
void InitMethods(IHostObjects& objects, const Lists& lists);
void InitRelations(IHostObjects& objects, const Lists& lists);
void InitArrays(IHostObjects& objects, const Lists& lists);
void InitCollections(IHostObjects& objects, const Lists& lists);

}  // namespace dd::catalog
