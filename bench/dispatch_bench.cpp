// Cost of finding an item by name: the first and the last registered variable
// should cost about the same.
#include <benchmark/benchmark.h>

#include "refhost/host.hpp"
#include "shell/dd_data_model.hpp"

namespace {

void ValidityOf(benchmark::State& state, const char* name) {
  refhost::RefHost host;
  dd::DDDataModel model(host);
  host.InitAll(model);
  auto obj = std::dynamic_pointer_cast<dd::IDDVariable>(host.FindItem(name));
  const std::string key = name;
  for (auto _ : state) benchmark::DoNotOptimize(model.ComputeVarValidity(host.Kernel(), host.Model(), key, obj));
}

void BM_ValidityFirstVariable(benchmark::State& state) { ValidityOf(state, "unique_device_type_code"); }
void BM_ValidityLastVariable(benchmark::State& state) { ValidityOf(state, "__KOPA__InterfaceVersion"); }

void BM_RegisterEverything(benchmark::State& state) {
  for (auto _ : state) {
    refhost::RefHost host;
    dd::DDDataModel model(host);
    host.InitAll(model);
  }
}

}  // namespace

BENCHMARK(BM_ValidityFirstVariable);
BENCHMARK(BM_ValidityLastVariable);
BENCHMARK(BM_RegisterEverything);
