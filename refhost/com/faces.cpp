#include "refhost/com/faces.hpp"

namespace refhost::com {

const std::vector<FaceKind>& FaceKinds() {
#define DD_KIND(I) I##Kind(),
  static const std::vector<FaceKind> kinds = {DD_FACE_KINDS(DD_KIND)};
#undef DD_KIND
  return kinds;
}

}  // namespace refhost::com
