// Proxies of methods, the builtins of a method run, the method-local character
// array and the keyed collection.
#include <algorithm>

#include "server/host_proxy_macros.hpp"

namespace dd::com {
namespace {

// Variable identifiers for a prompt: the integer 0 when there are none, else a
// copy of the array, copied back after the call (the host may change it).
class Ids {
 public:
  explicit Ids(VariableIds ids) : ids_(ids) {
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
  VARIANT* get() { return holder_.get(); }
  void CopyBack() {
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

 private:
  VariableIds ids_;
  VariantHolder holder_;
};

}  // namespace

DD_PROXY_BEGIN(IDDMethod)
DD_PROXY_GET_OBJ(ClassFlags, IDDMethodClassFlags)
DD_PROXY_PUT_TEXT(Label)
DD_PROXY_PUT_TEXT(Help)
DD_PROXY_GET_BOOL(Valid)
DD_PROXY_REF_AND_ITEM()
DD_PROXY_END(IDDMethod)

DD_PROXY_BEGIN(IDDMethodClassFlags)
DD_PROXY_PUT_INDEXED_BOOL(Flag)
DD_PROXY_END(IDDMethodClassFlags)

DD_PROXY_BEGIN(IDDLocalCharArray)
DD_PROXY_PUT_LONG(Size)
DD_PROXY_GET_VALUE(Text, std::string)
DD_PROXY_PUT_TEXT(Text)
std::uint8_t get_Item(std::int32_t index) override {
  return Result<unsigned char>(&::IDDLocalCharArray::get_Item, "Item", Arg(index));
}
DD_PROXY_END(IDDLocalCharArray)

DD_PROXY_BEGIN(IKeyedCollection)
void Add(std::string_view key, const Variant& value) override {
  Call(&::IKeyedCollection::Add, "Add", Arg(key), ArgVariant(value));
}
void AddLongRef(std::string_view key, std::int32_t& local) override {
  Call(&::IKeyedCollection::AddLongRef, "AddLongRef", Arg(key), locals_.Add(std::span(&local, 1)));
}
void AddLongArrayRef(std::string_view key, std::span<std::int32_t> local) override {
  Call(&::IKeyedCollection::AddLongArrayRef, "AddLongArrayRef", Arg(key), static_cast<long>(local.size()),
       locals_.Add(local));
}
DD_PROXY_GET_VALUE(Count, std::int32_t)
LongLocals& Locals() { return locals_; }

private:
LongLocals locals_;
DD_PROXY_END(IKeyedCollection)

// The builtins object also offers the extension interface; the bodies only hold it.
class IDDBuiltinsProxy final : public dd::IDDBuiltins, public dd::IDDBuiltinsExtension, public Proxy<::IDDBuiltins> {
 public:
  explicit IDDBuiltinsProxy(ComPtr<::IDDBuiltins> p) : Proxy(std::move(p), "IDDBuiltins") {}

