/*
 * Turns one described command transaction into a HART request frame, sends it through the state's
 * link, and reads the reply back through the same description. Transact builds both layouts,
 * encodes the request, traces each frame with the access-code bytes hidden, and records the
 * outcome in the state's lastReply. A reply counts as answered only if it decodes, answers the
 * same command and reports no communication error. Its values are decoded only when its response
 * code carries data, and a successful command 0 reply switches the device address to long form.
 */
#include "exchange/master.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "exchange/secrets.hpp"
#include "exchange/wire_codec.hpp"
#include "hart/link.hpp"
#include "host/commands.hpp"

namespace refhost {
namespace {

// "parity, checksum": the named bits of a communication-error status byte.
std::string CommErrorNames(std::uint8_t status) {
  std::string out;
  // Names follow the order of this list and are joined by a comma; a status with none of these
  // bits set reads "unspecified".
  for (const auto& [bit, name] :
       {std::pair{hart::comm::kParity, "parity"}, std::pair{hart::comm::kOverrun, "overrun"},
        std::pair{hart::comm::kFraming, "framing"}, std::pair{hart::comm::kChecksum, "checksum"},
        std::pair{hart::comm::kBufferOverflow, "buffer overflow"}}) {
    if (status & bit) out += (out.empty() ? "" : ", ") + std::string(name);
  }
  return out.empty() ? "unspecified" : out;
}

// Each byte becomes two upper-case hex digits, separated by single spaces. A byte whose index
// falls in any secret range [offset, offset + size) shows as "**", so the trace keeps the frame's
// length and positions.
std::string Hex(std::span<const std::uint8_t> bytes, std::span<const SecretBytes> secrets) {
  std::string out;
  char text[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool secret = std::any_of(secrets.begin(), secrets.end(),
                                    [&](const SecretBytes& s) { return i >= s.offset && i < s.offset + s.size; });
    std::snprintf(text, sizeof text, "%02X", bytes[i]);
    if (!out.empty()) out += ' ';
    out += secret ? "**" : text;
  }
  return out;
}

// Returns the first field of that name that holds a number, truncated toward zero. A same-named
// field without a number is passed over, and no match gives nullopt.
std::optional<std::int64_t> WholeOf(const NamedValues& values, std::string_view name) {
  for (const auto& [field, value] : values) {
    if (field == name) {
      if (const auto number = value.Number()) return static_cast<std::int64_t>(*number);
    }
  }
  return std::nullopt;
}

// The universal identity reply names the device: manufacturer (upper six bits
// of the expanded device type), device type and the 24-bit id.
void LearnLongAddress(ExchangeState& state, const NamedValues& values) {
  const auto manufacturer = WholeOf(values, "manufacturer_id");
  const auto type = WholeOf(values, "device_type");
  const auto id = WholeOf(values, "device_id");
  if (!manufacturer || !type || !id) return;
  state.deviceAddress.isLong = true;
  // Example: manufacturer 0x26 and device type 0x05 give deviceType 0x2605; a device id of
  // 0x12345678 keeps only 0x345678.
  state.deviceAddress.deviceType = static_cast<std::uint16_t>((*manufacturer & 0x3F) << 8 | (*type & 0xFF));
  state.deviceAddress.deviceId = static_cast<std::uint32_t>(*id & 0xFFFFFF);
}

}  // namespace

bool CarriesData(const CommandDescription& command, std::uint8_t responseCode) {
  if (responseCode == 0) return true;
  // A first byte with bit 7 set reports a communication error, not a response code.
  if (responseCode & 0x80) return false;
  // An unlisted code finds no row and carries nothing. A listed code carries data when its type
  // comes before DataEntryError in dd::ResponseCodeType.
  const auto* row = command.Code(responseCode);
  return row && row->type < static_cast<std::int32_t>(dd::ResponseCodeType::DataEntryError);
}

std::vector<SecretBytes> SecretsOf(const WireLayout& layout, std::span<const std::uint8_t> frame) {
  std::vector<SecretBytes> out;
  if (frame.empty()) return out;
  const std::uint8_t delimiter = frame[0];
  const bool reply = (delimiter & 0x07) != static_cast<std::uint8_t>(hart::FrameType::MasterToSlave);
  // Delimiter, address, command, byte count, and on replies the two status bytes.
  const std::size_t data = 1 + ((delimiter & 0x80) ? 5 : 1) + 2 + (reply ? 2 : 0);
  for (const auto& field : layout.fields) {
    if (field.variable == kAccessCodeParameter) out.push_back({data + field.offset, field.type.Bytes()});
  }
  // The checksum would give the hidden bytes back: their XOR with the shown ones.
  if (!out.empty()) out.push_back({frame.size() - 1, 1});
  return out;
}

void MaskSecrets(std::span<std::uint8_t> frame, std::span<const SecretBytes> secrets) {
  for (const auto& secret : secrets) {
    // Ranges are clipped to the frame, so a layout longer than a short or truncated frame writes
    // nothing past its end.
    for (std::size_t i = secret.offset; i < secret.offset + secret.size && i < frame.size(); ++i) frame[i] = '*';
  }
}

std::string TraceLine(std::string_view direction, std::span<const std::uint8_t> bytes,
                      std::span<const SecretBytes> secrets) {
  std::string line = std::string(direction) + " " + Hex(bytes, secrets);
  hart::Frame frame;
  const auto result = hart::Decode(bytes, frame, nullptr, 0);
  if (result.error != hart::Error::None) return line + "  (" + std::string(hart::Describe(result.error)) + ")";
  char text[128];
  if (frame.address.isLong) {
    std::snprintf(text, sizeof text, "long %04X:%06X", frame.address.deviceType,
                  static_cast<unsigned>(frame.address.deviceId));
  } else {
    std::snprintf(text, sizeof text, "poll %u", frame.address.pollingAddress);
  }
  line += std::string("  [") + (frame.IsReply() ? "reply" : "request") + ", " + text + ", command " +
          std::to_string(frame.command) + ", " + std::to_string(frame.dataSize) + " data bytes";
  if (frame.IsReply()) {
    std::snprintf(text, sizeof text, ", response code %u, device status 0x%02X", frame.responseCode,
                  frame.deviceStatus);
    line += text;
  }
  return line + "]";
}

MasterReply Transact(const std::shared_ptr<ExchangeState>& state, const CommandDescription& command,
                     const CommandDescription::Transaction& transaction, const DeviceFrame& frame,
                     std::string_view caller) {
  // The command byte is one octet, so numbers outside 0..255 are refused before any layout is
  // built.
  if (command.number < 0 || command.number > 255) {
    throw dd::Error(dd::hresult::kInvalidArg, std::string(caller),
                    "command " + std::to_string(command.number) + " does not fit a frame's command byte");
  }
  // Both layouts are built before anything is sent. A variable with no wire type, or a description
  // too large for a frame, fails with no traffic.
  const auto requestLayout = LayoutOf(state, command, transaction, false, caller);
  const auto replyLayout = LayoutOf(state, command, transaction, true, caller);
  hart::Frame request;
  request.type = hart::FrameType::MasterToSlave;
  request.address = state->deviceAddress;
  request.address.primaryMaster = true;
  request.address.burst = false;
  request.command = static_cast<std::uint8_t>(command.number);
  // A missing or ill-fitting value throws here, again before the link is used.
  EncodeFields(requestLayout, frame.request, request.data, caller);
  request.dataSize = static_cast<std::uint8_t>(requestLayout.size);
  hart::FrameBytes out;
  if (const auto encoded = hart::Encode(request, out.bytes, 0); encoded.error != hart::Error::None) {
    throw dd::Error(dd::hresult::kFail, std::string(caller),
                    "command " + std::to_string(command.number) + ": " + std::string(hart::Describe(encoded.error)));
  } else {
    out.size = encoded.size;
  }
  if (state->trace) state->trace(TraceLine("->", out.View(), SecretsOf(requestLayout, out.View())));

  MasterReply result;
  // Reset before sending, so an exchange that fails or gets no reply leaves answered false for
  // this command rather than keeping the previous outcome.
  state->lastReply = {command.number, false, 0, false};
  hart::FrameBytes in;
  bool replied = false;
  try {
    replied = state->link->Transact(out.View(), in);
  } catch (const hart::LinkError& e) {
    throw dd::Error(dd::hresult::kFail, std::string(caller), e.what());
  } catch (const std::exception& e) {
    // Whatever a transport throws is the link failing, said the one way.
    throw dd::Error(dd::hresult::kFail, std::string(caller), state->link->Name() + ": " + e.what());
  }
  // No reply gives answered false with an empty problem; the decode failures below set a problem
  // text instead.
  if (!replied) return result;
  if (state->trace) state->trace(TraceLine("<-", in.View(), SecretsOf(replyLayout, in.View())));
  hart::Frame reply;
  const auto decoded = hart::Decode(in.View(), reply, &request.address, 0);
  if (decoded.error != hart::Error::None) {
    result.problem = std::string(hart::Describe(decoded.error));
    return result;
  }
  if (reply.type != hart::FrameType::SlaveToMaster || reply.command != request.command) {
    result.problem = "a reply to another command";
    return result;
  }
  // The device heard the request garbled: no response code, nothing carried
  // out; the exchange is asked again like one that got no answer.
  if (reply.responseCode & hart::comm::kError) {
    result.problem = "communication error: " + CommErrorNames(reply.responseCode);
    return result;
  }
  result.answered = true;
  result.answer.responseCode = reply.responseCode;
  result.answer.deviceStatus = reply.deviceStatus;
  result.answer.carriesData = CarriesData(command, reply.responseCode);
  state->lastReply = {command.number, true, reply.responseCode, result.answer.carriesData};
  if (result.answer.carriesData) {
    // A reply shorter than its layout throws here, after lastReply already records the answer.
    result.answer.values = DecodeFields(replyLayout, reply.Data(), "command " + std::to_string(command.number), caller);
    // Only a data-carrying reply to command 0 updates the device address, and only when all three
    // identity fields decoded.
    if (command.number == 0) LearnLongAddress(*state, result.answer.values);
  }
  return result;
}

}  // namespace refhost
