/*
 * Plans and performs reading variables through the device's read commands. ReadExchanges expands
 * each read command into units: one per plain transaction, and one per index value for indexed
 * transactions, each listing the variables its reply carries. PlanReads picks units that together
 * carry the wanted variables, and ReadFromDevice sends them in two passes. LowerBound estimates
 * the fewest units any plan could need. Describing a command under each index value changes the
 * index variable's host value, which ReadExchanges restores afterwards.
 */
#include "services/reader.hpp"

#include <algorithm>
#include <set>

#include "exchange/command_exchange.hpp"
#include "exchange/master.hpp"
#include "host/commands.hpp"
#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "refhost/command_objects.hpp"
#include "refhost/list_node.hpp"
#include "shell/dd_data_model.hpp"

namespace refhost {
namespace {

constexpr std::string_view kCaller = "Host.Read";
// Each unit's frame is sent up to kRetries + 1 = 3 times, stopping once it is answered.
constexpr int kRetries = 2;

// What a reply carries after its status bytes, constants and index left out.
std::vector<std::string> Carried(const CommandDescription::Transaction& transaction, const std::string& index) {
  std::vector<std::string> out;
  // Reply fields 0 and 1 are skipped. Fields with no reference name, the index variable itself and
  // repeated names are also left out.
  for (std::size_t i = 2; i < transaction.reply.size(); ++i) {
    auto name = RefName(*transaction.reply[i]);
    if (!name.empty() && name != index && std::find(out.begin(), out.end(), name) == out.end()) {
      out.push_back(std::move(name));
    }
  }
  return out;
}

std::vector<std::int32_t> IndexValues(RefHost& host, const std::string& index) {
  std::vector<std::int32_t> out;
  const auto item = host.Items().Find(index, dd::Code(dd::ItemKind::Variable));
  auto type = item ? item->Child("TypeInfo") : nullptr;
  // When TypeInfo has no IndexValues yet, the host's describeVariable hook, if set, fills in the
  // item, and TypeInfo is read again.
  if (!type || !type->Child("IndexValues")) {
    // The host has not asked for the index variable yet.
    if (const auto& describe = host.HostState().describeVariable; describe && item) {
      Ptr<dd::IDDVariable> obj = std::dynamic_pointer_cast<dd::IDDVariable>(item);
      describe(index, obj);
      type = item->Child("TypeInfo");
    }
  }
  const auto values = type ? std::dynamic_pointer_cast<ListNode>(type->Child("IndexValues")) : nullptr;
  if (!values) return out;
  for (const auto& value : values->Items()) {
    // Non-numeric entries are dropped, and numbers are truncated to 32-bit integers.
    if (const auto number = value.Number()) out.push_back(static_cast<std::int32_t>(*number));
  }
  return out;
}

}  // namespace

std::vector<ReadUnit> ReadExchanges(RefHost& host) {
  const auto& state = host.SharedState();
  // Describing command 0 fills commandNames, and the loop below iterates over a copy of it.
  DescribeCommand(state, 0, kCaller);  // finds the commands' numbers
  const auto numbers = state->commandNames;
  std::vector<ReadUnit> units;
  for (const auto& [number, name] : numbers) {
    const auto command = DescribeCommand(state, number, kCaller);
    if (command.operation != static_cast<std::int32_t>(dd::CommandOperation::Read)) continue;
    // Transactions by index variable, to tell which index values more than one admits.
    std::map<std::int32_t, int> admitted;
    std::vector<std::pair<const CommandDescription::Transaction*, std::string>> indexed;
    for (const auto& transaction : command.transactions) {
      const auto* field = IndexField(transaction);
      if (!field) {
        units.push_back({number, transaction.number, "", 0, false, Carried(transaction, "")});
        continue;
      }
      indexed.emplace_back(&transaction, RefName(*field));
      // admitted counts, for each index value, how many indexed transactions of this command
      // accept it. Example: two transactions that both list value 3 give admitted[3] = 2, so both
      // units for 3 are marked ambiguous.
      for (const auto value : IndexValues(host, indexed.back().second)) ++admitted[value];
    }
    for (const auto& [transaction, index] : indexed) {
      const auto before = host.Value(index);
      for (const auto value : IndexValues(host, index)) {
        // The index is set before the command is described again, so the reply layout is the one
        // for this index value.
        host.SetValue(index, dd::Variant::Long(value));
        const auto at = DescribeCommand(state, number, kCaller);
        units.push_back({number, transaction->number, index, value, admitted[value] > 1,
                         Carried(at.Pick(transaction->number, kCaller), index)});
      }
      host.SetValue(index, before);
    }
  }
  return units;
}

std::int32_t LowerBound(const std::vector<ReadUnit>& exchanges, const std::vector<std::string>& variables) {
  std::set<std::string> left(variables.begin(), variables.end());
  std::vector<bool> forced(exchanges.size(), false);
  for (const auto& name : variables) {
    std::size_t found = 0, count = 0;
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
      const auto& carried = exchanges[i].variables;
      if (std::find(carried.begin(), carried.end(), name) != carried.end()) {
        found = i;
        ++count;
      }
    }
    // A variable carried by exactly one exchange forces that exchange into any complete plan.
    if (count == 1) forced[found] = true;
  }
  std::int32_t bound = 0;
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    if (!forced[i]) continue;
    ++bound;
    for (const auto& v : exchanges[i].variables) left.erase(v);
  }
  std::size_t most = 0;
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    if (forced[i]) continue;
    const auto n = static_cast<std::size_t>(std::count_if(exchanges[i].variables.begin(), exchanges[i].variables.end(),
                                                          [&](const auto& v) { return left.contains(v); }));
    most = std::max(most, n);
  }
  // The variables left after the forced exchanges need at least their count divided by the largest
  // cover of any unforced exchange, rounded up. Example: 5 left with a best cover of 2 add (5 + 2
  // - 1) / 2 = 3.
  if (!left.empty() && most > 0) bound += static_cast<std::int32_t>((left.size() + most - 1) / most);
  return bound;
}

