// The web host's page of root_menu's largest submenu: what the server asks of
// the component to build it, and its time against the component's own time to
// describe the same items.
#include <benchmark/benchmark.h>

#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "services/device_session.hpp"
#include "shell/dd_data_model.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"
#include "web/host_session.hpp"

namespace ddbench {
namespace {

// Owns the whole served stack for one benchmark run. Members are built in declaration order, so
// `host` exists before `model` is built from it. The unique_ptrs are destroyed in reverse order,
// so `session`, which was built over `*core`, is destroyed before `core`.
struct Served {
  refhost::RefHost host;
  dd::DDDataModel model{host, dd::ComponentSettings{}};
  std::unique_ptr<refhost::DeviceSession> core;
  std::unique_ptr<web::HostSession> session;
  Served() {
    // InitAll and Connect run on the host before the simulated device is attached and the store is
    // seeded from it, and the two sessions are created last.
    host.InitAll(model);
    host.Connect(model);
    auto attached = std::make_shared<sim::SimulatedDevice>();

    sim::Attach(host, attached);
    sim::SeedStore(host, *attached);
    core = std::make_unique<refhost::DeviceSession>(host, model);
    session = std::make_unique<web::HostSession>(*core, web::SessionOptions{});
  }
};

// The submenu of root_menu whose page has the most entries.
std::string LargestSubmenu(web::HostSession& session) {
  // Starts empty with a count of zero, so if no submenu page has any entries the result is the
  // empty string.
  std::string best;
  std::size_t most = 0;
  const auto tree = session.Tree("root_menu", "");
  for (const auto& menu : tree["menus"]) {
    const auto name = menu["name"].get<std::string>();
    // Every submenu page is built in full just to count its entries; this happens in setup,
    // outside the timed loop.
    const auto entries = session.MenuPage(name, "")["entries"].size();
    // The comparison is strictly greater, so a tie keeps the earlier menu: with entry counts 3, 7,
    // 7 the first menu with seven wins.
    if (entries > most) {
      most = entries;
      best = name;
    }
  }
  return best;
}

void BM_MenuPageServer(benchmark::State& state) {
  Served s;
  const auto name = LargestSubmenu(*s.session);
  refhost::Json page;
  // Each iteration builds the page and serialises it with dump(), so the time includes producing
  // the JSON text.
  for (auto _ : state) {
    page = s.session->MenuPage(name, "");
    benchmark::DoNotOptimize(page.dump());
  }
  state.SetLabel(name);
  // These counters read the page kept from the last iteration; the request and operation figures
  // are ones the page itself reports.
  state.counters["entries"] = static_cast<double>(page["entries"].size());
  state.counters["items_asked"] = page["component_requests"].get<double>();
  state.counters["operations"] = page["component_operations"].get<double>();
}

// The same items described straight through the component: the menu, then each
// entry's attributes and validity.
void BM_MenuPageDescribe(benchmark::State& state) {
  Served s;
  const auto name = LargestSubmenu(*s.session);
  const auto page = s.session->MenuPage(name, "");
  struct Item {
    std::string name;
    std::int32_t kind;
    dd::Ptr<dd::HostObject> object;
  };
  std::vector<Item> items;
  // Adds each name and kind pair once and looks its object up now, so the timed loop does no
  // look-ups. A unit variable shared by several entries is therefore described only once.
  const auto add = [&](const std::string& item, dd::ItemKind kind) {
    for (const auto& known : items) {
      if (known.name == item && known.kind == dd::Code(kind)) return;
    }
    items.push_back({item, dd::Code(kind), s.host.Items().Find(item, dd::Code(kind))});
  };
  add(name, dd::ItemKind::Menu);
  for (const auto& entry : page["entries"]) {
    const auto kind = entry["kind"].get<std::string>();
    if (kind == "variable") add(entry["name"], dd::ItemKind::Variable);
    if (kind == "menu") add(entry["name"], dd::ItemKind::Menu);
    if (kind == "method") add(entry["name"], dd::ItemKind::Method);
    if (entry.contains("unit_variable") && entry["unit_variable"].is_string()) {
      add(entry["unit_variable"], dd::ItemKind::Variable);
    }
  }
  auto& m = s.model;
  auto& h = s.host;
  for (auto _ : state) {
    for (const auto& item : items) {
      // Menus get attributes only, while methods and variables also get validity, whose result
      // goes through DoNotOptimize so it is not dropped.
      if (item.kind == dd::Code(dd::ItemKind::Menu)) {
        auto menu = std::dynamic_pointer_cast<dd::IDDMenu>(item.object);
        m.ComputeMenuAttrs(h.Kernel(), h.Model(), item.name, menu);
      } else if (item.kind == dd::Code(dd::ItemKind::Method)) {
        auto method = std::dynamic_pointer_cast<dd::IDDMethod>(item.object);
        m.ComputeMethodAttrs(h.Kernel(), h.Model(), item.name, method);
        benchmark::DoNotOptimize(m.ComputeMethodValidity(h.Kernel(), h.Model(), item.name, method));
      } else {
        auto variable = std::dynamic_pointer_cast<dd::IDDVariable>(item.object);
        m.ComputeVarAttrs(h.Kernel(), h.Model(), item.name, variable);
        benchmark::DoNotOptimize(m.ComputeVarValidity(h.Kernel(), h.Model(), item.name, variable));
      }
    }
  }
  state.SetLabel(name);
  state.counters["items"] = static_cast<double>(items.size());
}

BENCHMARK(BM_MenuPageServer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPageDescribe)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ddbench
