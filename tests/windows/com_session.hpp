// A component loaded through COM into the reference host: DDDataModel made with
// CoCreateInstance from the registered DLL, the reference host's objects handed
// to it as COM objects, every item registered. While methods run, the host asks
// the same data model for command descriptions, through COM too.
#pragma once

#include <memory>
#include <string>

#include "kopa_hart_types.h"
#include "refhost/com/class_objects.hpp"
#include "refhost/com/node_object.hpp"
#include "refhost/host.hpp"
#include "refhost/render_json.hpp"
#include "refhost/simulated_device.hpp"
#include "server/com_ptr.hpp"

namespace ddtest {

using dd::com::ComPtr;

// A failed call as the host sees it: the code and the error info.
struct ComFailure {
  HRESULT code;
  std::string source;
  std::string message;
};
// S_OK gives nothing; a failure gives its code with the thread's error info.
std::optional<ComFailure> FailureOf(HRESULT hr);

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
  void AttachDevice(std::shared_ptr<refhost::SimulatedDevice> device);

  // ExecuteMethodBody through COM, with the method's registered object as Obj.
  HRESULT Execute(const std::string& method);

  refhost::com::HostClassObjects& classes;
  refhost::RefHost host;
  ComPtr<::IDDDataModel> model;
  ComPtr<::IDDKernel> kernel;
  ComPtr<::IDDHostComponentModel> componentModel;
  ComPtr<::IDDRefList> commandList;
  ComPtr<::IDDRefList> relationList;
};

}  // namespace ddtest
