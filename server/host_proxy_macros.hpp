// Declares one proxy class and its Wrap function (used by the host_proxies_*.cpp files only).
#pragma once

#include "server/host_proxies.hpp"

#define DD_PROXY_BEGIN(I)                                           \
  class I##Proxy final : public dd::I, public dd::com::Proxy<::I> { \
   public:                                                          \
    explicit I##Proxy(ComPtr<::I> p) : Proxy(std::move(p), #I) {}

#define DD_PROXY_END(I)                              \
  }                                                  \
  ;                                                  \
  Ptr<dd::I> Wrap(ComPtr<::I> p) {                   \
    if (!p) return nullptr;                          \
    return std::make_shared<I##Proxy>(std::move(p)); \
  }
