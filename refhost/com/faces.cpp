// The face kinds, one per interface of host/host_members.def.
#include "refhost/com/faces.hpp"

#include "refhost/com/face_macros.hpp"

namespace refhost::com {

// Defines I##Kind() for each .def entry: a FaceKind whose maker allocates an I##Face over the
// owning NodeObject and its host object.
#define DD_HOST_INTERFACE(I, Uuid)                                                                               \
  FaceKind I##Kind() {                                                                                           \
    return KindOf<I##Face>([](NodeObject& o, dd::HostObject& obj) -> FaceBase* { return new I##Face(o, obj); }); \
  }
#include "host/host_members.def"

const std::vector<FaceKind>& FaceKinds() {
#define DD_HOST_INTERFACE(I, Uuid) I##Kind(),
  // Built once, on first call, in .def order; QueryInterface scans it in that order, so an
  // IDispatch query gets the first listed interface the object offers.
  static const std::vector<FaceKind> kinds = {
#include "host/host_members.def"
  };
  return kinds;
}

}  // namespace refhost::com
