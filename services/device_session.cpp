/*
 * Keeps one device's session state on top of the host: Connect attaches the link and reads only
 * the readable variables that still hold no value, and Read adds each named variable's unit holder
 * before planning the exchanges. The unit relations and refresh relations are asked once, by
 * LearnRelations, and cached in unitHolders_ and refreshes_. UnitHolder and StaleAfterWrite both
 * rely on that cache, so the first call to either pays for the scan of every registered item.
 */
#include "services/device_session.hpp"

#include <algorithm>

#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "services/configuration.hpp"
#include "shell/dd_data_model.hpp"

namespace refhost {
namespace {

// Appends only names not yet present, keeping first-seen order; the search is linear, which suits
// short name lists.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

DeviceSession::DeviceSession(RefHost& host, dd::DDDataModel& model, Jobs::Options jobs)
    : host_(host), model_(model), jobs_(jobs) {}

ReadOutcome DeviceSession::Connect(std::shared_ptr<hart::Link> link, const ReadStep& step) {
  host_.AttachLink(std::move(link));
  std::vector<std::string> missing;
  for (const auto& name : ReadableVariables(host_)) {
    if (host_.Value(name).IsEmpty()) missing.push_back(name);
  }
  // Every readable value is already held, so no exchange with the device takes place and a default
  // outcome is returned.
  if (missing.empty()) return {};
  return ReadFromDevice(host_, model_, PlanReads(host_, missing), step);
}

ReadOutcome DeviceSession::Read(const std::vector<std::string>& names, const ReadStep& step) {
  // Names the caller gave keep their order, and unit holders follow them without repeats: {PV, SV}
  // both held by U become {PV, SV, U}.
  auto wanted = names;
  for (const auto& name : names) {
    if (const auto holder = UnitHolder(name)) AddOnce(wanted, *holder);
  }
  return ReadFromDevice(host_, model_, PlanReads(host_, wanted), step);
}

void DeviceSession::LearnRelations() {
  if (relationsKnown_) return;
  // The relations are asked once: their lists never follow the values.
  unitHolders_ = refhost::UnitHolders(host_, model_);
  for (const auto& item : host_.RegisteredItems()) {
    auto relation = std::dynamic_pointer_cast<dd::IDDRefreshRelation>(item);
    // Skips items that fail the cast or whose node is not of the refresh-relation kind.
    if (!relation || item->RefNode()->Kind() != dd::Code(dd::ItemKind::RefreshRelation)) continue;
    model_.ComputeRefreshSpecifier(host_.Kernel(), host_.Model(), item->RefNode()->Name(), relation);
    const auto rendered = RenderObject(*item);
    const auto watch = rendered.find("WatchList");
    const auto update = rendered.find("UpdateList");
    // The specifier is computed before rendering; a relation whose rendering lacks either list
    // adds nothing.
    if (watch == rendered.end() || update == rendered.end()) continue;
    const auto updates = RefNames(*update);
    // Each watched variable maps to every updated name, merged across all relations without
    // duplicates.
    for (const auto& watched : RefNames(*watch)) {
      auto& list = refreshes_[watched];
      for (const auto& name : updates) AddOnce(list, name);
    }
  }
  // Set only after the whole pass, so a scan that throws is tried again on the next call.
  relationsKnown_ = true;
}

const std::map<std::string, std::string>& DeviceSession::UnitHolders() {
  LearnRelations();
  return unitHolders_;
}

std::optional<std::string> DeviceSession::UnitHolder(const std::string& name) {
  const auto& holders = UnitHolders();
  const auto it = holders.find(name);
  if (it == holders.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> DeviceSession::StaleAfterWrite(const std::string& name) {
  LearnRelations();
  // The written variable itself always comes first.
  std::vector<std::string> stale{name};
  if (const auto refresh = refreshes_.find(name); refresh != refreshes_.end()) {
    for (const auto& variable : refresh->second) AddOnce(stale, variable);
  }
  // n is fixed before the loop, so only the written variable and its refresh targets get their
  // unit holders added, not holders of holders: writing X that refreshes Y, whose unit U holds,
  // gives {X, Y, U}.
  for (std::size_t i = 0, n = stale.size(); i < n; ++i) {
    if (const auto holder = unitHolders_.find(stale[i]); holder != unitHolders_.end()) AddOnce(stale, holder->second);
  }
  return stale;
}

}  // namespace refhost
