/*
 * Drives the component through COM the way the reference host drives it natively. The constructor
 * points the shared class objects at this session's host and creates the data model. It wraps the
 * host's kernel, component model and both reference lists as COM pointers, and can then register
 * every item. Connect and Describe expand the operation list in facade_operations.def into
 * per-kind calls through the shared Run helper, and Execute runs one method body. The destructor
 * undoes the two links that point back into the session: the command-description callback and the
 * class objects' host pointer.
 */
#include "tests/windows/com_session.hpp"

#include "com/errors.hpp"
#include "com/text.hpp"
#include "host/arrays.hpp"
#include "host/item_kind.hpp"
#include "host/variables.hpp"
#include "server/classes.hpp"
#include "shell/facade_operations.hpp"
#include "sim/attach.hpp"

namespace ddtest {

// Success returns nothing at once. A failure is passed to dd::com::Check only to build the error
// from the callee's error info, and the thrown dd::Error is unpacked into a ComFailure.
std::optional<ComFailure> FailureOf(HRESULT hr, IUnknown* callee, REFIID iid) {
  if (SUCCEEDED(hr)) return std::nullopt;
  try {
    dd::com::Check(hr, callee, iid, "", "");
  } catch (const dd::Error& e) {
    return ComFailure{hr, e.Source(), e.Message()};
  }
  // Reached only if Check does not throw for this failed code.
  return std::nullopt;
}

ComSession::ComSession(refhost::com::HostClassObjects& classes, bool init) : classes(classes) {
  // Comes before any COM call, so objects the class objects make while the model is created and
  // initialised are tied to this host.
  classes.Use(&host);
  dd::com::Check(CoCreateInstance(dd::com::kCLSID_DDDataModel, nullptr, CLSCTX_INPROC_SERVER, __uuidof(::IDDDataModel),
                                  reinterpret_cast<void**>(model.put())),
                 "CoCreateInstance", "DDDataModel");
  kernel = AsCom<::IDDKernel>(host.Kernel());
  componentModel = AsCom<::IDDHostComponentModel>(host.Model());
  commandList = AsCom<::IDDRefList>(host.CommandList());
  relationList = AsCom<::IDDRefList>(host.RelationList());
  // Passing false leaves every item unregistered, so a test can call an initialisation operation
  // itself as the first one.
  if (init) Check(InitAll(), "Init");
}

ComSession::~ComSession() {
  // Objects the component still holds may outlive the session with the state.
  host.HostState().describeCommand = nullptr;
  // The class objects are shared by successive sessions, so they must stop pointing at this host
  // before it is destroyed.
  classes.Use(nullptr);
}

namespace {

// One computing operation through COM, with Name and Obj by reference as a host passes them.
template <class C, class R, class Port>
HRESULT Run(ComSession& s,
            HRESULT (STDMETHODCALLTYPE ::IDDDataModel::*op)(::IDDKernel*, ::IDDHostComponentModel*, BSTR*, C**, R*),
            const std::string& name, const dd::Ptr<Port>& item, std::optional<bool>* valid) {
  // Obj is passed in and out by reference. The reference in obj is handed over through raw, and
  // whatever raw holds afterwards is released here, whether the callee kept, replaced or cleared
  // it.
  auto obj = AsCom<C>(item);
  BSTR n = dd::com::NewBstr(name);
  // Value-initialised, so a callee that leaves it untouched yields VARIANT_FALSE or a null
  // pointer.
  R result{};
  C* raw = obj.detach();
  const HRESULT hr = (s.model.get()->*op)(s.kernel.get(), s.componentModel.get(), &n, &raw, &result);
  SysFreeString(n);
  if (raw) raw->Release();
  // A validity operation answers with a VARIANT_BOOL, copied into *valid only on success and only
  // when asked for. An attribute operation answers with an object reference, which is released
  // unused.
  if constexpr (std::is_same_v<R, VARIANT_BOOL>) {
    if (SUCCEEDED(hr) && valid) *valid = result != VARIANT_FALSE;
  } else {
    if (result) result->Release();
  }
  return hr;
}

}  // namespace

HRESULT ComSession::InitAll() {
  // As RefHost::InitAll does: the data model that registered the items describes their commands.
  host.HostState().describeCommand = [this](const std::string& name, dd::Ptr<dd::IDDHartCommand>& obj) {
    Check(Run(*this, &::IDDDataModel::ComputeCmdAttrs, name, obj, nullptr), "ComputeCmdAttrs");
  };
  auto* m = componentModel.get();
  auto* c = commandList.get();
  auto* r = relationList.get();
// Each DD_FACADE_INIT entry becomes a member pointer, so the loop runs the initialisation
// operations in the file's order. It stops at the first failed HRESULT, and registrations made
// before that point stay in place.
#define DD_FACADE_INIT(Name) &::IDDDataModel::Name,
  for (auto op : {
#include "shell/facade_operations.def"
       }) {
    if (const HRESULT hr = (model.get()->*op)(m, c, r); FAILED(hr)) return hr;
  }
  return S_OK;
}

void ComSession::Connect() {
  for (const auto& item : host.ConnectOrder()) {
    const auto name = item->RefNode()->Name();
    const auto kind = static_cast<dd::ItemKind>(item->RefNode()->Kind());
    HRESULT hr = S_OK;
    // The attributes alone, as RefHost::Fill asks for them.
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, ...) \
  DD_FACADE_IF_DESCRIBES(Body,                           \
                         if (kind == dd::ItemKind::Kind) hr = Run(*this, &::IDDDataModel::Name, name, item, nullptr);)
#include "shell/facade_operations.def"
    // Throws on the first failing item, with its name as the member, so the items after it stay
    // unconnected.
    Check(hr, "connecting " + name);
  }
}

