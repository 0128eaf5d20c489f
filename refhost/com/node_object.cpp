/*
 * Gives one reference-host object a COM identity: Make wraps it with a count of one,
 * QueryInterface answers IUnknown, the host-node IID and ISupportErrorInfo directly and builds
 * faces on first request from FaceKinds, caching each by the IID asked for, and ObjectOf goes back
 * from a COM pointer to the host object.
 */
#include "refhost/com/node_object.hpp"

namespace refhost::com {

ComPtr<IUnknown> NodeObject::Make(Ptr<dd::HostObject> object) {
  return ComPtr<IUnknown>::Adopt(static_cast<HostNode*>(new NodeObject(std::move(object))));
}

HRESULT NodeObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == kIID_HostNode) {
    *out = static_cast<HostNode*>(this);
    AddRef();
    return S_OK;
  }
  if (iid == IID_ISupportErrorInfo) {
    *out = static_cast<ISupportErrorInfo*>(this);
    AddRef();
    return S_OK;
  }
  for (auto& [known, face] : faces_) {
    if (known == iid) {
      *out = face->Interface();
      AddRef();
      return S_OK;
    }
  }
  // A face made for IDispatch is cached under IID_IDispatch, so later IDispatch queries return
  // that same face.
  for (const auto& kind : FaceKinds()) {
    // IDispatch: the first interface the object offers.
    if ((*kind.iid != iid && iid != IID_IDispatch) || !kind.offers(*object_)) continue;
    try {
      faces_.emplace_back(iid, kind.make(*this, *object_));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    *out = faces_.back().second->Interface();
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT NodeObject::InterfaceSupportsErrorInfo(REFIID iid) {
  for (const auto& kind : FaceKinds()) {
    if (*kind.iid == iid && kind.offers(*object_)) return S_OK;
  }
  return S_FALSE;
}

ULONG NodeObject::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

Ptr<dd::HostObject> ObjectOf(IUnknown* p) {
  if (!p) return nullptr;
  ComPtr<HostNode> node;
  // A COM object that does not answer kIID_HostNode is rejected as an invalid argument; the
  // reference the query takes is held by node.
  if (FAILED(p->QueryInterface(kIID_HostNode, reinterpret_cast<void**>(node.put())))) {
    throw dd::Error(E_INVALIDARG, "ReferenceHost", "an object that is not the reference host's");
  }
  return node->Object();
}

}  // namespace refhost::com
