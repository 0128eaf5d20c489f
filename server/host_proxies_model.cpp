// Objects of types the component never calls, and the COM object behind a proxy.
#include "server/host_proxy_macros.hpp"

namespace dd::com {
namespace {

class UnknownProxy final : public HostObject, public ComObject {
 public:
  explicit UnknownProxy(ComPtr<IUnknown> p) : p_(std::move(p)) {}
  IUnknown* Unknown() const override { return p_.get(); }

 private:
  ComPtr<IUnknown> p_;
};

}  // namespace

Ptr<HostObject> WrapUnknown(ComPtr<IUnknown> p) {
  if (!p) return nullptr;
  return std::make_shared<UnknownProxy>(std::move(p));
}

ComPtr<IUnknown> UnknownOf(const Ptr<HostObject>& object) {
  if (!object) return nullptr;
  const auto* held = dynamic_cast<const ComObject*>(object.get());
  if (!held) throw Error(hresult::kInvalidArg, "COM binding", "an object that did not come from the host");
  return ComPtr<IUnknown>::Share(held->Unknown());
}

}  // namespace dd::com
