/*
 * Converts between the value store's variants and the big-endian bytes of a HART frame's data
 * field. WireTypeOf finds each variable's wire kind and size, asking the component when needed and
 * caching the result in the state. LayoutOf turns a transaction's request or reply items into
 * field offsets, letting neighbouring masked fields share bytes. EncodeFields and DecodeFields
 * then walk that layout, with EncodeValue and DecodeValue handling one field each. Every check
 * refuses with a dd::Error that names the field's location.
 */
#include "exchange/wire_codec.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "hart/packed_ascii.hpp"
#include "host/commands.hpp"
#include "host/item_kind.hpp"
#include "refhost/command_objects.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {
namespace {

[[noreturn]] void Refuse(std::string_view caller, std::string_view where, const std::string& why) {
  throw dd::Error(dd::hresult::kInvalidArg, std::string(caller), std::string(where) + ": " + why);
}

// A missing property, or one without a number, reads as 0; a value with a fraction is truncated.
std::int32_t LongOf(const Node& node, std::string_view property) {
  const auto* slot = node.Find(property);
  return slot ? static_cast<std::int32_t>(slot->value.Number().value_or(0)) : 0;
}

bool IsIntegral(WireKind kind) {
  switch (kind) {
    case WireKind::Signed:
    case WireKind::Unsigned:
    case WireKind::Enumerated:
    case WireKind::BitEnumerated:
    case WireKind::Index: return true;
    default: return false;
  }
}

bool Known(std::int32_t code) {
  switch (static_cast<WireKind>(code)) {
    case WireKind::Float:
    case WireKind::Double:
    case WireKind::Signed:
    case WireKind::Unsigned:
    case WireKind::Enumerated:
    case WireKind::BitEnumerated:
    case WireKind::Index:
    case WireKind::Ascii:
    case WireKind::PackedAscii:
    case WireKind::Password:
    case WireKind::Date: return true;
  }
  return false;
}

// Writes the value big-endian, filling out from its last byte. Bytes beyond out's width are
// dropped, so -1 cast to 64 bits gives FF FF in a two-byte field.
void PutBig(std::uint64_t value, std::span<std::uint8_t> out) {
  for (std::size_t i = out.size(); i-- > 0; value >>= 8) out[i] = static_cast<std::uint8_t>(value & 0xFF);
}

std::uint64_t GetBig(std::span<const std::uint8_t> in) {
  std::uint64_t value = 0;
  for (const auto byte : in) value = (value << 8) | byte;
  return value;
}

// Latin-1 from the value store's UTF-8; a character outside Latin-1 has no byte.
bool ToLatin1(std::string_view text, std::string& out) {
  // Only ASCII and the two-byte sequences led by C2 or C3 (U+0080 to U+00FF) convert. A lead byte
  // at the end of the text, or any other sequence, fails.
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[++i]);
      if ((next & 0xC0) != 0x80) return false;
      // Example: C3 A9 gives ((0xC3 & 3) << 6) | 0x29 = 0xE9.
      out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

std::string FromLatin1(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const auto byte : bytes) {
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string TrimBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// A date as the value store holds it: the three bytes (day, month, year - 1900)
// as one number, or a text "YYYY-MM-DD".
std::optional<std::uint32_t> DateBytes(const dd::Variant& value) {
  if (value.Kind() == dd::VariantKind::String) {
    const auto text = value.AsString();
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // A count of exactly 3 means nothing followed the day, since a fourth conversion would catch
    // any trailing text.
    if (std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3) return std::nullopt;
    if (year < 1900 || year > 2155 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    // Example: "2024-03-15" gives 15 << 16 | 3 << 8 | 124 = 0x0F037C. The year range 1900..2155
    // keeps year - 1900 within one byte.
    return static_cast<std::uint32_t>(day << 16 | month << 8 | (year - 1900));
  }
  const auto number = value.Number();
  // A number must be a whole value from 0 to 0xFFFFFF, already in the packed form; it is not
  // checked as a calendar date.
  if (!number || *number < 0 || *number > 0xFFFFFF || std::floor(*number) != *number) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

}  // namespace

std::size_t WireType::Bytes() const {
  switch (kind) {
    case WireKind::Float: return 4;
    case WireKind::Double: return 8;
    case WireKind::Date: return 3;
    case WireKind::PackedAscii: return hart::PackedSize(static_cast<std::size_t>(std::max(size, 0)));
    // Text, password and integral kinds take their declared size. A size of zero or less gives
    // zero bytes, which WireTypeOf refuses.
    default: return size > 0 ? static_cast<std::size_t>(size) : 0;
  }
}

WireType WireTypeOf(const std::shared_ptr<ExchangeState>& state, const std::string& variable, std::string_view caller) {
  // The first accepted answer for a variable is cached, so the item tree and the component are
  // consulted once per name.
  if (const auto it = state->wireTypes.find(variable); it != state->wireTypes.end()) return it->second;
  const auto items = state->items.lock();
  const auto item = items ? items->Find(variable, dd::Code(dd::ItemKind::Variable)) : nullptr;
  if (!item) Refuse(caller, variable, "no such variable is registered");
  auto type = item->Child("TypeInfo");
  if (!type || !type->Find("Kind")) {
    if (!state->describeVariable) Refuse(caller, variable, "the host has no component to ask for its type");
    Ptr<dd::IDDVariable> obj = std::dynamic_pointer_cast<dd::IDDVariable>(item);
    // The count taken here lets the diagnostics the component adds while describing be dropped
    // once the kind is known. A rethrown error leaves them in place.
    const auto reported = state->diagnostics.size();
    try {
      state->describeVariable(variable, obj);
    } catch (const dd::Error&) {
      // The kind and size come first; an entry that copies a code table the
      // host has not asked for yet fails later and changes neither.
      type = item->Child("TypeInfo");
      if (!type || !type->Find("Kind")) throw;
    }
    state->diagnostics.resize(reported);
    type = item->Child("TypeInfo");
  }
  if (!type || !type->Find("Kind")) Refuse(caller, variable, "the component gives it no type");
  const auto code = LongOf(*type, "Kind");
  if (!Known(code)) Refuse(caller, variable, "type code " + std::to_string(code) + " has no wire form");
  WireType out{static_cast<WireKind>(code), LongOf(*type, "Size")};
  if (out.kind == WireKind::Float || out.kind == WireKind::Double || out.kind == WireKind::Date) {
    out.size = static_cast<std::int32_t>(out.Bytes());
  }
  const bool integral = IsIntegral(out.kind);
  // Example: an Unsigned of size 5 or an Ascii of size 0 is refused, and no field may exceed 255
  // bytes.
  if ((integral && (out.size < 1 || out.size > 4)) || (!integral && out.Bytes() == 0) || out.Bytes() > 255) {
    Refuse(caller, variable, "a size of " + std::to_string(out.size) + " does not fit its type");
  }
  state->wireTypes.emplace(variable, out);
  return out;
}

WireLayout LayoutOf(const std::shared_ptr<ExchangeState>& state, const CommandDescription& command,
                    const CommandDescription::Transaction& transaction, bool reply, std::string_view caller) {
  const auto& items = reply ? transaction.reply : transaction.request;
  WireLayout layout;
  std::uint32_t sharedBits = 0;  // the bits taken in the byte that masked neighbours share
  std::size_t sharedOffset = 0;
  bool sharing = false;
  // A reply opens with the response code and the device status: the frame carries them.
  for (std::size_t i = reply ? 2 : 0; i < items.size(); ++i) {
    const auto& item = *items[i];
    WireField field;
    // The location counts items from 1 and includes the two status items on replies, so a reply's
    // first data field is field 3.
    field.where = "command " + std::to_string(command.number) + (reply ? " reply" : " request") + " field " +
                  std::to_string(i + 1);
    if (LongOf(item, "DataKind") == static_cast<std::int32_t>(dd::DataItemKind::Constant)) {
      const auto* value = item.Find("Value");
      // A constant item carries no variable and always goes out as one unsigned byte; a missing
      // Value sends 0.
      field.constant = value ? value->value : dd::Variant::Integer(0);
      field.type = {WireKind::Unsigned, 1};
    } else {
      const auto ref = std::dynamic_pointer_cast<ItemRefNode>(item.Child("Ref"));
      if (!ref) Refuse(caller, field.where, "refers to no variable");
      field.variable = ref->Name();
      field.where += " (" + field.variable + ")";
      field.type = WireTypeOf(state, field.variable, caller);
      // A Mask of 0, including a missing one, means the field has bytes of its own.
      field.mask = static_cast<std::uint32_t>(LongOf(item, "Mask"));
      const auto* index = item.Find("IsIndex");
      field.isIndex = index && index->value.AsBoolean();
    }
    if (field.mask != 0) {
      if (!IsIntegral(field.type.kind)) Refuse(caller, field.where, "a mask on a field that is no integer");
      // Example: mask 0x1F0 on a one-byte field leaves 0x1 after shifting right by 8, so it is
      // refused.
      if (field.mask >> (8 * field.type.Bytes()) != 0) Refuse(caller, field.where, "the mask is wider than the field");
      // A masked field joins the open shared run when its bits are still free there; it takes the
      // shared offset and adds nothing to the size. Example: masks 0xF0 then 0x0F both sit at
      // offset 0, and a following 0x01 overlaps, so it opens a new run at offset 1.
      if (sharing && (sharedBits & field.mask) == 0) {
        field.offset = sharedOffset;
        sharedBits |= field.mask;
        layout.fields.push_back(std::move(field));
        continue;
      }
      sharing = true;
      sharedBits = field.mask;
      sharedOffset = layout.size;
    } else {
      sharing = false;
    }
    field.offset = layout.size;
    layout.size += field.type.Bytes();
    layout.fields.push_back(std::move(field));
  }
  // 253 leaves room for the two status bytes a reply adds within a byte count of at most 255.
  if (layout.size > 253) Refuse(caller, "command " + std::to_string(command.number), "the data do not fit a frame");
  return layout;
}

void EncodeValue(const WireType& type, const dd::Variant& value, std::span<std::uint8_t> out, std::string_view where,
                 std::string_view caller) {
  const auto at = where;
  const auto bytes = type.Bytes();
  if (out.size() < bytes) Refuse(caller, at, "no room for the field");
  // Only the field's first bytes of out are written; the rest of out is untouched.
  out = out.first(bytes);
  if (value.IsEmpty()) Refuse(caller, at, "has no value");
  switch (type.kind) {
    case WireKind::Float:
    case WireKind::Double: {
      const auto number = value.Number();
      if (!number || value.Kind() == dd::VariantKind::Boolean) {
        Refuse(caller, at, "a " + std::string(dd::VariantKindName(value.Kind())) + " is no number");
      }
      if (type.kind == WireKind::Float) {
        // Infinities and NaN pass through the float conversion; only finite values beyond float's
        // range are refused.
        if (std::isfinite(*number) && std::fabs(*number) > std::numeric_limits<float>::max()) {
          Refuse(caller, at, value.ToString() + " is beyond a single float");
        }
        PutBig(std::bit_cast<std::uint32_t>(static_cast<float>(*number)), out);
      } else {
        PutBig(std::bit_cast<std::uint64_t>(*number), out);
      }
      return;
    }
    case WireKind::Signed:
    case WireKind::Unsigned:
    case WireKind::Enumerated:
    case WireKind::BitEnumerated:
    case WireKind::Index: {
      const auto number = value.Number();
      if (!number || value.Kind() == dd::VariantKind::Boolean) {
        Refuse(caller, at, "a " + std::string(dd::VariantKindName(value.Kind())) + " is no whole number");
      }
      if (std::floor(*number) != *number) Refuse(caller, at, value.ToString() + " is no whole number");
      const auto bits = 8 * static_cast<int>(bytes);
      // Example: two bytes allow -32768 to 32767 as Signed and 0 to 65535 otherwise, while four
      // unsigned bytes reach 4294967295.
      const double low = type.kind == WireKind::Signed ? -std::ldexp(1.0, bits - 1) : 0.0;
      const double high = type.kind == WireKind::Signed ? std::ldexp(1.0, bits - 1) - 1 : std::ldexp(1.0, bits) - 1;
      if (*number < low || *number > high) {
        Refuse(caller, at,
               value.ToString() + " does not fit " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"));
      }
      // Negative values go through int64 so that their two's complement low bytes are written: -2
      // in two bytes is FF FE.
      PutBig(static_cast<std::uint64_t>(static_cast<std::int64_t>(*number)), out);
      return;
    }
    case WireKind::Ascii:
    case WireKind::Password: {
      if (value.Kind() != dd::VariantKind::String)
        Refuse(caller, at, "a " + std::string(dd::VariantKindName(value.Kind())) + " is no text");
      std::string latin;
      if (!ToLatin1(value.AsString(), latin)) Refuse(caller, at, "a character outside Latin-1");
      if (latin.size() > bytes) {
        Refuse(caller, at, std::to_string(latin.size()) + " characters, " + std::to_string(bytes) + " at most");
      }
      // Text shorter than the field is padded with spaces. The length limit counts Latin-1 bytes,
      // so é counts once.
      std::memset(out.data(), ' ', out.size());
      std::memcpy(out.data(), latin.data(), latin.size());
      return;
    }
    case WireKind::PackedAscii: {
      if (value.Kind() != dd::VariantKind::String)
        Refuse(caller, at, "a " + std::string(dd::VariantKindName(value.Kind())) + " is no text");
      const auto text = value.AsString();
      // Here the limit compares the UTF-8 bytes of the text with the declared character count,
      // before packing.
      if (text.size() > static_cast<std::size_t>(type.size)) {
        Refuse(caller, at, std::to_string(text.size()) + " characters, " + std::to_string(type.size) + " at most");
      }
      if (const auto error = hart::PackAscii(text, out); error != hart::PackError::None) {
        Refuse(caller, at, std::string(hart::Describe(error)));
      }
      return;
    }
    case WireKind::Date: {
      const auto date = DateBytes(value);
      if (!date) Refuse(caller, at, value.ToString() + " is no date");
      PutBig(*date, out);
      return;
    }
  }
  Refuse(caller, at, "a type with no wire form");
}

dd::Variant DecodeValue(const WireType& type, std::span<const std::uint8_t> in) {
  in = in.first(std::min(in.size(), type.Bytes()));
  switch (type.kind) {
    case WireKind::Float: return dd::Variant::Single(std::bit_cast<float>(static_cast<std::uint32_t>(GetBig(in))));
    case WireKind::Double: return dd::Variant::Double(std::bit_cast<double>(GetBig(in)));
    case WireKind::Signed: {
      const auto bits = 8 * in.size();
      auto raw = static_cast<std::int64_t>(GetBig(in));
      // Sign extension: FF FE gives 65534, bit 15 is set, and 65534 - 65536 = -2.
      if (bits > 0 && bits < 64 && (raw >> (bits - 1)) & 1) raw -= std::int64_t{1} << bits;
      return dd::Variant::Long(static_cast<std::int32_t>(raw));
    }
    case WireKind::Unsigned:
    case WireKind::Enumerated:
    case WireKind::BitEnumerated:
    case WireKind::Index:
    case WireKind::Date: {
      const auto raw = GetBig(in);
      // A 4-byte unsigned beyond a Long is kept whole as a Double.
      if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return dd::Variant::Double(static_cast<double>(raw));
      }
      return dd::Variant::Long(static_cast<std::int32_t>(raw));
    }
    case WireKind::Ascii:
    // Padding spaces and NULs are trimmed from the end, so text that truly ended in spaces loses
    // them too.
    case WireKind::Password: return dd::Variant::String(TrimBlanks(FromLatin1(in)));
    case WireKind::PackedAscii: return dd::Variant::String(TrimBlanks(hart::UnpackAscii(in)));
  }
  return {};
}

void EncodeFields(const WireLayout& layout, const NamedValues& values, std::span<std::uint8_t> out,
                  std::string_view caller) {
  // The whole data area is zeroed first: masked fields OR their bits into it, and bytes no field
  // covers go out as 0.
  if (out.size() < layout.size) Refuse(caller, "the data field", "no room for the data");
  std::memset(out.data(), 0, layout.size);
  for (const auto& field : layout.fields) {
    const dd::Variant* value = &field.constant;
    if (!field.variable.empty()) {
      value = nullptr;
      // The first value with the field's name is used, and values for names the layout lacks are
      // ignored.
      for (const auto& [name, v] : values) {
        if (name == field.variable) {
          value = &v;
          break;
        }
      }
      if (!value) Refuse(caller, field.where, "no value to send");
    }
    const auto slot = out.subspan(field.offset, field.type.Bytes());
    if (field.mask == 0) {
      EncodeValue(field.type, *value, slot, field.where, caller);
      continue;
    }
    // A masked field: the value goes into its bits of the byte(s) it shares.
    std::uint8_t own[4] = {};
    // A masked value is first encoded alone at the field's width, so the range and type checks
    // still apply before its bits are placed.
    EncodeValue(field.type, *value, std::span(own, slot.size()), field.where, caller);
    const auto raw = GetBig(std::span<const std::uint8_t>(own, slot.size()));
    const auto shift = std::countr_zero(field.mask);
    // The shifted value must lie within the mask. With mask 0x30 (shift 4), 2 gives 0x20 and fits,
    // while 4 gives 0x40 and is refused.
    if ((raw << shift & ~static_cast<std::uint64_t>(field.mask)) != 0 || (raw << shift) >> shift != raw) {
      Refuse(caller, field.where, value->ToString() + " does not fit its bits");
    }
    PutBig(GetBig(slot) | (raw << shift), slot);
  }
}

void DecodeFields(const WireLayout& layout, std::span<const std::uint8_t> data, std::span<dd::Variant> out,
                  std::string_view what, std::string_view caller) {
  // The length check comes first, so a short reply throws before any value in out is changed.
  if (data.size() < layout.size) {
    throw dd::Error(dd::hresult::kFail, std::string(caller),
                    std::string(what) + ": the reply holds " + std::to_string(data.size()) +
                        " data bytes, its description " + std::to_string(layout.size) + ": nothing was stored");
  }
  std::size_t next = 0;
  for (const auto& field : layout.fields) {
    // Constants take bytes but yield no value. out receives one value per variable field, in
    // layout order.
    if (field.variable.empty()) continue;
    if (next == out.size()) throw dd::Error(dd::hresult::kInvalidArg, std::string(caller), "no room for the values");
    const auto slot = data.subspan(field.offset, field.type.Bytes());
    if (field.mask == 0) {
      out[next++] = DecodeValue(field.type, slot);
    } else {
      // Example: byte 0xA5 with mask 0xF0 gives 0xA0 >> 4 = 10; masked values always come back as
      // unsigned Longs.
      const auto raw = (GetBig(slot) & field.mask) >> std::countr_zero(field.mask);
      out[next++] = dd::Variant::Long(static_cast<std::int32_t>(raw));
    }
  }
}

NamedValues DecodeFields(const WireLayout& layout, std::span<const std::uint8_t> data, std::string_view what,
                         std::string_view caller) {
  std::vector<dd::Variant> values(layout.fields.size());
  DecodeFields(layout, data, values, what, caller);
  NamedValues out;
  out.reserve(layout.fields.size());
  std::size_t next = 0;
  for (const auto& field : layout.fields) {
    if (!field.variable.empty()) out.emplace_back(field.variable, std::move(values[next++]));
  }
  return out;
}

}  // namespace refhost
