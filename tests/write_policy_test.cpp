// The one write policy every face uses: everything checked before the first
// exchange, writes in order, the first value not taken stops the rest, and the
// store holds what the device holds.
#include "services/write_policy.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "fixture.hpp"
#include "hart/frame.hpp"
#include "hart/link.hpp"
#include "services/presentation.hpp"
#include "sim/attach.hpp"
#include "sim/wire_device.hpp"

namespace {

using refhost::WriteResult;
using Status = WriteResult::Status;

// The simulated device behind a link that counts the requests per command and
// may alter the value a write's reply carries back (a device that holds
// another value than the one sent).
class WatchedLink : public hart::Link {
 public:
  explicit WatchedLink(std::shared_ptr<sim::SimulatedDevice> device)
      : inner_(std::make_shared<sim::WireDevice>(std::move(device))) {}
  bool Transact(std::span<const std::uint8_t> request, hart::FrameBytes& reply) override {
    hart::Frame sent;
    if (hart::Decode(request, sent, nullptr, 0).error == hart::Error::None) ++requests[sent.command];
    if (!inner_.Transact(request, reply)) return false;
    hart::Frame answer;
    if (alterCommand < 0 || hart::Decode(reply.View(), answer, nullptr, 0).error != hart::Error::None ||
        answer.command != alterCommand || answer.dataSize < 4 || answer.responseCode != 0) {
      return true;
    }
    // The last four data bytes are the written float: the device answers 2.5.
    const std::uint8_t held[4] = {0x40, 0x20, 0x00, 0x00};
    std::memcpy(&answer.data[answer.dataSize - 4], held, 4);
    reply.size = hart::Encode(answer, reply.bytes, 0).size;
    return true;
  }
  std::string Name() const override { return "a watched simulated device"; }

  std::map<int, int> requests;
  int alterCommand = -1;

 private:
  sim::InProcessLink inner_;
};

struct Writer : ddtest::Loaded {
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  std::shared_ptr<WatchedLink> link = std::make_shared<WatchedLink>(device);

  Writer() {
    host.Connect(model);
    host.AttachLink(link);
    sim::SeedStore(host, *device);
    // A measured temperature, so that its offset and process value count.
    const auto measured = refhost::CarryOutWrites(host, model, {Checked("manu_measurement_temperature", "2")}, {});
    EXPECT_TRUE(measured.AllWritten());
    link->requests.clear();
  }

  // Checked as every face checks a typed value before anything is sent.
  refhost::Write Checked(const std::string& name, const std::string& text) {
    const auto writable = refhost::CheckWritable(host, model, name);
    EXPECT_EQ(writable.refusal, "") << name;
    const auto parsed = refhost::ParseValue(writable.object, text, "");
    EXPECT_TRUE(parsed.value) << name << "=" << text << ": " << parsed.refusal;
    return {name, parsed.value.value_or(dd::Variant()), writable.methods};
  }

  int Exchanges() const {
    int n = 0;
    for (const auto& [command, count] : link->requests) n += count;
    return n;
  }
};

TEST(WritePolicy, WritesInOrderAndStopsAtTheFirstValueNotTaken) {
  struct Case {
    const char* what;
    // Before the second write: what the device does to it.
    std::function<void(Writer&)> second;
    std::vector<Status> expected;
    const char* secondMessage;
  };
  const Case cases[] = {
      {"all taken", [](Writer&) {}, {Status::Written, Status::Written, Status::Written}, ""},
      {"second refused",
       [](Writer& w) { w.device->AnswerWith(145, 7, true); },
       {Status::Written, Status::Refused, Status::NotTried},
       "In write protect mode"},
      {"device holds another value",
       [](Writer& w) { w.link->alterCommand = 145; },
       {Status::Written, Status::HeldInstead, Status::NotTried},
       "2.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Writer w;
    const std::vector<refhost::Write> writes = {w.Checked("manu_temperature_process_entry", "30.5"),
                                                w.Checked("manu_temperature_offset", "1.5"),
                                                w.Checked("manu_alarm_error_code_select", "5")};
    const auto offsetBefore = w.host.Value("manu_temperature_offset");
    refhost::WriteOptions options;
    options.onStep = [&](const refhost::Write& write, const std::string&) {
      if (write.name == "manu_temperature_offset") c.second(w);
    };
    const auto outcome = refhost::CarryOutWrites(w.host, w.model, writes, options);
    ASSERT_EQ(outcome.results.size(), writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(outcome.results[i].status, c.expected[i]) << i;
    EXPECT_EQ(outcome.AllWritten(), c.expected[1] == Status::Written);
    if (c.expected[1] != Status::Written) {
      EXPECT_NE(outcome.results[1].message.find(c.secondMessage), std::string::npos) << outcome.results[1].message;
    }
    // What the store holds is what the device holds, whatever happened.
    EXPECT_EQ(w.host.Value("manu_temperature_process_entry").ToString(), "30.5");
    if (c.expected[1] == Status::Refused) {
      EXPECT_EQ(w.host.Value("manu_temperature_offset").ToString(), offsetBefore.ToString());
      EXPECT_EQ(w.device->Parameter("manu_temperature_offset").ToString(), offsetBefore.ToString());
    }
    if (c.expected[1] == Status::HeldInstead) {
      EXPECT_EQ(w.host.Value("manu_temperature_offset").ToString(), "2.5");
    }
    if (c.expected[2] == Status::NotTried) {
      EXPECT_NE(w.device->Parameter("manu_alarm_error_code_select").ToString(), "5");
    }
  }
}

TEST(WritePolicy, RefusesBeforeTheFirstExchange) {
  Writer w;
  w.host.SetValue("manu_measurement_temperature", dd::Variant::Long(1));
  const auto store = w.host.HostState().values;
  struct Case {
    std::vector<std::pair<std::string, std::string>> typed;
    const char* refused;
    const char* why;
  };
  const Case cases[] = {
      // The mode written first makes the offset count: one request, checked in order.
      {{{"manu_measurement_temperature", "2"}, {"manu_temperature_offset", "1.5"}}, "", ""},
      {{{"manu_temperature_offset", "1.5"}}, "manu_temperature_offset", "not valid in the device's configuration"},
      {{{"manu_measurement_temperature", "2"}, {"manu_temperature_offset", "9"}}, "manu_temperature_offset", "above"},
      {{{"device_id", "1"}}, "device_id", "the variable cannot be written"},
      {{{"manu_measurement_temperature", "7"}}, "manu_measurement_temperature", "7"},
  };
  for (const auto& c : cases) {
    const auto checked = refhost::CheckWrites(w.host, w.model, c.typed, "");
    EXPECT_EQ(checked.refused, c.refused) << checked.refusal;
    EXPECT_NE(checked.refusal.find(c.why), std::string::npos) << checked.refusal;
    EXPECT_EQ(checked.writes.size(), checked.refused.empty() ? c.typed.size() : 0u);
    // Checking leaves the store as it was and asks the device nothing.
    EXPECT_EQ(w.host.HostState().values, store);
    EXPECT_EQ(w.Exchanges(), 0);
  }
}

}  // namespace
