// HART-IP on loopback: a master's whole visit to a HartIpServer (connect,
// session initiate, one token-passing PDU, session close), over TCP and UDP.
// Opening and closing a session should cost about what the exchange does:
// nothing waits on a timer, a linger or a delayed acknowledgement.
#include <benchmark/benchmark.h>

#include <chrono>

#include "hart/frame.hpp"
#include "hart/hartip_client.hpp"
#include "hart/hartip_server.hpp"

namespace ddbench {
namespace {

using Clock = std::chrono::steady_clock;

bool Echo(std::span<const std::uint8_t> request, hart::FrameBytes& reply) {
  hart::Frame frame;
  if (hart::Decode(request, frame, nullptr, 0).error != hart::Error::None) return false;
  frame.type = hart::FrameType::SlaveToMaster;
  const auto encoded = hart::Encode(frame, reply.bytes, 0);
  reply.size = encoded.size;
  return encoded.error == hart::Error::None;
}

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_HartIpVisit(benchmark::State& state) {
  const bool udp = state.range(0) != 0;
  hart::HartIpServerOptions serverOptions;
  serverOptions.port = 0;
  hart::HartIpServer server(Echo, serverOptions);
  server.Start();
  hart::HartIpClientOptions options;
  options.transport = udp ? hart::IpTransport::Udp : hart::IpTransport::Tcp;
  options.port = server.TcpPort();
  const std::array<std::uint8_t, 5> command0{0x02, 0x80, 0x00, 0x00, 0x82};
  bool answered = true;
  double open = 0;
  double exchange = 0;
  double close = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto client = std::make_unique<hart::HartIpClient>(options);
    const auto opened = Clock::now();
    hart::FrameBytes reply;
    answered = client->Transact(command0, reply) && answered;
    const auto exchanged = Clock::now();
    client.reset();
    const auto closed = Clock::now();
    open += Microseconds(opened - start);
    exchange += Microseconds(exchanged - opened);
    close += Microseconds(closed - exchanged);
  }
  server.Stop();
  if (!answered) state.SkipWithError("an exchange went unanswered");
  state.SetLabel(udp ? "UDP" : "TCP");
  const auto average = benchmark::Counter::kAvgIterations;
  state.counters["open_us"] = benchmark::Counter(open, average);
  state.counters["exchange_us"] = benchmark::Counter(exchange, average);
  state.counters["close_us"] = benchmark::Counter(close, average);
}

BENCHMARK(BM_HartIpVisit)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ddbench