refhost::Json ComSession::Describe(const std::string& name) {
  using refhost::Json;
  const auto item = host.FindItem(name);
  if (!item) throw dd::Error(E_INVALIDARG, "Describe", "no item named '" + name + "' is registered");
  const auto kind = static_cast<dd::ItemKind>(item->RefNode()->Kind());
  // Remembers how many diagnostics already exist, so the rendering shows only those this
  // description adds.
  const auto firstMessage = host.Diagnostics().size();
  std::optional<bool> valid;
  HRESULT hr = S_OK;
  // What ddhost describe runs for an item of the kind, attributes before validity.
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, ...)                             \
  DD_FACADE_IF_DESCRIBES(Body, if (SUCCEEDED(hr) && kind == dd::ItemKind::Kind) hr = \
                                   Run(*this, &::IDDDataModel::Name, name, item, nullptr);)
#define DD_FACADE_VALIDITY(Name, Kind, Object, Body, ...)                            \
  DD_FACADE_IF_DESCRIBES(Body, if (SUCCEEDED(hr) && kind == dd::ItemKind::Kind) hr = \
                                   Run(*this, &::IDDDataModel::Name, name, item, &valid);)
#include "shell/facade_operations.def"
  // A failure becomes a JSON error object instead of a throw, so the description still renders
  // with what the host recorded.
  Json error = nullptr;
  if (const auto failure = FailureOf(hr, model))
    error = refhost::RenderError(failure->code, failure->source, failure->message);
  const Json out = refhost::RenderDescription(name, *item, valid, host.Diagnostics(), firstMessage, error);
  return out;
}

void ComSession::AttachDevice(std::shared_ptr<sim::SimulatedDevice> device) {
  sim::Attach(host, device);
  // Connect runs after the device is attached and before its values are seeded into the host.
  Connect();
  sim::SeedStore(host, *device);
}

HRESULT ComSession::Execute(const std::string& method) {
  // The lookup is restricted to the Method kind code, so an item of another kind with this name is
  // not found.
  const auto item = host.Items().Find(method, dd::Code(dd::ItemKind::Method));
  if (!item) throw dd::Error(E_INVALIDARG, "Execute", "no method named '" + method + "' is registered");
  auto obj = AsCom<::IUnknown>(item);
  IUnknown* raw = obj.detach();
  BSTR name = dd::com::NewBstr(method);
  VARIANT_BOOL inAbort = VARIANT_FALSE;
  const HRESULT hr = model->ExecuteMethodBody(kernel.get(), componentModel.get(), &name, &raw, &inAbort);
  // Runs right after the body returns, whatever hr is, and before the name and object are
  // released.
  refhost::com::RevokeHandedOverLocals();
  SysFreeString(name);
  if (raw) raw->Release();
  // The HRESULT is returned, not checked, so a caller can test a method that fails.
  return hr;
}

void ComSession::Check(HRESULT hr, std::string_view member) const {
  dd::com::Check(hr, model.get(), __uuidof(::IDDDataModel), "DDDataModel", member);
}

}  // namespace ddtest
