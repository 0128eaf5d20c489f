// The host interfaces as the component calls them: one abstract class per
// interface of host/host_members.def, one pure virtual member per row.
//
// Members are named after the host's members; get_/put_/putref_ mark property
// access (read, write a value, set an object) as the COM binding calls them.
#pragma once

#include "host/member_types.hpp"

namespace dd {

#define DD_HOST_INTERFACE(I, Uuid)      \
  class I : public virtual HostObject { \
   public:
#define DD_HOST_INTERFACE_END(I) \
  }                              \
  ;
#define DD_HOST_PUT(I, M, T) DD_PORT_PUT(M, T, = 0);
#define DD_HOST_PUT_INDEXED(I, M, T) DD_PORT_PUT_INDEXED(M, T, = 0);
#define DD_HOST_PUTREF(I, M, X) DD_PORT_PUTREF(M, X, = 0);
#define DD_HOST_GET(I, M, T) DD_PORT_GET(M, T, = 0);
#define DD_HOST_GET_INDEXED(I, M, T) DD_PORT_GET_INDEXED(M, T, = 0);
#define DD_HOST_METHOD0(I, R, M) DD_PORT_METHOD0(R, M, = 0);
#define DD_HOST_METHOD1(I, R, M, T1, N1) DD_PORT_METHOD1(R, M, T1, = 0);
#define DD_HOST_METHOD2(I, R, M, T1, N1, T2, N2) DD_PORT_METHOD2(R, M, T1, T2, = 0);
#define DD_HOST_METHOD3(I, R, M, T1, N1, T2, N2, T3, N3) DD_PORT_METHOD3(R, M, T1, T2, T3, = 0);
#include "host/host_members.def"

}  // namespace dd