namespace {

// The registered variables the exchanges carry, in registration order.
std::vector<std::string> Carried(RefHost& host, const std::vector<ReadUnit>& units) {
  std::set<std::string> carried;
  for (const auto& unit : units) carried.insert(unit.variables.begin(), unit.variables.end());
  std::vector<std::string> out;
  for (const auto& item : host.RegisteredItems()) {
    const auto name = item->RefNode()->Name();
    if (item->RefNode()->Kind() == dd::Code(dd::ItemKind::Variable) && carried.contains(name)) out.push_back(name);
  }
  return out;
}

}  // namespace

std::vector<std::string> ReadableVariables(RefHost& host) { return Carried(host, ReadExchanges(host)); }

ReadPlan PlanReads(RefHost& host, const std::vector<std::string>& wanted) {
  auto units = ReadExchanges(host);
  // An empty wanted list means every registered variable some exchange carries. Names no exchange
  // carries go to unreadable, once each.
  const auto names = wanted.empty() ? Carried(host, units) : wanted;
  ReadPlan plan;
  std::set<std::string> left;
  for (const auto& name : names) {
    const bool carried = std::any_of(units.begin(), units.end(), [&](const ReadUnit& u) {
      return std::find(u.variables.begin(), u.variables.end(), name) != u.variables.end();
    });
    if (carried) {
      left.insert(name);
    } else if (std::find(plan.unreadable.begin(), plan.unreadable.end(), name) == plan.unreadable.end()) {
      plan.unreadable.push_back(name);
    }
  }
  const auto covers = [&](const ReadUnit& unit) {
    return static_cast<std::size_t>(
        std::count_if(unit.variables.begin(), unit.variables.end(), [&](const auto& v) { return left.contains(v); }));
  };
  std::vector<bool> taken(units.size(), false);
  const auto take = [&](std::size_t i) {
    taken[i] = true;
    for (const auto& v : units[i].variables) left.erase(v);
  };
  // A variable that only one exchange carries decides that exchange.
  for (const auto& name : std::vector<std::string>(left.begin(), left.end())) {
    std::size_t found = units.size(), count = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (std::find(units[i].variables.begin(), units[i].variables.end(), name) != units[i].variables.end()) {
        found = i;
        ++count;
      }
    }
    if (count == 1 && !taken[found]) {
      take(found);
      units[found].forced = true;
    }
  }
  while (!left.empty()) {
    std::size_t best = units.size(), most = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
      // Of equal covers, an exchange that means the same in every configuration.
      const auto n = covers(units[i]);
      // Greedy cover: the exchange covering the most unread variables is taken. On an equal
      // positive cover, a non-ambiguous exchange replaces an ambiguous best. The n > 0 test stops
      // units[best] from being read while best is still units.size().
      if (!taken[i] && (n > most || (n == most && n > 0 && units[best].ambiguous && !units[i].ambiguous))) {
        best = i;
        most = n;
      }
    }
    // No untaken exchange covers anything still left, so those variables stay out of the plan.
    if (best == units.size()) break;
    take(best);
  }
  // Units keep the order ReadExchanges gave them, not the order in which they were picked.
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (taken[i]) plan.units.push_back(units[i]);
  }
  return plan;
}

