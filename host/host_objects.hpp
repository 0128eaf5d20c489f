// The object-creation service: every host object the component creates comes from
// here. On Windows it is CoCreateInstance with the class identifiers below; the
// reference host creates its own objects.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/arrays.hpp"
#include "host/commands.hpp"
#include "host/item_kind.hpp"
#include "host/menus.hpp"
#include "host/methods.hpp"
#include "host/model.hpp"
#include "host/relations.hpp"
#include "host/variables.hpp"

namespace dd {

enum class HostClass {
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) Name,
#include "host/host_classes.def"
};

struct HostClassInfo {
  HostClass cls;
  std::string_view interfaceName;
  // Class identifier of the host library, where the description names one; the
  // others are the host library's own choice.
  std::string_view classId;
};

inline constexpr auto kHostClasses = std::to_array<HostClassInfo>({
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) {HostClass::Name, #Interface, ClassId},
#include "host/host_classes.def"
});

constexpr const HostClassInfo& InfoOf(HostClass cls) { return kHostClasses[static_cast<std::size_t>(cls)]; }

class IHostObjects {
 public:
  virtual ~IHostObjects() = default;
  virtual Ptr<HostObject> Create(HostClass cls) = 0;
};

// The host class that creating an interface I means.
template <class I>
struct ClassOf;
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) \
  template <>                                              \
  struct ClassOf<Interface> {                              \
    static constexpr HostClass value = HostClass::Name;    \
  };
#include "host/host_classes.def"

// Creates a new host object and asks it for interface I. A host that cannot
// create it, or hands back an object without I, fails the operation.
template <class I>
Ptr<I> New(IHostObjects& objects) {
  constexpr auto& info = InfoOf(ClassOf<I>::value);
  auto object = objects.Create(ClassOf<I>::value);
  if (!object) {
    throw Error(hresult::kPointer, "CreateObject",
                std::string("the host created no ") + std::string(info.interfaceName) + " object");
  }
  return Query<I>(object, "CreateObject",
                  [&] { return std::string("the new ") + std::string(info.interfaceName) + " object"; });
}

// A new item reference, already defined.
Ptr<IDDItemRef> NewRef(IHostObjects& objects, std::string_view name, ItemKind kind);

}  // namespace dd
