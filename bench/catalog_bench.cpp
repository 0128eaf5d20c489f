// Cost of the largest answers, rebuilt on every request: refresh_main's 258
// references, and command 144's 13 transactions resolved through the live model.
#include <benchmark/benchmark.h>

#include "refhost/host.hpp"
#include "shell/dd_data_model.hpp"

namespace {

struct Loaded {
  refhost::RefHost host;
  dd::DDDataModel model{host};
  Loaded() {
    host.InitAll(model);
    host.FillArraysAndCollections(model);
  }
};

void BM_RefreshMain(benchmark::State& state) {
  Loaded l;
  auto obj = std::dynamic_pointer_cast<dd::IDDRefreshRelation>(l.host.FindItem("refresh_main"));
  const std::string name = "refresh_main";
  for (auto _ : state) {
    benchmark::DoNotOptimize(l.model.ComputeRefreshSpecifier(l.host.Kernel(), l.host.Model(), name, obj));
  }
}

void BM_ReadMemberOfVariableArray(benchmark::State& state) {
  Loaded l;
  const std::string name = "read_member_of_variable_array";
  for (auto _ : state) {
    // A fresh command each time, as a host hands one in: transactions are appended.
    auto obj = dd::New<dd::IDDHartCommand>(l.host);
    benchmark::DoNotOptimize(l.model.ComputeCmdAttrs(l.host.Kernel(), l.host.Model(), name, obj));
  }
}

}  // namespace

BENCHMARK(BM_RefreshMain);
BENCHMARK(BM_ReadMemberOfVariableArray);
