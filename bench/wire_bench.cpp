// HART on the wire: one transaction's frames encoded and decoded through the
// component's description (no allocation on that path), and a full read of
// every readable variable from the simulated device: exchanges against the
// fewest that can cover them, and the bytes a serial line would carry.
#include <benchmark/benchmark.h>

#include "bench/allocation_count.hpp"
#include "exchange/command_exchange.hpp"
#include "exchange/wire_codec.hpp"
#include "hart/frame.hpp"
#include "methods/host.hpp"
#include "services/reader.hpp"
#include "shell/dd_data_model.hpp"
#include "sim/attach.hpp"
#include "sim/wire_device.hpp"

namespace ddbench {
namespace {

// A host connected to the simulated device in process, its values read.
struct Wired {
  refhost::RefHost host;
  dd::DDDataModel model{host, dd::ComponentSettings{}};
  std::shared_ptr<sim::SimulatedDevice> device = std::make_shared<sim::SimulatedDevice>();
  Wired() {
    host.InitAll(model);
    host.Connect(model);
    sim::Attach(host, device);
    sim::SeedStore(host, *device);
  }
};

// What one transaction costs on the wire, both ways: the master's request
// framed and read by the device, the device's reply framed and read by the
// master (command 3: the dynamic variables and the loop current).
void BM_FrameRoundTrip(benchmark::State& state) {
  Wired w;
  const auto& shared = w.host.SharedState();
  const auto command = refhost::DescribeCommand(shared, 3, "bench");
  const auto& transaction = command.Pick(0, "bench");
  const auto requestLayout = refhost::LayoutOf(shared, command, transaction, false, "bench");
  const auto replyLayout = refhost::LayoutOf(shared, command, transaction, true, "bench");
  refhost::NamedValues replyValues;
  for (const auto& field : replyLayout.fields) {
    if (!field.variable.empty()) replyValues.emplace_back(field.variable, w.device->Parameter(field.variable));
  }
  std::vector<dd::Variant> decoded(replyLayout.fields.size());
  hart::Address address{.isLong = true, .deviceType = 0x1193, .deviceId = 4711};
  hart::FrameBytes wire;
  hart::Frame back;
  const refhost::NamedValues none;
  bool ok = true;
  const auto once = [&] {
    hart::Frame request;
    request.address = address;
    request.command = 3;
    refhost::EncodeFields(requestLayout, none, request.data, "bench");
    request.dataSize = static_cast<std::uint8_t>(requestLayout.size);
    wire.size = hart::Encode(request, wire.bytes, hart::kDefaultPreambles).size;
    ok = ok && hart::Decode(wire.View(), back, &address).error == hart::Error::None;
    hart::Frame reply;
    reply.type = hart::FrameType::SlaveToMaster;
    reply.address = address;
    reply.command = 3;
    refhost::EncodeFields(replyLayout, replyValues, reply.data, "bench");
    reply.dataSize = static_cast<std::uint8_t>(replyLayout.size);
    wire.size = hart::Encode(reply, wire.bytes, hart::kDefaultPreambles).size;
    ok = ok && hart::Decode(wire.View(), back, &address).error == hart::Error::None;
    refhost::DecodeFields(replyLayout, back.Data(), decoded, "command 3", "bench");
    benchmark::DoNotOptimize(decoded.data());
  };
  std::uint64_t allocations = 0;
  {
    const AllocationCount count;
    once();
    allocations = count.Count();
  }
  for (auto _ : state) once();
  if (!ok) state.SkipWithError("a frame did not decode");
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["reply_bytes"] = static_cast<double>(wire.size);
}

// Counts what crosses the link, preambles included, as a serial line carries it.
class CountingLink : public hart::Link {
 public:
  explicit CountingLink(std::shared_ptr<hart::Link> inner) : inner_(std::move(inner)) {}
  bool Transact(std::span<const std::uint8_t> request, hart::FrameBytes& reply) override {
    bytes += request.size() + hart::kDefaultPreambles;
    const bool answered = inner_->Transact(request, reply);
    if (answered) bytes += reply.size + hart::kDefaultPreambles;
    return answered;
  }
  std::string Name() const override { return inner_->Name(); }
  std::uint64_t bytes = 0;

 private:
  std::shared_ptr<hart::Link> inner_;
};

void BM_ReadEverything(benchmark::State& state) {
  Wired w;
  auto link = std::make_shared<CountingLink>(w.host.HostState().link);
  w.host.HostState().link = link;
  refhost::ReadOutcome outcome;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    link->bytes = 0;
    const auto plan = refhost::PlanReads(w.host, {});
    outcome = refhost::ReadFromDevice(w.host, w.model, plan);
    bytes = link->bytes;
  }
  const auto bound = refhost::LowerBound(refhost::ReadExchanges(w.host), outcome.read);
  state.counters["variables"] = static_cast<double>(outcome.read.size());
  state.counters["exchanges"] = static_cast<double>(outcome.exchanges);
  state.counters["lower_bound"] = static_cast<double>(bound);
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_FrameRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEverything)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ddbench
