// The full description pass on the reference host and on the no-op host (P1),
// and the component's own allocations in a pass.
#include <benchmark/benchmark.h>

#include "bench/allocation_count.hpp"
#include "bench/full_pass.hpp"
#include "bench/noop_host.hpp"
#include "methods/host.hpp"

namespace ddbench {
namespace {

template <class Host>
HostSide SideOf(const Host& host) {
  return {host.Kernel(), host.Model(), host.CommandList(), host.RelationList()};
}

// A fresh host for every pass, as on connect: registration adds every item anew.
void BM_FullPassReferenceHost(benchmark::State& state) {
  std::size_t diagnostics = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<refhost::RefHost>();
    dd::DDDataModel model(*host);
    const auto side = SideOf(*host);
    state.ResumeTiming();
    Register(model, side);
    state.PauseTiming();
    auto items = ItemsOf([&](std::string_view name, dd::ItemKind kind) -> Ptr<dd::IDDItem> {
      return host->Items().Find(name, dd::Code(kind));
    });
    state.ResumeTiming();
    ComputeEverything(model, side, items);
    state.PauseTiming();
    diagnostics = host->Diagnostics().size();
    items = {};
    host.reset();
    state.ResumeTiming();
  }
  state.counters["diagnostics"] = static_cast<double>(diagnostics);
}

void BM_FullPassNoopHost(benchmark::State& state) {
  const auto host = ConnectedNoopHost();
  dd::DDDataModel model(*host);
  const auto side = SideOf(*host);
  auto items = ItemsOf([&](std::string_view name, dd::ItemKind kind) { return host->Registered(name, kind); });
  // The first pass, counted: anything the component allocates shows here.
  const auto before = host->Diagnostics();
  std::uint64_t allocations = 0;
  {
    const AllocationCount count;
    Register(model, side);
    ComputeEverything(model, side, items);
    allocations = count.Count();
  }
  const auto diagnostics = host->Diagnostics() - before;
  for (auto _ : state) {
    Register(model, side);
    ComputeEverything(model, side, items);
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["diagnostics"] = static_cast<double>(diagnostics);
}

BENCHMARK(BM_FullPassReferenceHost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassNoopHost)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ddbench
