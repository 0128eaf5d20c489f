// The heaviest single requests on a connected reference host: answers rebuilt
// on every request (refresh_main's 258 references, command 144's 13
// transactions, a table copied entry by entry), and one method run against the
// simulated device.
#include <benchmark/benchmark.h>

#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "shell/dd_data_model.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"

namespace ddbench {
namespace {

using dd::Ptr;

// Registered and connected: arrays, collections and every variable asked for once.
struct Connected {
  refhost::RefHost host;
  dd::DDDataModel model{host};
  Connected() {
    host.InitAll(model);
    host.Connect(model);
  }
  template <class I>
  Ptr<I> Registered(const std::string& name, dd::ItemKind kind) {
    return std::dynamic_pointer_cast<I>(host.Items().Find(name, dd::Code(kind)));
  }
};

template <class I>
using Operation = Ptr<I> (dd::DDDataModel::*)(const dd::DDDataModel::Kernel&, const dd::DDDataModel::Model&,
                                              const std::string&, Ptr<I>&);

// The same registered object asked for again and again, as a host refreshes it.
template <class I>
void Request(benchmark::State& state, Operation<I> operation, const std::string& name, dd::ItemKind kind) {
  Connected c;
  auto obj = c.Registered<I>(name, kind);
  if (!obj) return state.SkipWithError("not registered");
  for (auto _ : state) benchmark::DoNotOptimize((c.model.*operation)(c.host.Kernel(), c.host.Model(), name, obj));
}

void BM_Request_refresh_main(benchmark::State& state) {
  Request<dd::IDDRefreshRelation>(state, &dd::DDDataModel::ComputeRefreshSpecifier, "refresh_main",
                                  dd::ItemKind::RefreshRelation);
}

void BM_Request_private_label_distributor(benchmark::State& state) {
  Request<dd::IDDVariable>(state, &dd::DDDataModel::ComputeVarAttrs, "private_label_distributor",
                           dd::ItemKind::Variable);
}

void BM_Request_upload_variables(benchmark::State& state) {
  Request<dd::IDDMenu>(state, &dd::DDDataModel::ComputeMenuAttrs, "upload_variables", dd::ItemKind::Menu);
}

void BM_Request_units_code(benchmark::State& state) {
  Request<dd::IDDVariable>(state, &dd::DDDataModel::ComputeVarAttrs, "units_code", dd::ItemKind::Variable);
}

void BM_Request_read_member_of_variable_array(benchmark::State& state) {
  Connected c;
  const std::string name = "read_member_of_variable_array";
  for (auto _ : state) {
    // A fresh command each time, as a host hands one in: transactions are appended.
    auto obj = dd::New<dd::IDDHartCommand>(c.host);
    benchmark::DoNotOptimize(c.model.ComputeCmdAttrs(c.host.Kernel(), c.host.Model(), name, obj));
  }
}

// 4 mA, then End: the loop test sets a fixed current, the user ends it, and its
// abort method takes the device out of fixed-current mode.
void BM_Run_loop_test(benchmark::State& state) {
  const std::string name = "loop_test";
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<Connected>();
    auto attached = std::make_shared<sim::SimulatedDevice>();

    sim::Attach(c->host, attached);
    sim::SeedStore(c->host, *attached);
    c->host.HostState().answers = {"0", "3"};
    Ptr<dd::HostObject> obj = c->Registered<dd::IDDMethod>(name, dd::ItemKind::Method);
    bool inAbort = false;
    state.ResumeTiming();
    c->model.ExecuteMethodBody(c->host.Kernel(), c->host.Model(), name, obj, inAbort);
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Request_refresh_main);
BENCHMARK(BM_Request_private_label_distributor);
BENCHMARK(BM_Request_upload_variables);
BENCHMARK(BM_Request_read_member_of_variable_array);
BENCHMARK(BM_Request_units_code);
BENCHMARK(BM_Run_loop_test);

}  // namespace
}  // namespace ddbench
