// Cost of finding an item by name: the first and the last registered variable
// should cost about the same (P2), measured on the no-op host so that the
// dispatch is most of what is measured; and registering everything.
#include <benchmark/benchmark.h>

#include "bench/noop_host.hpp"
#include "catalog/registration/item_names.hpp"
#include "methods/host.hpp"
#include "shell/dd_data_model.hpp"

namespace ddbench {
namespace {

// Neither variable has a validity condition: the difference is finding the name.
void ValidityOf(benchmark::State& state, std::string_view name) {
  const auto host = ConnectedNoopHost();
  dd::DDDataModel model(*host);
  auto obj = std::dynamic_pointer_cast<dd::IDDVariable>(host->Registered(name, dd::ItemKind::Variable));
  const std::string key(name);
  for (auto _ : state) benchmark::DoNotOptimize(model.ComputeVarValidity(host->Kernel(), host->Model(), key, obj));
}

void BM_ValidityFirstVariable(benchmark::State& state) { ValidityOf(state, dd::catalog::kVariableNames.front()); }
void BM_ValidityLastVariable(benchmark::State& state) { ValidityOf(state, dd::catalog::kVariableNames.back()); }

void BM_RegisterEverything(benchmark::State& state) {
  for (auto _ : state) {
    refhost::RefHost host;
    dd::DDDataModel model(host);
    host.InitAll(model);
  }
}

BENCHMARK(BM_ValidityFirstVariable);
BENCHMARK(BM_ValidityLastVariable);
BENCHMARK(BM_RegisterEverything)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ddbench
