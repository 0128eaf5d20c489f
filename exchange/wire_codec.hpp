// The data field of a HART frame as the component's description lays it out:
// each field of a transaction is encoded by the type the component gives its
// variable (kind and size), constants by their value, and neighbours that
// share a byte through masks are merged into it. No per-command layout is
// written here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/command_exchange.hpp"
#include "exchange/wire_type.hpp"
#include "host/variant.hpp"

namespace refhost {

struct WireField {
  std::string variable;  // "" for a constant
  dd::Variant constant;  // the value of a constant field
  WireType type;
  std::uint32_t mask = 0;  // 0: the whole field; else the variable's bits in a byte it shares
  bool isIndex = false;
  std::size_t offset = 0;  // where its bytes start in the data field
  std::string where;       // "command 1 reply field 3 (pv)", for errors
};

struct WireLayout {
  std::vector<WireField> fields;
  std::size_t size = 0;  // bytes of the data field
};

// The type of a variable as the component describes it: read from the
// registered variable's TypeInfo when the host has asked for it, else asked now.
WireType WireTypeOf(const std::shared_ptr<ExchangeState>& state, const std::string& variable, std::string_view caller);

// The layout of a transaction's request, or of its reply after the two status
// bytes. A field that refers to no variable, or a variable of a type that has
// no wire form, is an error naming the field.
WireLayout LayoutOf(const std::shared_ptr<ExchangeState>& state, const CommandDescription& command,
                    const CommandDescription::Transaction& transaction, bool reply, std::string_view caller);

using NamedValues = std::vector<std::pair<std::string, dd::Variant>>;

// Writes the values into out (layout.size bytes). A value that does not fit
// its field (out of range, too long, wrong kind, missing) is an error naming
// the field: nothing is half-written for the caller to send.
void EncodeFields(const WireLayout& layout, const NamedValues& values, std::span<std::uint8_t> out,
                  std::string_view caller);
// Reads each variable's value from the data; a shorter data field than the
// layout is an error naming the command (in `what`), and nothing is returned.
NamedValues DecodeFields(const WireLayout& layout, std::span<const std::uint8_t> data, std::string_view what,
                         std::string_view caller);
// The same into the caller's storage, one value per variable field in layout
// order: numbers need no allocation.
void DecodeFields(const WireLayout& layout, std::span<const std::uint8_t> data, std::span<dd::Variant> out,
                  std::string_view what, std::string_view caller);

// One field on its own (tests, the fuzz target).
void EncodeValue(const WireType& type, const dd::Variant& value, std::span<std::uint8_t> out, std::string_view where,
                 std::string_view caller);
dd::Variant DecodeValue(const WireType& type, std::span<const std::uint8_t> in);

}  // namespace refhost
