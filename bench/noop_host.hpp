// A host that does nothing: every write is accepted and dropped, every read is
// answered with an object made before measuring. What a request costs against
// it is the component's own work plus the calls themselves.
//
// It learns what a host knows (the registered items, the arrays' elements and
// the collections' members) from a connected reference host, so that look-ups
// take the same paths and report the same diagnostics as there. Nothing it does
// after construction allocates: a counting allocator sees the component alone.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "host/host_objects.hpp"

namespace refhost {
class RefHost;
}

namespace ddbench {

using dd::Ptr;

class NoopHost final : public dd::IHostObjects {
 public:
  // `connected` has run the eight initialisation operations and filled its
  // arrays and collections.
  explicit NoopHost(const refhost::RefHost& connected);
  ~NoopHost() override;

  // Hands out ready-made objects of the class in turn, a few of each.
  Ptr<dd::HostObject> Create(dd::HostClass cls) override;

  const Ptr<dd::IDDHostComponentModel>& Model() const;
  const Ptr<dd::IDDKernel>& Kernel() const;
  const Ptr<dd::IDDRefList>& CommandList() const;
  const Ptr<dd::IDDRefList>& RelationList() const;

  // The registered object of an item; Nothing for a name the host does not know.
  Ptr<dd::IDDItem> Registered(std::string_view name, dd::ItemKind kind) const;

  // Messages reported to the diagnostics sink since construction.
  std::size_t Diagnostics() const;

 private:
  struct Objects;
  std::unique_ptr<Objects> objects_;
};

// A no-op host that knows what a reference host knows once connected.
std::unique_ptr<NoopHost> ConnectedNoopHost();

}  // namespace ddbench
