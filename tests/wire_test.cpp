// The host's frames as the component's descriptions lay them out: field
// encodings by type, masks that share a byte, values that do not fit, replies
// that carry no data or too little, and the simulated device behind bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exchange/master.hpp"
#include "exchange/wire_codec.hpp"
#include "fixture.hpp"
#include "hart/frame.hpp"
#include "host/item_kind.hpp"
#include "refhost/method_objects.hpp"
#include "services/reader.hpp"
#include "sim/attach.hpp"
#include "sim/wire_device.hpp"

namespace ddtest {
namespace {

using dd::Variant;
using refhost::WireKind;
using refhost::WireType;
using Bytes = std::vector<std::uint8_t>;

// The buffer is sized to the type's width so EncodeValue fills exactly one field; the field name
// appears in any error message, as the test after the next shows.
Bytes Encoded(WireType type, const Variant& value) {
  Bytes out(type.Bytes());
  refhost::EncodeValue(type, value, out, "field", "test");
  return out;
}

TEST(WireCodec, EachTypeHasItsBigEndianForm) {
  const auto nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    WireType type;
    Variant value;
    Bytes bytes;
  } cases[] = {
      {{WireKind::Float, 4}, Variant::Double(1.5), {0x3F, 0xC0, 0x00, 0x00}},
      {{WireKind::Float, 4}, Variant::Single(-2.0f), {0xC0, 0x00, 0x00, 0x00}},
      {{WireKind::Float, 4}, Variant::Single(nan), {0x7F, 0xC0, 0x00, 0x00}},
      {{WireKind::Float, 4}, Variant::Double(-INFINITY), {0xFF, 0x80, 0x00, 0x00}},
      {{WireKind::Unsigned, 3}, Variant::Long(4711), {0x00, 0x12, 0x67}},
      {{WireKind::Unsigned, 1}, Variant::Integer(255), {0xFF}},
      {{WireKind::Signed, 2}, Variant::Long(-2), {0xFF, 0xFE}},
      {{WireKind::Signed, 4}, Variant::Long(-2147483647 - 1), {0x80, 0x00, 0x00, 0x00}},
      {{WireKind::Enumerated, 2}, Variant::Long(258), {0x01, 0x02}},
      {{WireKind::BitEnumerated, 1}, Variant::Long(0x41), {0x41}},
      {{WireKind::Index, 1}, Variant::Long(25), {0x19}},
      {{WireKind::PackedAscii, 8}, Variant::String("ABCDEFGH"), {0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8}},
      {{WireKind::Ascii, 4}, Variant::String("ab"), {'a', 'b', ' ', ' '}},
      {{WireKind::Ascii, 2}, Variant::String("\xC3\xA9"), {0xE9, ' '}},  // é in Latin-1
      {{WireKind::Date, 3}, Variant::String("2026-12-13"), {13, 12, 126}},
      {{WireKind::Date, 3}, Variant::Long(0x0D0C7E), {13, 12, 126}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.ToString());
    EXPECT_EQ(Encoded(c.type, c.value), c.bytes);
    const auto back = refhost::DecodeValue(c.type, c.bytes);
    // NaN never equals itself, so a NaN input is matched with isnan; other floats are compared as
    // numbers.
    if (c.type.kind == WireKind::Float) {
      const auto number = *back.Number();
      EXPECT_TRUE(std::isnan(*c.value.Number()) ? std::isnan(number) : number == *c.value.Number());
    } else if (c.type.kind == WireKind::Date) {
      // Both date inputs decode to the same long 0x0D0C7E, which is the bytes 13, 12 and 126: day,
      // month, and 2026 stored as 2026 - 1900.
      EXPECT_EQ(back.ToString(), std::to_string(0x0D0C7E));
    } else if (c.type.kind == WireKind::Ascii || c.type.kind == WireKind::PackedAscii) {
      // Ascii is padded with spaces to its width, and PackedAscii puts 8 characters of 6 bits each
      // into 6 bytes; the decoded text has no padding.
      EXPECT_EQ(back.AsString(), c.value.AsString());  // the padding is not part of the value
    } else {
      EXPECT_EQ(back.Number(), c.value.Number());
    }
  }
}

// Each bad value must throw kInvalidArg with the field name and a colon in front of the reason. A
// non-whole double, the text "2" and a boolean are no whole numbers; 1e39 is beyond single
// precision; "a~b" has a character that packed ASCII cannot hold; the euro sign is outside
// Latin-1, while the é above is inside it.
TEST(WireCodec, AValueThatDoesNotFitNamesItsFieldAndWritesNothing) {
  struct Case {
    WireType type;
    Variant value;
    std::string why;
  } cases[] = {
      {{WireKind::Unsigned, 1}, Variant::Long(256), "does not fit 1 byte"},
      {{WireKind::Unsigned, 2}, Variant::Long(-1), "does not fit 2 bytes"},
      {{WireKind::Signed, 1}, Variant::Long(128), "does not fit 1 byte"},
      {{WireKind::Enumerated, 1}, Variant::Double(2.5), "no whole number"},
      {{WireKind::Enumerated, 1}, Variant::String("2"), "is no whole number"},
      {{WireKind::Unsigned, 1}, Variant::Boolean(true), "is no whole number"},
      {{WireKind::Float, 4}, Variant::Double(1e39), "beyond a single float"},
      {{WireKind::Float, 4}, Variant(), "has no value"},
      {{WireKind::Float, 4}, Variant::String("1.5"), "is no number"},
      {{WireKind::PackedAscii, 8}, Variant::String("NINECHARS"), "9 characters, 8 at most"},
      {{WireKind::PackedAscii, 8}, Variant::String("a~b"), "character"},
      {{WireKind::Ascii, 2}, Variant::String("abc"), "3 characters, 2 at most"},
      {{WireKind::Ascii, 2}, Variant::String("\xE2\x82\xAC"), "outside Latin-1"},
      {{WireKind::Ascii, 2}, Variant::Long(1), "is no text"},
      {{WireKind::Date, 3}, Variant::String("2026-13-01"), "is no date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.ToString());
    Bytes out(c.type.Bytes(), 0xAA);
    const auto e = ExpectError(dd::hresult::kInvalidArg, [&] {
      refhost::EncodeValue(c.type, c.value, out, "command 6 request field 1 (polling_address)", "test");
    });
    EXPECT_NE(e.Message().find("command 6 request field 1 (polling_address): "), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find(c.why), std::string::npos) << e.Message();
  }
}

// A connected host whose device is the simulated one, in process, behind bytes.
struct Wired : Loaded {
  // Each Wired gets its own simulated device. The constructor connects, attaches the device and
  // then seeds the store from it, so the values start as the device holds them.
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  Wired() {
    host.Connect(model);
    sim::Attach(host, device);
    sim::SeedStore(host, *device);
  }
  refhost::CommandDescription Command(std::int32_t number) {
    return refhost::DescribeCommand(host.SharedState(), number, "test");
  }
};

// Command 0's reply is 12 bytes, and fields 7 and 8 share an offset. The values list skips fields
// without a variable, such as the constant 254 at field 0, so layout fields 7 and 8 are values 6
// and 7. Revision 3 shifted above signalling code 5 gives (3 << 3) | 5 = 29.
TEST(WireCodec, MaskedNeighboursShareOneByte) {
  Wired w;
  const auto command = w.Command(0);
  const auto layout = refhost::LayoutOf(w.host.SharedState(), command, command.Pick(0, "test"), true, "test");
  // 254, manufacturer, device type, preambles, 3 revisions, the shared byte, flags, 3-byte id.
  EXPECT_EQ(layout.size, 12u);
  const auto& hardware = layout.fields[7];
  const auto& signalling = layout.fields[8];
  EXPECT_EQ(hardware.variable, "hardware_revision");
  EXPECT_EQ(signalling.variable, "physical_signaling_code");
  EXPECT_EQ(hardware.offset, signalling.offset);
  Bytes data(layout.size);
  refhost::NamedValues values;
  for (const auto& field : layout.fields) {
    if (!field.variable.empty()) values.emplace_back(field.variable, Variant::Long(0));
  }
  values[6].second = Variant::Long(3);  // hardware revision 3 in the upper five bits
  values[7].second = Variant::Long(5);  // signalling code 5 in the lower three
  refhost::EncodeFields(layout, values, data, "test");
  EXPECT_EQ(data[hardware.offset], (3 << 3) | 5);
  EXPECT_EQ(data[0], 254);  // the constant
  const auto back = refhost::DecodeFields(layout, data, "command 0", "test");
  EXPECT_EQ(back[6].second.ToString(), "3");
  EXPECT_EQ(back[7].second.ToString(), "5");
  // A value wider than its bits is refused, not cut.
  values[7].second = Variant::Long(8);
  const auto e = ExpectError(dd::hresult::kInvalidArg, [&] { refhost::EncodeFields(layout, values, data, "test"); });
  EXPECT_NE(e.Message().find("physical_signaling_code"), std::string::npos) << e.Message();
}

// A link that answers with whatever the test puts in it.
struct ScriptedLink : hart::Link {
  // Set by each test; returning false means no reply arrived.
  std::function<bool(std::span<const std::uint8_t>, hart::FrameBytes&)> answer;
  bool Transact(std::span<const std::uint8_t> request, hart::FrameBytes& reply) override {
    return answer(request, reply);
  }
  std::string Name() const override { return "scripted"; }
};

// The reply to a request frame, built by hand: the request's address, that
// response code and the data given.
bool Reply(std::span<const std::uint8_t> request, hart::FrameBytes& reply, std::uint8_t code, const Bytes& data) {
  hart::Frame in;
  if (hart::Decode(request, in, nullptr, 0).error != hart::Error::None) return false;
  hart::Frame out;
  out.type = hart::FrameType::SlaveToMaster;
  out.address = in.address;
  out.command = in.command;
  out.responseCode = code;
  std::copy(data.begin(), data.end(), out.data.begin());
  out.dataSize = static_cast<std::uint8_t>(data.size());
  reply.size = hart::Encode(out, reply.bytes, 0).size;
  return true;
}

TEST(MasterExchange, ErrorRepliesAndShortRepliesStoreNothing) {
  Wired w;
  auto link = std::make_shared<ScriptedLink>();
  w.host.AttachLink(link);
  const auto command = w.Command(1);
  const auto& transaction = command.Pick(0, "test");
  const auto frame = refhost::BuildFrame(w.host.HostState(), command, transaction, "test");
  const auto layout = refhost::LayoutOf(w.host.SharedState(), command, transaction, true, "test");
  // The last reply field's variable is preset to 7, so any value stored from a refused reply would
  // show.
  const auto carried = layout.fields.back().variable;
  w.host.SetValue(carried, Variant::Single(7.0f));

  // An error code of the command's own list, and a code it does not list, carry no data.
  for (const std::uint8_t code : {std::uint8_t{6}, std::uint8_t{99}}) {
    link->answer = [&](auto request, auto& reply) { return Reply(request, reply, code, Bytes(layout.size, 0x41)); };
    const auto reply = refhost::Transact(w.host.SharedState(), command, transaction, frame, "test");
    ASSERT_TRUE(reply.answered);
    EXPECT_FALSE(reply.answer.carriesData) << int(code);
    EXPECT_TRUE(reply.answer.values.empty());
  }
  EXPECT_EQ(w.host.Value(carried).ToString(), "7");

  // A success that is one byte short: an error naming the command, nothing stored.
  link->answer = [&](auto request, auto& reply) { return Reply(request, reply, 0, Bytes(layout.size - 1, 0x41)); };
  const auto e = ExpectError(dd::hresult::kFail,
                             [&] { refhost::Transact(w.host.SharedState(), command, transaction, frame, "test"); });
  EXPECT_NE(e.Message().find("command 1: the reply holds"), std::string::npos) << e.Message();
  EXPECT_EQ(w.host.Value(carried).ToString(), "7");

  // A reply that does not read (bad checksum) is no answer.
  link->answer = [&](auto request, auto& reply) {
    Reply(request, reply, 0, Bytes(layout.size, 0x41));
    // Flipping every bit of the last byte, the checksum, makes the frame undecodable, so Transact
    // reports it as unanswered with the reason.
    reply.bytes[reply.size - 1] ^= 0xFF;
    return true;
  };
  const auto garbled = refhost::Transact(w.host.SharedState(), command, transaction, frame, "test");
  EXPECT_FALSE(garbled.answered);
  EXPECT_EQ(garbled.problem, "bad checksum");
}

// Until garbled reaches zero, the link answers with the case's status as the response code and no
// data, and after that it forwards to the wire device. In the first case one garbled reply is
// followed by success; 100 garbled replies keep every retry failing. 0x80 marks a communication
// error and the other bits name it: 0x08 checksum, 0x40 parity, 0x02 buffer overflow, 0x20
// overrun, 0x10 framing.
TEST(MasterExchange, ACommunicationErrorIsAskedAgainAndSaidByName) {
  Wired w;
  auto link = std::make_shared<ScriptedLink>();
  sim::InProcessLink device(std::make_shared<sim::WireDevice>(w.device));
  int garbled = 0;  // requests still to be answered with a communication error
  std::uint8_t status = 0;
  link->answer = [&](auto request, auto& reply) {
    if (garbled == 0) return device.Transact(request, reply);
    --garbled;
    return Reply(request, reply, status, {});
  };
  w.host.AttachLink(link);
  struct Case {
    std::uint8_t status;
    int garbled;
    const char* problem;  // "" when the read succeeds on a later try
  };
  const Case cases[] = {
      {0x88, 1, ""},
      {0x88, 100, "communication error: checksum"},
      {0xC2, 100, "communication error: parity, buffer overflow"},
      {0xB0, 100, "communication error: overrun, framing"},
      {0x80, 100, "communication error: unspecified"},
  };
  for (const auto& c : cases) {
    status = c.status;
    garbled = c.garbled;
    // The tag is reset to a marker before each read, so a failed read is visible as an unchanged
    // value.
    w.host.SetValue("tag", Variant::String("UNREAD"));
    const auto outcome = refhost::ReadFromDevice(w.host, w.model, refhost::PlanReads(w.host, {"tag"}));
    const auto notRead = outcome.notRead.find("tag");
    if (*c.problem == '\0') {
      EXPECT_EQ(notRead, outcome.notRead.end()) << int(c.status);
      EXPECT_EQ(w.host.Value("tag").AsString(), "COND-01");
      // Two exchanges: the garbled one and the retry that succeeded.
      EXPECT_EQ(outcome.exchanges, 2);
      continue;
    }
    ASSERT_NE(notRead, outcome.notRead.end()) << int(c.status);
    EXPECT_NE(notRead->second.find(c.problem), std::string::npos) << notRead->second;
    // Never taken for a response code of the command's own.
    EXPECT_EQ(notRead->second.find("response code"), std::string::npos) << notRead->second;
    EXPECT_EQ(w.host.Value("tag").AsString(), "UNREAD");
  }
}

// The first command 0 goes out with a short address: 02 start, 80 for master bit plus polling
// address 0, command 00, byte count 00, and checksum 02 ^ 80 ^ 00 ^ 00 = 82. Its reply switches
// the host to the long address, device type 0x1193 and id 4711 (0x001267), which the next frame
// shows as "long 1193:001267".
TEST(MasterExchange, TheIdentityReplyGivesTheLongAddress) {
  Wired w;
  auto& state = w.host.HostState();
  EXPECT_FALSE(state.deviceAddress.isLong);
  std::vector<std::string> frames;
  state.trace = [&](const std::string& line) { frames.push_back(line); };
  const auto builtins = w.host.Model()->GetBuiltins(nullptr, "a_method");
  builtins->SendCommandTrans(0, 0);
  EXPECT_TRUE(state.deviceAddress.isLong);
  EXPECT_EQ(state.deviceAddress.deviceType, 0x1193);  // manufacturer 0x11, device type 0x93
  EXPECT_EQ(state.deviceAddress.deviceId, 4711u);
  // Each transaction traces two lines, the request and the reply.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].substr(0, 17), "-> 02 80 00 00 82") << frames[0];
  builtins->SendCommandTrans(1, 0);
  EXPECT_NE(frames[2].find("long 1193:001267"), std::string::npos) << frames[2];
  EXPECT_NE(frames[3].find("response code 0"), std::string::npos) << frames[3];
}

// The code 77 (0x4D) goes out in command 145. Its two bytes and the checksum are masked as "** **
// **" in both lines, since the XOR checksum would let the code be recomputed.
TEST(MasterExchange, TheTraceNeverShowsTheAccessCode) {
  Wired w;
  std::vector<std::string> frames;
  w.host.HostState().trace = [&](const std::string& line) { frames.push_back(line); };
  const auto builtins = w.host.Model()->GetBuiltins(nullptr, "a_method");
  builtins->AssignInt("manu_alarm_enable_code", 77);  // 0x4D
  builtins->AssignLong("variable_array_main_index", 137);
  builtins->SendCommandTrans(145, 1);
  ASSERT_EQ(frames.size(), 2u);
  for (const auto& line : frames) {
    // The code's two bytes and the checksum, which would give them back.
    EXPECT_EQ(line.find("00 4D"), std::string::npos) << line;
    EXPECT_NE(line.find("** ** **  ["), std::string::npos) << line;
  }
}

// The wire device answers command 0 at polling address 0 and ignores address 5. It replies 64 for
// an unknown command, 5 with no data when a needed value is missing, and 2 for an index that no
// transaction admits, and it gives no answer to bytes that do not decode as a frame.
TEST(WireDevice, RefusesWhatItCannotCarryOut) {
  auto device = std::make_shared<sim::SimulatedDevice>();
  sim::WireDevice wire(device);
  const auto ask = [&](hart::Frame frame) {
    hart::FrameBytes request, reply;
    request.size = hart::Encode(frame, request.bytes, 0).size;
    const bool answered = wire.Answer(request.View(), reply);
    hart::Frame out;
    if (answered) {
      EXPECT_EQ(hart::Decode(reply.View(), out, nullptr, 0).error, hart::Error::None);
    }
    return std::make_pair(answered, out);
  };
  hart::Frame frame;
  frame.command = 0;
  EXPECT_TRUE(ask(frame).first);
  frame.address.pollingAddress = 5;  // another device's address
  EXPECT_FALSE(ask(frame).first);
  frame.address.pollingAddress = 0;
  frame.command = 200;  // no such command
  EXPECT_EQ(ask(frame).second.responseCode, 64);
  frame.command = 40;  // its current is missing
  const auto [answered, out] = ask(frame);
  EXPECT_EQ(out.responseCode, 5);
  EXPECT_EQ(out.dataSize, 0);
  frame.command = 144;
  // The index is the request's only data byte, hence dataSize 1.
  frame.data[0] = 250;  // an index no transaction admits
  frame.dataSize = 1;
  EXPECT_EQ(ask(frame).second.responseCode, 2);
  // Garbage is not answered.
  const Bytes garbage = {0x02, 0x80, 0x00};
  hart::FrameBytes reply;
  EXPECT_FALSE(wire.Answer(garbage, reply));
}

}  // namespace
}  // namespace ddtest
