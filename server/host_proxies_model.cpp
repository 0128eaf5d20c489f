// Proxies of item references, items, lists, diagnostics, the component model and
// the kernel; the conversions every proxy shares.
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

IUnknown* VariantObjectToCom(const Ptr<HostObject>& object) { return UnknownOf(object).detach(); }
Ptr<HostObject> VariantObjectFromCom(IUnknown* object) { return WrapUnknown(ComPtr<IUnknown>::Share(object)); }

VariantArg::VariantArg(const Variant& v) { ToVariant(v, *holder.get(), VariantObjectToCom); }

Variant Take(VARIANT& v) {
  VariantHolder owned;
  *owned.get() = v;
  return FromVariant(owned.value(), VariantObjectFromCom);
}

DD_PROXY_BEGIN(IDDItemRef)
void Define(std::string_view name, std::int32_t kind) override {
  // Both by reference: whatever the host leaves in them is freed here.
  BSTR n = NewBstr(name);
  long k = kind;
  const HRESULT hr = com()->Define(&n, &k);
  SysFreeString(n);
  Check(hr, "Define");
}
DD_PROXY_GET_VALUE(Name, std::string)
DD_PROXY_GET_VALUE(Kind, std::int32_t)
DD_PROXY_END(IDDItemRef)

DD_PROXY_BEGIN(IDDItem)
DD_PROXY_GET_OBJ(Ref, IDDItemRef)
DD_PROXY_GET_OBJ(AsVariable, IDDVariable)
DD_PROXY_GET_OBJ(AsMethod, IDDMethod)
DD_PROXY_GET_OBJ(AsItemArray, IDDItemArray)
DD_PROXY_GET_OBJ(AsCollection, IDDHartCollection)
DD_PROXY_END(IDDItem)

DD_PROXY_BEGIN(IDDItemList)
DD_PROXY_ADD1(IDDItem)
Ptr<dd::IDDItem> Item(const Ptr<dd::IDDItemRef>& ref) override {
  return Take(Result<::IDDItem*>(&::IDDItemList::Item, "Item", Arg(ref)));
}
DD_PROXY_END(IDDItemList)

DD_PROXY_BEGIN(IDDRefList)
DD_PROXY_ADD3(IDDItemRef)
DD_PROXY_END(IDDRefList)

DD_PROXY_BEGIN(IDDDiagnostics)
void ReportError(std::string_view message) override {
  Call(&::IDDDiagnostics::ReportError, "ReportError", Arg(message));
}
DD_PROXY_END(IDDDiagnostics)

DD_PROXY_BEGIN(IDDHostComponentModel)
DD_PROXY_GET_OBJ(Items, IDDItemList)
DD_PROXY_GET_OBJ(Diagnostics, IDDDiagnostics)
Ptr<dd::IDDBuiltins> GetBuiltins(const Ptr<HostObject>& obj, std::string_view methodName) override {
  IUnknown* o = UnknownOf(obj).detach();
  Bstr name(methodName);
  BSTR n = name.detach();
  ::IDDBuiltins* raw = nullptr;
  const HRESULT hr = com()->GetBuiltins(&o, &n, &raw);
  if (o) o->Release();
  SysFreeString(n);
  Check(hr, "GetBuiltins");
  return Take(raw);
}
DD_PROXY_END(IDDHostComponentModel)

DD_PROXY_BEGIN(IDDKernel)
Ptr<dd::IDDVariable> GetVariable(const Ptr<dd::IDDItemRef>& ref) override {
  return Look(&::IDDKernel::GetVariable, "GetVariable", ref);
}
Ptr<dd::IDDItemArray> GetItemArray(const Ptr<dd::IDDItemRef>& ref) override {
  return Look(&::IDDKernel::GetItemArray, "GetItemArray", ref);
}
Ptr<dd::IDDHartCollection> GetCollection(const Ptr<dd::IDDItemRef>& ref) override {
  return Look(&::IDDKernel::GetCollection, "GetCollection", ref);
}
Ptr<dd::IDDMethod> GetMethod(const Ptr<dd::IDDItemRef>& ref) override {
  return Look(&::IDDKernel::GetMethod, "GetMethod", ref);
}
Ptr<dd::IDDItem> GetArrayElement(const Ptr<dd::IDDItemArray>& array, const Variant& index) override {
  return Take(Result<::IDDItem*>(&::IDDKernel::GetArrayElement, "GetArrayElement", Arg(array), ArgVariant(index)));
}
Ptr<dd::IDDItem> GetCollectionMember(const Ptr<dd::IDDHartCollection>& collection, const Variant& memberName) override {
  return Take(Result<::IDDItem*>(&::IDDKernel::GetCollectionMember, "GetCollectionMember", Arg(collection),
                                 ArgVariant(memberName)));
}

private:
template <class R>
auto Look(HRESULT (STDMETHODCALLTYPE ::IDDKernel::*m)(::IDDItemRef*, R**), std::string_view member,
          const Ptr<dd::IDDItemRef>& ref) -> decltype(Take(static_cast<R*>(nullptr))) {
  return Take(Result<R*>(m, member, Arg(ref)));
}
DD_PROXY_END(IDDKernel)

}  // namespace dd::com
