// The proxy classes, one per interface of host/host_members.def, generated from
// its rows (used by the host_proxies_*.cpp files only). Members whose proxy
// holds state across calls are declared here and written in
// host_proxies_methods.cpp.
#pragma once

#include <tuple>
#include <type_traits>

#include "server/host_proxies.hpp"

namespace dd::com {

// Variable identifiers for a prompt: the integer 0 when there are none, else a
// copy of the array.
class IdsArg : CopiesBack {
 public:
  explicit IdsArg(VariableIds ids);
  ~IdsArg();
  IdsArg(const IdsArg&) = delete;
  IdsArg& operator=(const IdsArg&) = delete;
  operator VARIANT*() { return holder_.get(); }

 private:
  VariableIds ids_;
  VariantHolder holder_;
};

class LongRefArg : CopiesBack {
 public:
  explicit LongRefArg(std::int32_t& local) : local_(local), value_(local) {}
  ~LongRefArg() {
    if (Succeeded()) local_ = value_;
  }
  LongRefArg(const LongRefArg&) = delete;
  LongRefArg& operator=(const LongRefArg&) = delete;
  operator long*() { return &value_; }

 private:
  std::int32_t& local_;
  long value_;
};

// By reference on the host's side, by value on the component's: whatever the
// host leaves is dropped (and freed).
struct LongInOutArg {
  long value;
  operator long*() { return &value; }
};
class TextInOutArg {
 public:
  explicit TextInOutArg(std::string_view v) : value_(NewBstr(v)) {}
  ~TextInOutArg() { SysFreeString(value_); }
  TextInOutArg(const TextInOutArg&) = delete;
  TextInOutArg& operator=(const TextInOutArg&) = delete;
  operator BSTR*() { return &value_; }

 private:
  BSTR value_;
};
class UnknownInOutArg {
 public:
  explicit UnknownInOutArg(const Ptr<HostObject>& v) : value_(UnknownOf(v).detach()) {}
  ~UnknownInOutArg() {
    if (value_) value_->Release();
  }
  UnknownInOutArg(const UnknownInOutArg&) = delete;
  UnknownInOutArg& operator=(const UnknownInOutArg&) = delete;
  operator IUnknown**() { return &value_; }

 private:
  IUnknown* value_;
};

// The abort methods as the host hands them out: an array of objects.
std::vector<Ptr<dd::IDDItemRef>> TakeRefs(SAFEARRAY* array);

// What a proxy of C holds besides the COM object; the interfaces below hold more.
template <class C>
class ProxyOf : public Proxy<C> {
 public:
  using Proxy<C>::Proxy;
};

// The collection lends the host storage of the type it declares for the locals.
template <>
class ProxyOf<::IKeyedCollection> : public Proxy<::IKeyedCollection> {
 public:
  using Proxy::Proxy;
  LongLocals& Locals() { return locals_; }

 protected:
  LongLocals locals_;
};

// The builtins object also offers the extension interface (the bodies only hold
// it), and keeps the locals collection handed over until the next one.
template <>
class ProxyOf<::IDDBuiltins> : public Proxy<::IDDBuiltins>, public dd::IDDBuiltinsExtension {
 public:
  using Proxy::Proxy;

 protected:
  Ptr<dd::IKeyedCollection> locals_;
};

// What a COM member hands out through its last argument.
template <class M>
struct LastRaw;
template <class C, class... P>
struct LastRaw<HRESULT (STDMETHODCALLTYPE C::*)(P...)> {
  using type = std::remove_pointer_t<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>>;
};

// The builtins object must offer the extension interface.
template <class C>
void Admit(const ComPtr<C>&) {}
void Admit(const ComPtr<::IDDBuiltins>& p);

}  // namespace dd::com

// The port's argument as COM takes it.
#define DD_PROXY_ARG_Text(x) Arg(x)
#define DD_PROXY_ARG_Long(x) Arg(x)
#define DD_PROXY_ARG_Short(x) Arg(x)
#define DD_PROXY_ARG_Bool(x) ArgBool(x)
#define DD_PROXY_ARG_Float(x) x
#define DD_PROXY_ARG_Variant(x) ArgVariant(x)
#define DD_PROXY_ARG_Obj(X) Arg
#define DD_PROXY_ARG_Ids(x) IdsArg(x)
#define DD_PROXY_ARG_LongRef(x) LongRefArg(x)
#define DD_PROXY_ARG_LongInOut(x) \
  LongInOutArg { x }
