// One face kind per interface of host/host_members.def.
#pragma once

#include "refhost/com/node_object.hpp"

namespace refhost::com {

#define DD_HOST_INTERFACE(I, Uuid) FaceKind I##Kind();
#include "host/host_members.def"

}  // namespace refhost::com