ReadOutcome ReadFromDevice(RefHost& host, dd::DDDataModel& model, const ReadPlan& plan, const ReadStep& step) {
  const auto& state = host.SharedState();
  if (!state->link) throw dd::Error(dd::hresult::kFail, std::string(kCaller), "no device is connected");
  ReadOutcome outcome;

  for (const auto& name : plan.unreadable) outcome.notRead[name] = "no read command carries it";
  std::set<std::string> done;
  // A device that stopped answering is not asked on through the whole plan.
  constexpr int kSilentExchanges = 2;
  int silent = 0;
  const auto total = static_cast<std::int32_t>(plan.units.size());
  std::int32_t started = 0;
  bool stopped = false;
  const auto read = [&](const ReadUnit& unit) {
    // Once step returns false, every later unit is reported as cancelled without an exchange. step
    // receives the number of units started so far and the total.
    stopped = stopped || (step && !step(started, total));
    ++started;
    if (stopped) {
      for (const auto& v : unit.variables) {
        if (!done.contains(v)) outcome.notRead.try_emplace(v, "cancelled");
      }
      return;
    }
    // After two units in a row went unanswered, each remaining unit is reported without being sent
    // and is not counted in planned.
    if (silent >= kSilentExchanges) {
      for (const auto& v : unit.variables) {
        if (!done.contains(v)) outcome.notRead.try_emplace(v, "the device stopped answering");
      }
      return;
    }
    ++outcome.planned;
    if (unit.forced) ++outcome.forced;
    // The index variable is set before the command is described, so the frame is built for this
    // unit's index value.
    if (!unit.index.empty()) host.SetValue(unit.index, dd::Variant::Long(unit.indexValue));
    const auto command = DescribeCommand(state, unit.command, kCaller);
    const auto& transaction = command.Pick(unit.transaction, kCaller);
    const auto frame = BuildFrame(*state, command, transaction, kCaller);
    MasterReply reply;
    for (int attempt = 0; attempt <= kRetries && !reply.answered; ++attempt) {
      ++outcome.exchanges;
      reply = Transact(state, command, transaction, frame, kCaller);
    }
    // Any answered unit resets the silent count, including one whose reply carried no data.
    silent = reply.answered ? 0 : silent + 1;
    std::string why;
    if (!reply.answered) {
      why = reply.problem.empty() ? "no answer" : "unreadable reply (" + reply.problem + ")";
    } else {
      StoreReply(*state, transaction, reply.answer);
      // An answered reply without data takes the command's response text for its code as the
      // reason.
      if (!reply.answer.carriesData) why = command.ResponseText(reply.answer.responseCode, state->language);
    }
    for (const auto& v : unit.variables) {
      if (!why.empty()) {
        // try_emplace keeps the first reason a variable failed with. A later unit that reads the
        // variable erases that reason, and read lists each variable only once.
        outcome.notRead.try_emplace(v, why);
      } else {
        outcome.notRead.erase(v);
        if (done.insert(v).second) outcome.read.push_back(v);
      }
    }
  };
  for (const auto& unit : plan.units) {
    if (!unit.ambiguous) read(unit);
  }
  // What an ambiguous index means depends on the configuration just read.
  for (const auto& unit : plan.units) {
    if (!unit.ambiguous) continue;
    if (stopped) {
      read(unit);
      continue;
    }
    // The unit's last variable stands for the whole unit. This pass runs after every unambiguous
    // unit, so if the component finds that variable invalid under the configuration just read, the
    // unit is skipped and its unread variables get kOtherMeaning as their reason.
    const auto& element = unit.variables.back();
    const auto item = host.Items().Find(element, dd::Code(dd::ItemKind::Variable));
    auto obj = std::dynamic_pointer_cast<dd::IDDVariable>(item);
    if (obj && !model.ComputeVarValidity(host.Kernel(), host.Model(), element, obj)) {
      ++outcome.skipped;
      for (const auto& v : unit.variables) {
        if (!done.contains(v)) outcome.notRead.try_emplace(v, std::string(kOtherMeaning));
      }
      continue;
    }
    read(unit);
  }
  return outcome;
}

}  // namespace refhost
