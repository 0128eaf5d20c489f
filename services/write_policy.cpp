/*
 * Checks values against their variables, then writes them to the device. CheckWrites runs each
 * typed value through CheckWritable and ParseValue. Each accepted value stays in the store while
 * later ones are checked, and the store is put back at the end. CarryOutWrites puts each value
 * into the store and runs its post-edit methods through RunWriteMethod, with one MethodRun for the
 * whole batch. After a refusal, Restore sets the store to what the device reports, or back to the
 * value it had before the write.
 */
#include "services/write_policy.hpp"

#include <exception>

#include "hart/link.hpp"
#include "host/error.hpp"
#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "methods/method_run.hpp"
#include "services/presentation.hpp"
#include "services/reader.hpp"
#include "services/write_value.hpp"
#include "shell/dd_data_model.hpp"

namespace refhost {
namespace {

// The store holds what the device holds: asked anew, or as before the write
// when no read command carries the variable or the device does not answer.
void Restore(RefHost& host, dd::DDDataModel& model, const std::string& name, const dd::Variant& before) {
  // The old value goes in first. An exception from planning or reading still leaves it in place,
  // and so does the early return for a variable that no read command carries.
  host.SetValue(name, before);
  try {
    const auto plan = PlanReads(host, {name});
    if (plan.units.empty()) return;
    const auto outcome = ReadFromDevice(host, model, plan);
    if (outcome.notRead.contains(name)) host.SetValue(name, before);
  } catch (const std::exception&) {
    host.SetValue(name, before);
  }
}

}  // namespace

Writability CheckWritable(RefHost& host, dd::DDDataModel& model, const std::string& name) {
  Writability out;
  const auto item = host.Items().Find(name, dd::Code(dd::ItemKind::Variable));
  auto variable = std::dynamic_pointer_cast<dd::IDDVariable>(item);
  if (!variable) {
    out.refusal = "no variable named '" + name + "' is registered";
    return out;
  }
  // Attributes and validity are computed against the store as it stands, so values that
  // CheckWrites placed for earlier entries count here.
  model.ComputeVarAttrs(host.Kernel(), host.Model(), name, variable);
  const bool valid = model.ComputeVarValidity(host.Kernel(), host.Model(), name, variable);
  out.object = RenderObject(*item);
  const auto handling = out.object.find("Handling");
  // The variable is writable only when Handling has an entry "0" holding boolean true; a missing
  // entry or a non-boolean one counts as read-only.
  const bool writable = handling != out.object.end() && handling->contains("0") && handling->at("0").is_boolean() &&
                        handling->at("0").get<bool>();
  if (const auto actions = out.object.find("PostEditActions"); actions != out.object.end()) {
    out.methods = RefNames(*actions);
  }
  // Only the first failing reason is kept: read-only, then invalid, then no method. The object and
  // methods are filled in even when the write is refused.
  if (!writable) {
    out.refusal = "the variable cannot be written";
  } else if (!valid) {
    out.refusal = "the variable is not valid in the device's configuration";
  } else if (out.methods.empty()) {
    out.refusal = "the component names no post-edit method that writes it";
  }
  return out;
}

CheckedWrites CheckWrites(RefHost& host, dd::DDDataModel& model,
                          const std::vector<std::pair<std::string, std::string>>& typed, const std::string& language) {
  CheckedWrites out;
  std::vector<std::pair<std::string, dd::Variant>> before;
  for (const auto& [name, text] : typed) {
    auto writable = CheckWritable(host, model, name);
    std::string refusal = writable.refusal;
    Parsed parsed;
    if (refusal.empty()) {
      parsed = ParseValue(writable.object, text, language);
      refusal = parsed.refusal;
    }
    // A value the parser neither refuses nor produces gets the generic refusal. Any refusal also
    // discards the writes already accepted, so the request is all or nothing.
    if (!refusal.empty() || !parsed.value) {
      out.refused = name;
      out.refusal = refusal.empty() ? "the value is not accepted" : refusal;
      out.writes.clear();
      break;
    }
    before.emplace_back(name, host.Value(name));
    host.SetValue(name, *parsed.value);
    out.writes.push_back({name, *parsed.value, std::move(writable.methods)});
  }
  // Newest first, so a name typed twice ends at its value before the first entry. With x at 1,
  // typed as 2 then 3, before holds (x,1),(x,2), and this pass sets 2 and then 1.
  for (auto it = before.rbegin(); it != before.rend(); ++it) host.SetValue(it->first, it->second);
  return out;
}

bool WriteOutcome::AllWritten() const {
  // True for an empty list too.
  for (const auto& result : results) {
    if (result.status != WriteResult::Status::Written) return false;
  }
  return true;
}

WriteOutcome CarryOutWrites(RefHost& host, dd::DDDataModel& model, const std::vector<Write>& writes,
                            const WriteOptions& options) {
  WriteOutcome outcome;
  RunHooks hooks;
  hooks.language = options.language;
  hooks.exchangeLimit = options.exchangeLimit;
  hooks.echo = options.echo;
  // Nobody answers a write's methods: a question ends them as an abort would.
  MethodRun run(host.HostState(), std::move(hooks));
  bool stopped = false;
  for (const auto& write : writes) {
    WriteResult result{write.name, WriteResult::Status::NotTried, {}};
    if (stopped) {
      outcome.results.push_back(std::move(result));
      continue;
    }
    const auto before = host.Value(write.name);
    host.SetValue(write.name, write.value);
    std::string refusal;
    try {
      for (const auto& method : write.methods) {
        // Called before each method, not once per write; a write with no methods never calls it
        // and goes straight to the held-value check.
        if (options.onStep) options.onStep(write, method);
        run.Next();
        refusal = RunWriteMethod(host, model, method, options.language, options.caller);
        if (!refusal.empty()) break;
      }
    } catch (const dd::Error& e) {
      refusal = e.Message();
    } catch (const hart::LinkError& e) {
      refusal = e.what();
    }
    if (!refusal.empty()) {
      result.status = WriteResult::Status::Refused;
      result.message = refusal;
      Restore(host, model, write.name, before);
      stopped = true;
    } else if (auto held = HeldInstead(host, write.name, write.value, options.language); !held.empty()) {
      result.status = WriteResult::Status::HeldInstead;
      result.message = std::move(held);
      stopped = true;
    } else {
      result.status = WriteResult::Status::Written;
    }
    outcome.results.push_back(std::move(result));
  }
  return outcome;
}

}  // namespace refhost