  std::int32_t get_LastCommResult() override { return Get(&::IDDBuiltins::get_LastCommResult, "LastCommResult"); }
  bool get_Aborted() override { return Answer(&::IDDBuiltins::get_Aborted, "Aborted"); }
  std::vector<Ptr<dd::IDDItemRef>> get_AbortMethods() override {
    SAFEARRAY* array = nullptr;
    Call(&::IDDBuiltins::get_AbortMethods, "AbortMethods", &array);
    std::vector<Ptr<dd::IDDItemRef>> refs;
    if (!array) return refs;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      VariantHolder item;
      SafeArrayGetElement(array, &i, item.get());
      const VARIANT& v = item.value();
      IUnknown* unknown = V_VT(&v) == VT_UNKNOWN ? V_UNKNOWN(&v) : V_VT(&v) == VT_DISPATCH ? V_DISPATCH(&v) : nullptr;
      refs.push_back(Wrap(ComPtr<IUnknown>::Share(unknown).As<::IDDItemRef>()));
    }
    SafeArrayDestroy(array);
    return refs;
  }
#define DD_HANDLING2(M) \
  void M(std::int32_t mask, std::int32_t handling) override { Call(&::IDDBuiltins::M, #M, Arg(mask), Arg(handling)); }
#define DD_HANDLING1(M) \
  void M(std::int32_t handling) override { Call(&::IDDBuiltins::M, #M, Arg(handling)); }
  DD_HANDLING_BUILTINS(DD_HANDLING2, DD_HANDLING1)
#undef DD_HANDLING1
#undef DD_HANDLING2
  std::int32_t Acknowledge(std::string_view prompt, VariableIds ids) override {
    Ids v(ids);
    const std::int32_t result = Result<long>(&::IDDBuiltins::Acknowledge, "Acknowledge", Arg(prompt), v.get());
    v.CopyBack();
    return result;
  }
  bool AddAbortMethod(std::string_view methodName) override {
    return Answer(&::IDDBuiltins::AddAbortMethod, "AddAbortMethod", Arg(methodName));
  }
  bool AssignFloat(std::string_view variableName, float value) override {
    return Answer(&::IDDBuiltins::AssignFloat, "AssignFloat", Arg(variableName), value);
  }
  bool AssignInt(std::string_view variableName, std::int32_t value) override {
    return Answer(&::IDDBuiltins::AssignInt, "AssignInt", Arg(variableName), Arg(value));
  }
  void Delay(std::int32_t seconds, std::string_view prompt, VariableIds ids) override {
    Ids v(ids);
    Call(&::IDDBuiltins::Delay, "Delay", Arg(seconds), Arg(prompt), v.get());
    v.CopyBack();
  }
  void DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) override {
    Call(&::IDDBuiltins::DisplayResponseStatus, "DisplayResponseStatus", Arg(command), Arg(responseCode));
  }
  std::int32_t GetDevVarValue(std::string_view prompt, VariableIds ids, std::string_view variableName) override {
    Ids v(ids);
    const std::int32_t result =
        Result<long>(&::IDDBuiltins::GetDevVarValue, "GetDevVarValue", Arg(prompt), v.get(), Arg(variableName));
    v.CopyBack();
    return result;
  }
  std::int32_t GetLocalVarValue(std::string_view prompt, VariableIds ids, std::int32_t& local) override {
    Ids v(ids);
    long value = local;
    const std::int32_t result =
        Result<long>(&::IDDBuiltins::GetLocalVarValue, "GetLocalVarValue", Arg(prompt), v.get(), &value);
    v.CopyBack();
    local = value;
    return result;
  }
  bool AssignLong(std::string_view variableName, std::int32_t value) override {
    return Answer(&::IDDBuiltins::AssignLong, "AssignLong", Arg(variableName), Arg(value));
  }
  void ProcessAbort() override { Call(&::IDDBuiltins::ProcessAbort, "ProcessAbort"); }
  bool RemoveAbortMethod(std::string_view methodName) override {
    return Answer(&::IDDBuiltins::RemoveAbortMethod, "RemoveAbortMethod", Arg(methodName));
  }
  std::int32_t SelectFromList(std::string_view prompt, VariableIds ids, std::string_view options) override {
    Ids v(ids);
    const std::int32_t result =
        Result<long>(&::IDDBuiltins::SelectFromList, "SelectFromList", Arg(prompt), v.get(), Arg(options));
    v.CopyBack();
    return result;
  }
  std::int32_t Send(std::int32_t command, const Ptr<dd::IDDLocalCharArray>& status) override {
    return Result<long>(&::IDDBuiltins::Send, "Send", Arg(command), Arg(status));
  }
  std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) override {
    return Result<long>(&::IDDBuiltins::SendCommandTrans, "SendCommandTrans", Arg(command), Arg(transaction));
  }
  std::int32_t SendTrans(std::int32_t command, std::int32_t transaction,
                         const Ptr<dd::IDDLocalCharArray>& status) override {
    return Result<long>(&::IDDBuiltins::SendTrans, "SendTrans", Arg(command), Arg(transaction), Arg(status));
  }
  std::int16_t GetVarId(std::string_view variableName) override {
    return Result<short>(&::IDDBuiltins::GetVarId, "GetVarId", Arg(variableName));
  }
  std::string GetDictionaryString(std::string_view text) override {
    return Take(Result<BSTR>(&::IDDBuiltins::GetDictionaryString, "GetDictionaryString", Arg(text)));
  }
  void putref_Locals(const Ptr<dd::IKeyedCollection>& locals) override {
    Call(&::IDDBuiltins::putref_Locals, "Locals", Arg(locals));
    // Held to the next hand-over or the end of the body: the host keeps
    // references into its storage until then.
    auto* proxy = dynamic_cast<IKeyedCollectionProxy*>(locals.get());
    Around(proxy ? &proxy->Locals() : nullptr);
    locals_ = locals;
  }

 private:
  Ptr<dd::IKeyedCollection> locals_;
};

Ptr<dd::IDDBuiltins> Wrap(ComPtr<::IDDBuiltins> p) {
  if (!p) return nullptr;
  if (!p.As<::IDDBuiltinsExtension>()) {
    throw Error(hresult::kNoInterface, "GetBuiltins", "the builtins object does not offer IDDBuiltinsExtension");
  }
  return std::make_shared<IDDBuiltinsProxy>(std::move(p));
}

}  // namespace dd::com
