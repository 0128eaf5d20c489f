// DDDataModel's COM face: every operation converts its arguments, runs the core
// facade, and turns whatever fails into an HRESULT with error info.
#include <new>

#include "com/dispatch.hpp"
#include "com/query.hpp"
#include "server/classes.hpp"
#include "server/host_proxies.hpp"
#include "server/module.hpp"
#include "server/registry_settings.hpp"
#include "shell/dd_data_model.hpp"

namespace dd::com {
namespace {

// In-arguments stay the caller's, so the pointer is shared rather than adopted, unlike Take, which
// adopts what COM hands out.
template <class C>
auto In(C* p) {
  return Wrap(ComPtr<C>::Share(p));
}

// Stores the object the operation left in obj back into the caller's by-reference
// argument; the caller's own pointer stays when it is the same object.
template <class C, class Port>
void StoreBack(const Ptr<Port>& obj, C** byRef) {
  auto back = ToCom(obj);
  // Two pointers are one object when querying each for IUnknown yields the same pointer, the COM
  // identity rule; comparing raw interface pointers could see one object as two.
  const auto identity = [](IUnknown* p) { return ComPtr<IUnknown>::Share(p).template As<IUnknown>().get(); };
  if (identity(back.get()) == identity(*byRef)) return;
  // A different object replaces the caller's: its old reference is released and the new reference
  // is handed over, as a by-reference COM argument requires.
  if (*byRef) (*byRef)->Release();
  *byRef = back.detach();
}

// Every failure of an operation carries error info, missing arguments included.
HRESULT Missing(const char* source) { return Fail(E_POINTER, source, "a required argument is missing"); }

// The COM methods are generated by including facade_operations.def with the DD_FACADE_* macros
// below, each forwarding to model_ inside Boundary, so a thrown dd::Error becomes an HRESULT with
// error info.
class DataModel final : public Dual<::IDDDataModel>, public ErrorInfoOf<::IDDDataModel>, public Counted<DataModel> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // ISupportErrorInfo belongs to the ErrorInfoOf base, so it is answered through that base;
    // every other accepted IID, the empty default interface included, goes to the IDDDataModel
    // face.
    if (iid == IID_ISupportErrorInfo) return QueryFor<ISupportErrorInfo>(this, iid, out, {IID_ISupportErrorInfo});
    return QueryFor<::IDDDataModel>(this, iid, out,
                                    {IID_IUnknown, IID_IDispatch, __uuidof(::IDDDataModel), kIID_DDDataModelDefault});
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

// Initialising operations take three host objects in and give nothing back, so Boundary alone
// wraps the call.
#define DD_FACADE_INIT(Op)                                                                                      \
  HRESULT STDMETHODCALLTYPE Op(::IDDHostComponentModel* model, ::IDDRefList* commands, ::IDDRefList* relations) \
      override {                                                                                                \
    return Boundary("DDDataModel." #Op, [&] { model_.Op(In(model), In(commands), In(relations)); });            \
  }
// Shared by computing and validity operations, which differ only in the type of result; it is
// undefined once the operation list has been expanded.
#define DD_COMPUTE_AS(Op, Object, R)                                                            \
  HRESULT STDMETHODCALLTYPE Op(::IDDKernel* kernel, ::IDDHostComponentModel* model, BSTR* name, \
                               ComOf<Object>::type** obj, R* result) override {                 \
    return Compute(&dd::DDDataModel::Op, "DDDataModel." #Op, kernel, model, name, obj, result); \
  }
#define DD_FACADE_COMPUTE(Op, Kind, Object, ...) DD_COMPUTE_AS(Op, Object, ComOf<Object>::type*)
// A validity operation's bool answer reaches the caller as VARIANT_BOOL through the bool overload
// of Out.
#define DD_FACADE_VALIDITY(Op, Kind, Object, ...) DD_COMPUTE_AS(Op, Object, VARIANT_BOOL)
// Executing operations fail first with any registry error kept at construction, then pass the
// abort flag both ways: it goes in as a bool, the model may change it, and it is written back only
// after StoreBack succeeds.
#define DD_FACADE_EXECUTE(Op, Kind, Object, ...)                                                \
  HRESULT STDMETHODCALLTYPE Op(::IDDKernel* kernel, ::IDDHostComponentModel* model, BSTR* name, \
                               ComOf<Object>::type** obj, VARIANT_BOOL* inAbort) override {     \
    if (!name || !obj || !inAbort) return Missing("DDDataModel." #Op);                          \
    return Boundary("DDDataModel." #Op, [&] {                                                   \
      if (registry_.error) throw *registry_.error;                                              \
      auto object = In(*obj);                                                                   \
      bool abort = *inAbort != VARIANT_FALSE;                                                   \
      model_.Op(In(kernel), In(model), Utf8(*name), object, abort);                             \
      StoreBack(object, obj);                                                                   \
      *inAbort = abort ? VARIANT_TRUE : VARIANT_FALSE;                                          \
    });                                                                                         \
  }
// The result is cleared before the call, so a failure leaves the caller a null pointer.
#define DD_FACADE_COMPILER(Op, Object)                                                   \
  HRESULT STDMETHODCALLTYPE Op(ComOf<Object>::type** result) override {                  \
    if (!result) return Missing("DDDataModel." #Op);                                     \
    *result = nullptr;                                                                   \
    return Boundary("DDDataModel." #Op, [&] { *result = ToCom(model_.Op()).detach(); }); \
  }
#include "shell/facade_operations.def"
#undef DD_COMPUTE_AS

 private:
  // The answer as the caller's out argument: a new reference, or a Boolean.
  template <class Port>
  static auto Out(const Ptr<Port>& answer) {
    // Detaching hands the caller the new reference, which it must release.
    return ToCom(answer).detach();
  }
  static VARIANT_BOOL Out(bool answer) { return ArgBool(answer); }

  // One computing operation: Obj goes both ways, the answer to result (Nothing or
  // False when the operation fails).
  template <class C, class Port, class Answer, class R>
  HRESULT Compute(Answer (dd::DDDataModel::*op)(const dd::DDDataModel::Kernel&, const dd::DDDataModel::Model&,
                                                const std::string&, Ptr<Port>&),
                  const char* source, ::IDDKernel* kernel, ::IDDHostComponentModel* model, BSTR* name, C** obj,
                  R* result) {
    // Only name, obj and result are required; kernel and model are passed on as given.
    if (!name || !obj || !result) return Missing(source);
    *result = R{};
    // StoreBack runs before the answer is stored, so if it throws, result keeps the cleared value.
    return Boundary(source, [&] {
      Ptr<Port> object = In(*obj);
      // The name arrives as a BSTR and is converted with Utf8; object may be replaced by the
      // operation.
      const auto answer = (model_.*op)(In(kernel), In(model), Utf8(*name), object);
      StoreBack(object, obj);
      *result = Out(answer);
    });
  }

  ComHostObjects objects_;
  // Members initialise in declaration order, so objects_ and registry_ exist before model_ is
  // built from them. A bad registry setting does not fail creation: it stays in registry_.error
  // and is thrown by each executing operation.
  RegistrySettings registry_ = ReadRegistrySettings();
  dd::DDDataModel model_{objects_, registry_.settings};
};

}  // namespace

// An iid the object does not answer returns the QueryInterface failure and gives the caller no
// object.
HRESULT CreateDDDataModel(REFIID iid, void** out) { return CreateAndQuery<DataModel>(iid, out); }

}  // namespace dd::com
