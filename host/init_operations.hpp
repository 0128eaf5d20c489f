// The eight initialisation operations in the order a host calls them. Every
// layer that names them (catalog, facade, COM class, hosts) expands this list.
#pragma once

#define DD_INIT_OPERATIONS(X) \
  X(InitVariables)            \
  X(InitCommands) X(InitMenus) X(InitEditDisplays) X(InitMethods) X(InitRelations) X(InitArrays) X(InitCollections)
