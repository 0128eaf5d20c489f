// The argument and result types of host/host_members.def as the port takes and
// gives them: DD_PORT_IN_<Type> for an argument, DD_PORT_OUT_<Type> for a result.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/fwd.hpp"
#include "host/variant.hpp"

namespace dd {

// The variable identifiers a prompt refers to with "%0": either the integer 0
// (no identifiers: an empty span) or the body's var_id array, by reference.
using VariableIds = std::span<std::int32_t>;

// Base of an argument that crosses to the host by reference and back: what the
// callee left in it is copied back only when the call succeeded.
class CopiesBack {
 protected:
  bool Succeeded() const { return std::uncaught_exceptions() == pending_; }

 private:
  int pending_ = std::uncaught_exceptions();
};

}  // namespace dd

#define DD_PORT_IN_Text std::string_view
#define DD_PORT_IN_Long std::int32_t
#define DD_PORT_IN_Short std::int16_t
#define DD_PORT_IN_Bool bool
#define DD_PORT_IN_Float float
#define DD_PORT_IN_Variant const ::dd::Variant&
#define DD_PORT_IN_Obj(X) const ::dd::Ptr<::dd::X>&
#define DD_PORT_IN_Ids ::dd::VariableIds
// By reference on the host's side only: what the host leaves there is dropped.
#define DD_PORT_IN_LongInOut std::int32_t
#define DD_PORT_IN_TextInOut std::string_view
#define DD_PORT_IN_UnknownInOut const ::dd::Ptr<::dd::HostObject>&
// A local the host reads and writes during the call.
#define DD_PORT_IN_LongRef std::int32_t&
#define DD_PORT_IN_LongSpan std::span<std::int32_t>

#define DD_PORT_OUT_Void void
#define DD_PORT_OUT_Text std::string
#define DD_PORT_OUT_Long std::int32_t
#define DD_PORT_OUT_Short std::int16_t
#define DD_PORT_OUT_Byte std::uint8_t
#define DD_PORT_OUT_Bool bool
#define DD_PORT_OUT_Variant ::dd::Variant
#define DD_PORT_OUT_Obj(X) ::dd::Ptr<::dd::X>
#define DD_PORT_OUT_RefArray std::vector<::dd::Ptr<::dd::IDDItemRef>>

// A port member's declaration ended by Tail (= 0, override, or override and a
// body); arguments are named v (a value), i (an index), a, b, c.
#define DD_PORT_PUT(M, T, Tail) virtual void put_##M([[maybe_unused]] DD_PORT_IN_##T v) Tail
#define DD_PORT_PUT_INDEXED(M, T, Tail) \
  virtual void put_##M([[maybe_unused]] std::int32_t i, [[maybe_unused]] DD_PORT_IN_##T v) Tail
#define DD_PORT_PUTREF(M, X, Tail) virtual void putref_##M([[maybe_unused]] DD_PORT_IN_Obj(X) v) Tail
#define DD_PORT_GET(M, T, Tail) virtual DD_PORT_OUT_##T get_##M() Tail
#define DD_PORT_GET_INDEXED(M, T, Tail) virtual DD_PORT_OUT_##T get_##M([[maybe_unused]] std::int32_t i) Tail
#define DD_PORT_METHOD0(R, M, Tail) virtual DD_PORT_OUT_##R M() Tail
#define DD_PORT_METHOD1(R, M, T1, Tail) virtual DD_PORT_OUT_##R M([[maybe_unused]] DD_PORT_IN_##T1 a) Tail
#define DD_PORT_METHOD2(R, M, T1, T2, Tail) \
  virtual DD_PORT_OUT_##R M([[maybe_unused]] DD_PORT_IN_##T1 a, [[maybe_unused]] DD_PORT_IN_##T2 b) Tail
#define DD_PORT_METHOD3(R, M, T1, T2, T3, Tail)                                                     \
  virtual DD_PORT_OUT_##R M([[maybe_unused]] DD_PORT_IN_##T1 a, [[maybe_unused]] DD_PORT_IN_##T2 b, \
                            [[maybe_unused]] DD_PORT_IN_##T3 c) Tail
