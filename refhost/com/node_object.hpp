// The reference host through COM: each reference-host object gets one COM
// identity, which hands out one face per host interface the object offers. A face
// forwards every COM member to the port member of the same name and returns
// failures as HRESULTs with error info.
#pragma once

#include <windows.h>
// (first: the other platform headers need it)
#include <oleauto.h>

#include <atomic>
#include <memory>
#include <vector>

#include "com/com_ptr.hpp"
#include "com/dispatch.hpp"
#include "com/errors.hpp"
#include "host/host_objects.hpp"
#include "kopa_hart_types.h"

namespace refhost::com {

using dd::Ptr;
using dd::com::ComPtr;

// {3E0C59A4-6D1B-4F7E-9A52-1C8B7D4E2F90}: asks a COM object for the reference-host object behind it.
inline constexpr IID kIID_HostNode = {0x3E0C59A4, 0x6D1B, 0x4F7E, {0x9A, 0x52, 0x1C, 0x8B, 0x7D, 0x4E, 0x2F, 0x90}};

class HostNode : public IUnknown {
 public:
  virtual const Ptr<dd::HostObject>& Object() const = 0;
};

class NodeObject;

class FaceBase {
 public:
  virtual ~FaceBase() = default;
  virtual IUnknown* Interface() = 0;
};

// Every failure of a face carries error info, missing arguments included.
inline HRESULT Missing() { return dd::com::Fail(E_POINTER, "ReferenceHost", "a required argument is missing"); }

// The COM identity of one reference-host object.
class NodeObject final : public HostNode, public ISupportErrorInfo {
 public:
  static ComPtr<IUnknown> Make(Ptr<dd::HostObject> object);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  // Every face the object offers sets error info on failure.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;
  const Ptr<dd::HostObject>& Object() const override { return object_; }

 private:
  explicit NodeObject(Ptr<dd::HostObject> object) : object_(std::move(object)) {}
  std::atomic<ULONG> refs_{1};
  Ptr<dd::HostObject> object_;
  std::vector<std::pair<IID, std::unique_ptr<FaceBase>>> faces_;
};

// A face: the COM interface C over the port interface Port of the owner's object.
template <class C, class Port>
class Face : public dd::com::Dual<C>, public FaceBase {
 public:
  Face(NodeObject& owner, Port& port) : owner_(owner), port_(port) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return owner_.QueryInterface(iid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
  IUnknown* Interface() override { return static_cast<C*>(this); }

 protected:
  Port& port() { return port_; }
  NodeObject& owner() { return owner_; }
  template <class Fn>
  HRESULT Do(Fn&& fn) {
    return dd::com::Boundary("ReferenceHost", std::forward<Fn>(fn));
  }

 private:
  NodeObject& owner_;
  Port& port_;
};

// A face for each host interface: the IID, whether an object offers it, and its maker.
struct FaceKind {
  const IID* iid;
  bool (*offers)(dd::HostObject& object);
  FaceBase* (*make)(NodeObject& owner, dd::HostObject& object);
};
const std::vector<FaceKind>& FaceKinds();

// A reference-host object behind a COM pointer; Nothing stays null. An object that
// is not the reference host's, or lacks the interface, is an invalid argument.
Ptr<dd::HostObject> ObjectOf(IUnknown* p);
template <class Port>
Ptr<Port> In(IUnknown* p) {
  auto object = ObjectOf(p);
  if (!object) return nullptr;
  auto result = std::dynamic_pointer_cast<Port>(object);
  if (!result) throw dd::Error(E_INVALIDARG, "ReferenceHost", "the object does not offer the interface asked for");
  return result;
}
// Revokes every locals collection a method body handed over (see faces_methods.cpp):
// for the host to call once ExecuteMethodBody has returned.
void RevokeHandedOverLocals();

// Gives a reference-host object out as COM interface C (null for Nothing).
template <class C, class Port>
void Out(const Ptr<Port>& object, C** out) {
  *out = nullptr;
  if (!object) return;
  auto identity = NodeObject::Make(object);
  dd::com::Check(identity->QueryInterface(__uuidof(C), reinterpret_cast<void**>(out)), "ReferenceHost", "Out");
}

}  // namespace refhost::com
