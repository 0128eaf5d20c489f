// One face kind per host interface (defined in the faces_*.cpp files).
#pragma once

#include "refhost/com/node_object.hpp"
#include "server/host_interfaces.hpp"

namespace refhost::com {

// The builtins' second interface has a face too; the component only holds it.
#define DD_FACE_KINDS(X) DD_HOST_INTERFACES(X) X(IDDBuiltinsExtension)
#define DD_DECLARE_KIND(I) FaceKind I##Kind();
DD_FACE_KINDS(DD_DECLARE_KIND)
#undef DD_DECLARE_KIND

}  // namespace refhost::com
