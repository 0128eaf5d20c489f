// Declares one proxy class and its Wrap function, and the common shapes of proxy
// members (used by the host_proxies_*.cpp files only).
#pragma once

#include "server/host_proxies.hpp"

#define DD_PROXY_BEGIN(I)                                           \
  class I##Proxy final : public dd::I, public dd::com::Proxy<::I> { \
   public:                                                          \
    using Com = ::I;                                                \
    explicit I##Proxy(ComPtr<::I> p) : Proxy(std::move(p), #I) {}

#define DD_PROXY_END(I)                              \
  }                                                  \
  ;                                                  \
  Ptr<dd::I> Wrap(ComPtr<::I> p) {                   \
    if (!p) return nullptr;                          \
    return std::make_shared<I##Proxy>(std::move(p)); \
  }

// Each forwards to the COM member of the same name.
#define DD_PROXY_PUT_TEXT(M) \
  void put_##M(std::string_view v) override { Call(&Com::put_##M, #M, Arg(v)); }
#define DD_PROXY_PUT_LONG(M) \
  void put_##M(std::int32_t v) override { Call(&Com::put_##M, #M, Arg(v)); }
#define DD_PROXY_PUT_SHORT(M) \
  void put_##M(std::int16_t v) override { Call(&Com::put_##M, #M, Arg(v)); }
#define DD_PROXY_PUT_BOOL(M) \
  void put_##M(bool v) override { Call(&Com::put_##M, #M, ArgBool(v)); }
#define DD_PROXY_PUT_VARIANT(M) \
  void put_##M(const Variant& v) override { Call(&Com::put_##M, #M, ArgVariant(v)); }
#define DD_PROXY_PUT_INDEXED_BOOL(M) \
  void put_##M(std::int32_t i, bool v) override { Call(&Com::put_##M, #M, Arg(i), ArgBool(v)); }
#define DD_PROXY_PUT_INDEXED_VARIANT(M) \
  void put_##M(std::int32_t i, const Variant& v) override { Call(&Com::put_##M, #M, Arg(i), ArgVariant(v)); }
#define DD_PROXY_PUTREF(M, I) \
  void putref_##M(const Ptr<dd::I>& v) override { Call(&Com::putref_##M, #M, Arg(v)); }
#define DD_PROXY_GET_OBJ(M, I) \
  Ptr<dd::I> get_##M() override { return Get(&Com::get_##M, #M); }
#define DD_PROXY_GET_VALUE(M, T) \
  T get_##M() override { return Get(&Com::get_##M, #M); }
#define DD_PROXY_GET_BOOL(M) \
  bool get_##M() override { return Answer(&Com::get_##M, #M); }
#define DD_PROXY_ADD1(I) \
  void Add(const Ptr<dd::I>& v) override { Call(&Com::Add, "Add", Arg(v)); }
#define DD_PROXY_REF_AND_ITEM()    \
  DD_PROXY_PUTREF(Ref, IDDItemRef) \
  DD_PROXY_GET_OBJ(AsItem, IDDItem)
// The host's list insertion: the two positions go by reference.
#define DD_PROXY_ADD3(I)                                                            \
  void Add(const Ptr<dd::I>& v, std::int32_t before, std::int32_t after) override { \
    long b = before;                                                                \
    long a = after;                                                                 \
    Call(&Com::Add, "Add", Arg(v), &b, &a);                                         \
  }