#define DD_PROXY_ARG_TextInOut(x) TextInOutArg(x)
#define DD_PROXY_ARG_UnknownInOut(x) UnknownInOutArg(x)
// COM's result as it hands it out, and as the port gives it.
#define DD_PROXY_RAW_Text BSTR
#define DD_PROXY_RAW_Long long
#define DD_PROXY_RAW_Short short
#define DD_PROXY_RAW_Byte unsigned char
#define DD_PROXY_RAW_Bool VARIANT_BOOL
#define DD_PROXY_RAW_Variant VARIANT
#define DD_PROXY_RAW_Obj(X) ::X*
#define DD_PROXY_RAW_RefArray SAFEARRAY*
#define DD_PROXY_TAKE_Text(raw) Take(raw)
#define DD_PROXY_TAKE_Long(raw) Take(raw)
#define DD_PROXY_TAKE_Short(raw) Take(raw)
#define DD_PROXY_TAKE_Byte(raw) Take(raw)
#define DD_PROXY_TAKE_Bool(raw) (raw != VARIANT_FALSE)
#define DD_PROXY_TAKE_Variant(raw) Take(raw)
#define DD_PROXY_TAKE_Obj(X) Take
#define DD_PROXY_TAKE_RefArray(raw) TakeRefs(raw)

// The body of a member: Name is the COM member's name in messages.
#define DD_PROXY_CALL_Void(m, Name, ...) Call(m, Name, __VA_ARGS__);
#define DD_PROXY_CALL0_Void(m, Name) Call(m, Name);
#define DD_PROXY_CALL_RESULT(R, m, Name, ...)                \
  auto raw = Result<DD_PROXY_RAW_##R>(m, Name, __VA_ARGS__); \
  return DD_PROXY_TAKE_##R(raw);
#define DD_PROXY_CALL0_RESULT(R, m, Name)       \
  auto raw = Result<DD_PROXY_RAW_##R>(m, Name); \
  return DD_PROXY_TAKE_##R(raw);
#define DD_PROXY_CALL_Text(...) DD_PROXY_CALL_RESULT(Text, __VA_ARGS__)
#define DD_PROXY_CALL_Long(...) DD_PROXY_CALL_RESULT(Long, __VA_ARGS__)
#define DD_PROXY_CALL_Short(...) DD_PROXY_CALL_RESULT(Short, __VA_ARGS__)
#define DD_PROXY_CALL_Bool(...) DD_PROXY_CALL_RESULT(Bool, __VA_ARGS__)
#define DD_PROXY_CALL_Obj(X) DD_PROXY_CALL_RESULT_OBJ
#define DD_PROXY_CALL_RESULT_OBJ(m, Name, ...) \
  return Take(Result<typename LastRaw<decltype(m)>::type>(m, Name, __VA_ARGS__));

#define DD_HOST_INTERFACE(I, Uuid)                           \
  namespace dd::com {                                        \
  class I##Proxy final : public dd::I, public ProxyOf<::I> { \
   public:                                                   \
    using Com = ::I;                                         \
    explicit I##Proxy(ComPtr<::I> p) : ProxyOf(std::move(p), #I) {}
#define DD_HOST_INTERFACE_END(I) \
  }                              \
  ;                              \
  }
#define DD_HOST_PUT(I, M, T) \
  DD_PORT_PUT(M, T, override) { Call(&Com::put_##M, #M, DD_PROXY_ARG_##T(v)); }
#define DD_HOST_PUT_INDEXED(I, M, T) \
  DD_PORT_PUT_INDEXED(M, T, override) { Call(&Com::put_##M, #M, Arg(i), DD_PROXY_ARG_##T(v)); }
#define DD_HOST_PUTREF(I, M, X) \
  DD_PORT_PUTREF(M, X, override) { Call(&Com::putref_##M, #M, Arg(v)); }
#define DD_HOST_GET(I, M, T) \
  DD_PORT_GET(M, T, override) { DD_PROXY_CALL0_RESULT(T, &Com::get_##M, #M) }
#define DD_HOST_GET_INDEXED(I, M, T) \
  DD_PORT_GET_INDEXED(M, T, override) { DD_PROXY_CALL_RESULT(T, &Com::get_##M, #M, Arg(i)) }
#define DD_HOST_METHOD0(I, R, M) \
  DD_PORT_METHOD0(R, M, override) { DD_PROXY_CALL0_##R(&Com::M, #M) }
#define DD_HOST_METHOD1(I, R, M, T1, N1) \
  DD_PORT_METHOD1(R, M, T1, override) { DD_PROXY_CALL_##R(&Com::M, #M, DD_PROXY_ARG_##T1(a)) }
#define DD_HOST_METHOD2(I, R, M, T1, N1, T2, N2) \
  DD_PORT_METHOD2(R, M, T1, T2, override) { DD_PROXY_CALL_##R(&Com::M, #M, DD_PROXY_ARG_##T1(a), DD_PROXY_ARG_##T2(b)) }
#define DD_HOST_METHOD3(I, R, M, T1, N1, T2, N2, T3, N3)                                             \
  DD_PORT_METHOD3(R, M, T1, T2, T3, override) {                                                      \
    DD_PROXY_CALL_##R(&Com::M, #M, DD_PROXY_ARG_##T1(a), DD_PROXY_ARG_##T2(b), DD_PROXY_ARG_##T3(c)) \
  }
#define DD_HOST_PUTREF_BY_HAND(I, M, X) DD_PORT_PUTREF(M, X, override);
#define DD_HOST_METHOD2_BY_HAND(I, R, M, T1, N1, T2, N2) DD_PORT_METHOD2(R, M, T1, T2, override);
#include "host/host_members.def"
