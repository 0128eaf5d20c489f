// A component loaded through COM into the reference host: DDDataModel made with
// CoCreateInstance from the registered DLL, the reference host's objects handed
// to it as COM objects, every item registered. While methods run, the host asks
// the same data model for command descriptions, through COM too.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "com/com_ptr.hpp"
#include "kopa_hart_types.h"
#include "methods/host.hpp"
#include "refhost/com/class_objects.hpp"
#include "refhost/com/node_object.hpp"
#include "refhost/render_json.hpp"
#include "sim/simulated_device.hpp"

namespace ddtest {

using dd::com::ComPtr;

// A failed call as the host sees it: the code and the error info.
struct ComFailure {
  HRESULT code;
  std::string source;
  std::string message;
};
// S_OK gives nothing; a failure of a call of the callee's interface iid gives its
// code with the error info, as a host that follows the rules takes it.
std::optional<ComFailure> FailureOf(HRESULT hr, IUnknown* callee, REFIID iid);
template <class C>
std::optional<ComFailure> FailureOf(HRESULT hr, const ComPtr<C>& callee) {
  return FailureOf(hr, callee.get(), __uuidof(C));
}

template <class C, class Port>
ComPtr<C> AsCom(const dd::Ptr<Port>& object) {
  ComPtr<C> result;
  refhost::com::Out(object, result.put());
  return result;
}

struct ComSession {
  explicit ComSession(refhost::com::HostClassObjects& classes, bool init = true);
  ~ComSession();

  // Runs the eight initialisation operations through COM.
  HRESULT InitAll();

  // What ddhost does before a request, through COM (see RefHost::ConnectOrder).
  void Connect();

  // What `ddhost describe NAME --json` prints, with every call made through COM.
  refhost::Json Describe(const std::string& name);

  // What ddhost run does before a method: attach the device, connect, read the device.
  void AttachDevice(std::shared_ptr<sim::SimulatedDevice> device);

  // ExecuteMethodBody through COM, with the method's registered object as Obj;
  // the locals the body handed over are revoked once it has returned.
  HRESULT Execute(const std::string& method);

  // Throws dd::Error for a failed call of the data model, as the host reads it.
  void Check(HRESULT hr, std::string_view member) const;

  refhost::com::HostClassObjects& classes;
  refhost::RefHost host;
  ComPtr<::IDDDataModel> model;
  ComPtr<::IDDKernel> kernel;
  ComPtr<::IDDHostComponentModel> componentModel;
  ComPtr<::IDDRefList> commandList;
  ComPtr<::IDDRefList> relationList;
};

}  // namespace ddtest
