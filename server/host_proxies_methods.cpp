// The proxy members that hold state across calls: the locals a body hands over
// and the storage the host reaches them through; the prompt identifiers.
#include <algorithm>

#include "server/host_proxy_macros.hpp"

namespace dd::com {

// An empty list travels as the integer 0 rather than an empty array; otherwise as a zero-based
// VT_I4 vector holding a copy of the identifiers.
IdsArg::IdsArg(VariableIds ids) : ids_(ids) {
  if (ids.empty()) {
    V_VT(holder_.get()) = VT_I4;
    V_I4(holder_.get()) = 0;
    return;
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(ids.size()));
  if (!array) throw std::bad_alloc();
  V_VT(holder_.get()) = VT_ARRAY | VT_I4;
  V_ARRAY(holder_.get()) = array;
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  std::copy(ids.begin(), ids.end(), static_cast<std::int32_t*>(data));
  SafeArrayUnaccessData(array);
}

// Copies back whatever the host left in the array, only after a successful call and only while the
// variant still holds an I4 array, at most ids_.size() values: three identifiers and host bounds
// 0..4 give n = 3.
IdsArg::~IdsArg() {
  if (!Succeeded()) return;
  const VARIANT& v = holder_.value();
  if (V_VT(&v) != (VT_ARRAY | VT_I4) || !V_ARRAY(&v)) return;
  SAFEARRAY* array = V_ARRAY(&v);
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  const auto n = std::min<std::size_t>(ids_.size(), static_cast<std::size_t>(upper - lower + 1));
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return;
  std::copy_n(static_cast<const std::int32_t*>(data), n, ids_.begin());
  SafeArrayUnaccessData(array);
}

// Takes over the array and destroys it. Each element that is not an object, or lacks IDDItemRef,
// becomes a null entry, so positions still match the host's.
std::vector<Ptr<dd::IDDItemRef>> TakeRefs(SAFEARRAY* array) {
  std::vector<Ptr<dd::IDDItemRef>> refs;
  if (!array) return refs;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    VariantHolder item;
    // The element is copied into item, which owns and clears that copy.
    SafeArrayGetElement(array, &i, item.get());
    const VARIANT& v = item.value();
    IUnknown* unknown = V_VT(&v) == VT_UNKNOWN ? V_UNKNOWN(&v) : V_VT(&v) == VT_DISPATCH ? V_DISPATCH(&v) : nullptr;
    refs.push_back(Wrap(ComPtr<IUnknown>::Share(unknown).As<::IDDItemRef>()));
  }
  SafeArrayDestroy(array);
  return refs;
}

void IKeyedCollectionProxy::AddLongRef(std::string_view key, std::int32_t& local) {
  // The host receives a pointer into long storage holding the local, not the local itself; Call
  // then keeps the two in step around each call.
  Call(&::IKeyedCollection::AddLongRef, "AddLongRef", Arg(key), locals_.Add(std::span(&local, 1)));
}

void IKeyedCollectionProxy::AddLongArrayRef(std::string_view key, std::span<std::int32_t> local) {
  // The element count goes before the storage so the host knows how many longs it may reach.
  Call(&::IKeyedCollection::AddLongArrayRef, "AddLongArrayRef", Arg(key), static_cast<long>(local.size()),
       locals_.Add(local));
}

void IDDBuiltinsProxy::putref_Locals(const Ptr<dd::IKeyedCollection>& locals) {
  Call(&::IDDBuiltins::putref_Locals, "Locals", Arg(locals));
  // Held to the next hand-over or the end of the body: the host keeps
  // references into its storage until then.
  auto* proxy = dynamic_cast<IKeyedCollectionProxy*>(locals.get());
  // From here every call on this builtins proxy loads the locals into the host's storage before it
  // runs and stores them back after; locals that are not a keyed-collection proxy get no such
  // copying.
  Around(proxy ? &proxy->Locals() : nullptr);
  locals_ = locals;
}

// Called from Wrap, so a builtins object lacking the extension interface is refused before any
// proxy is made for it.
void Admit(const ComPtr<::IDDBuiltins>& p) {
  if (!p.As<::IDDBuiltinsExtension>()) {
    throw Error(hresult::kNoInterface, "GetBuiltins", "the builtins object does not offer IDDBuiltinsExtension");
  }
}

}  // namespace dd::com
