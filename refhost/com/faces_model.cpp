// Objects in Variants across COM: the reference-host object behind each.
#include "refhost/com/face_macros.hpp"

namespace refhost::com {

IUnknown* VariantObjectToCom(const Ptr<dd::HostObject>& object) {
  return object ? NodeObject::Make(object).detach() : nullptr;
}
Ptr<dd::HostObject> VariantObjectFromCom(IUnknown* object) { return ObjectOf(object); }

}  // namespace refhost::com
