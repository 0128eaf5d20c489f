/*
 * Serves a device session to a web API as JSON: identity and status, menu trees and pages,
 * variable entries, reads, writes, trend samples, background jobs and one interactive method at a
 * time. Anything that touches the host runs as a job of the owner `jobs_`: quick and device work
 * goes through `Do`, which turns a busy owner into a 409, and methods run as an exclusive
 * background job submitted through `Start`. A running method and the request handlers meet in
 * `dialogue_` under `dialogueMutex_`, where questions, answers, delays and aborts are exchanged
 * and `jobs_.Notify()` wakes the waiting job. Link state, the cached identity and file summary,
 * and the ids of submitted jobs are kept under `statusMutex_`. The constructor's start job fills
 * the languages, post-edit methods, unit dependents and first identity, and the destructor stops,
 * aborts, cancels and awaits every job this session submitted.
 */
#include "web/host_session.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "exchange/command_exchange.hpp"
#include "exchange/secrets.hpp"
#include "exchange/wire_type.hpp"
#include "host/item_kind.hpp"
#include "methods/method_run.hpp"
#include "refhost/list_node.hpp"
#include "refhost/multilingual.hpp"
#include "services/configuration.hpp"
#include "services/menu_walk.hpp"
#include "services/presentation.hpp"
#include "services/reader.hpp"
#include "services/write_policy.hpp"
#include "services/write_value.hpp"

namespace web {
namespace {

using dd::Ptr;
using refhost::WireKind;

// Item kind codes, compared with `RefNode()->Kind()` and menu entry kinds and passed to `Find`.
constexpr auto kVariable = dd::Code(dd::ItemKind::Variable);
constexpr auto kMenu = dd::Code(dd::ItemKind::Menu);
constexpr auto kMethod = dd::Code(dd::ItemKind::Method);

// Returns a pointer into `object`, valid only while `object` lives, or null when `object` is not
// an object or lacks the key; callers chain it to walk nested JSON without throwing.
const Json* Field(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Gives "" when the key is missing or not a string; otherwise `PickLanguage` selects the text for
// `language`. The format fields pass "" as the language.
std::string Text(const Json& object, const char* key, const std::string& language) {
  const auto* text = Field(object, key);
  return text && text->is_string() ? refhost::PickLanguage(text->get<std::string>(), language) : std::string();
}

// Only the access code parameter counts as secret: its value is never returned, never read from
// the device by `Read` or `Send`, and its refusals omit the value.
bool IsSecret(const std::string& name) { return name == refhost::kAccessCodeParameter; }

// The word sent as an entry's "type"; any kind outside the listed cases falls back to "integer".
const char* KindWord(WireKind kind) {
  switch (kind) {
    case WireKind::Float:
    case WireKind::Double: return "number";
    case WireKind::Signed:
    case WireKind::Unsigned:
    case WireKind::Index: return "integer";
    case WireKind::Enumerated: return "enumeration";
    case WireKind::BitEnumerated: return "bits";
    case WireKind::Ascii:
    case WireKind::PackedAscii: return "text";
    case WireKind::Password: return "password";
    case WireKind::Date: return "date";
  }
  return "integer";
}

// A missing or non-numeric "Kind" is taken as the fixed code 3.
WireKind KindOf(const Json& type) {
  const auto* kind = Field(type, "Kind");
  return static_cast<WireKind>(kind && kind->is_number() ? kind->get<int>() : 3);
}

// Takes only the first limit, at key "0": `{"MinValue":{"0":{"value":4}}}` gives 4; any missing
// step or a non-numeric value gives JSON null.
Json Limit(const Json& type, const char* which) {
  const auto* limits = Field(type, which);
  const auto* first = limits ? Field(*limits, "0") : nullptr;
  const auto* value = first ? Field(*first, "value") : nullptr;
  return value && value->is_number() ? *value : Json(nullptr);
}

// One `{value, text, help}` per entry with a numeric "Value"; entries without one are skipped, and
// a missing or non-array list gives an empty array.
Json Entries(const Json& type, const char* list, const std::string& language) {
  Json out = Json::array();
  const auto* entries = Field(type, list);
  if (!entries || !entries->is_array()) return out;
  for (const auto& entry : *entries) {
    const auto* value = Field(entry, "Value");
    if (!value || !value->is_number()) continue;
    out.push_back(
        {{"value", *value}, {"text", Text(entry, "Description", language)}, {"help", Text(entry, "Help", language)}});
  }
  return out;
}

// Both kinds of limit messages repeat the value: a secret's is said without it.
std::string Refusal(const std::string& name, const std::string& refusal) {
  return IsSecret(name) ? "the value is not accepted" : refusal;
}

// The languages the texts carry: every "|xx|" marker in the labels and helps.
void CollectLanguages(const Json& json, std::set<std::string>& out) {
  if (json.is_string()) {
    const auto& text = json.get_ref<const std::string&>();
    // The bound `i + 3 < size` keeps `text[i + 3]` in range; only two lowercase letters between
    // bars count, so "|en|Pressure|de|Druck" adds "en" and "de" while "|EN|" adds nothing.
    for (std::size_t i = 0; i + 3 < text.size(); ++i) {
      if (text[i] == '|' && std::islower(static_cast<unsigned char>(text[i + 1])) &&
          std::islower(static_cast<unsigned char>(text[i + 2])) && text[i + 3] == '|') {
        out.insert(text.substr(i + 1, 2));
      }
    }
  } else if (json.is_structured()) {
    // Arrays and objects are searched through every element or member value.
    for (const auto& element : json) CollectLanguages(element, out);
  }
}

}  // namespace

// Holds references into `core`, so the session must not outlive it. The start job scans only
// variable items: their labels give `languages_`, their post-edit action methods go to
// `postEditMethods_` so `Methods` hides them, and `identity_` is stored under `statusMutex_`
// because `Status` reads it there.
HostSession::HostSession(refhost::DeviceSession& core, SessionOptions options)
    : core_(core), host_(core.Host()), model_(core.Model()), jobs_(core.Owner()), options_(std::move(options)) {
  jobs_.Run("the session's start", refhost::JobKind::Quick, [this](refhost::JobContext&) {
    std::set<std::string> languages;
    for (const auto& item : host_.RegisteredItems()) {
      if (item->RefNode()->Kind() != kVariable) continue;
      const auto rendered = refhost::RenderObject(*item);
      if (const auto* label = Field(rendered, "Label")) CollectLanguages(*label, languages);
      if (const auto* actions = Field(rendered, "PostEditActions")) {
        for (auto& method : refhost::RefNames(*actions)) postEditMethods_.insert(std::move(method));
      }
    }
    languages_.assign(languages.begin(), languages.end());
    // Asks the unit and refresh relations once, now.
    for (const auto& [dependent, holder] : core_.UnitHolders()) unitDependents_[holder].push_back(dependent);
    const auto identity = Identity(options_.language);
    std::lock_guard status(statusMutex_);
    identity_ = identity;
    return Json();
  });
}

// `stopping_` is set first so every `WaitForAnswer` and `WaitDelay` predicate turns true;
// `RequestAbort` then voids any open question and wakes the job. The job ids are copied under
// `statusMutex_` so the cancels and awaits run without holding it.
HostSession::~HostSession() {
  {
    std::lock_guard dialogue(dialogueMutex_);
    stopping_ = true;
  }
  RequestAbort();
  std::vector<std::int64_t> own;
  {
    std::lock_guard status(statusMutex_);
    own = ownJobs_;
  }
  // They use this session: none may outlive it.
  for (const auto id : own) {
    jobs_.Cancel(id);
    jobs_.Await(id);
  }
}

// `valid` may be null; `WaitForAnswer` passes null when it only needs the description.
Json HostSession::Describe(const std::string& name, bool* valid) {
  return refhost::DescribeVariable(host_, model_, name, valid);
}

// A fresh walk per call; its operation count is added to `operations_`, which `Page` reports as
// "component_operations".
bool HostSession::Ask(const std::string& name, std::int32_t kind) {
  refhost::MenuWalk walk(host_, model_);
  const bool valid = walk.Ask(name, kind);
  operations_ += walk.Operations();
  return valid;
}

// `asked`: the variables asked for in this build, with their validity, so that
// each is asked once.
Json HostSession::VariableEntry(const std::string& name, bool readOnlyFlag, std::map<std::string, bool>& asked,
                                const std::string& language) {
  // Validity is asked at most once per name per build, unit holders included: two variables
  // sharing one unit holder ask the holder once.
  const auto ask = [&](const std::string& variable) {
    const auto found = asked.find(variable);
    if (found != asked.end()) return found->second;
    return asked[variable] = Ask(variable, kVariable);
  };
  const bool valid = ask(name);
  const auto item = host_.Items().Find(name, kVariable);
  const auto object = refhost::RenderObject(*item);
  const auto* typePtr = Field(object, "TypeInfo");
  const Json type = typePtr ? *typePtr : Json::object();
  const auto kind = KindOf(type);
  const auto value = host_.Value(name);

  // The variable's own unit wins; only when it is empty does the holder's shown value serve as the
  // unit, and only if the holder has a value. "unit_variable" names the holder either way.
  auto unit = refhost::UnitOf(object, language);
  std::string unitHolder;
  if (const auto holder = core_.UnitHolder(name)) {
    unitHolder = *holder;
    if (unit.empty()) {
      ask(unitHolder);
      const auto holderValue = host_.Value(unitHolder);
      if (!holderValue.IsEmpty()) {
        unit = refhost::ShowValue(unitHolder, refhost::RenderObject(*host_.Items().Find(unitHolder, kVariable)),
                                  holderValue, language);
      }
    }
  }
  // Writable only when `Handling["0"]` is the boolean true.
  const auto* handling = Field(object, "Handling");
  const auto* write = handling ? Field(*handling, "0") : nullptr;
  const bool writable = write && write->is_boolean() && write->get<bool>();
  const auto* actions = Field(object, "PostEditActions");
  const auto methods = actions ? refhost::RefNames(*actions) : std::vector<std::string>{};

  // "read_only" is true when the caller says so, when the variable is not writable, or when it has
  // no post-edit action methods. "value" is null for a secret or an empty value, while "shown" is
  // null only for an empty non-secret value.
  Json entry = {{"kind", "variable"},
                {"name", name},
                {"label", refhost::LabelOf(object, name, language)},
                {"help", Text(object, "Help", language)},
                {"type", KindWord(kind)},
                {"valid", valid},
                {"secret", IsSecret(name) || kind == WireKind::Password},
                {"value", IsSecret(name) || value.IsEmpty() ? Json(nullptr) : refhost::RenderVariant(value)},
                {"shown", value.IsEmpty() && !IsSecret(name) ? Json(nullptr)
                                                             : Json(refhost::ShowValue(name, object, value, language))},
                {"unit", unit},
                {"unit_variable", unitHolder.empty() ? Json(nullptr) : Json(unitHolder)},
                {"edit_format", Text(type, "EditFormat", "")},
                {"display_format", Text(type, "DisplayFormat", "")},
                {"read_only", readOnlyFlag || !writable || methods.empty()},
                {"min", Limit(type, "MinValue")},
                {"max", Limit(type, "MaxValue")}};
  // "size", "entries" and "bits" are added only when the type carries them or the kind calls for
  // them.
  if (const auto* size = Field(type, "Size")) entry["size"] = *size;
  if (kind == WireKind::Enumerated) entry["entries"] = Entries(type, "EnumValues", language);
  if (kind == WireKind::BitEnumerated) entry["bits"] = Entries(type, "BitEnumValues", language);
  return entry;
}

// No language asked gives the session default, and "" is accepted as given; any other code must be
// among `languages_`, so with "de" and "en" collected, asking "fr" is a 422.
std::string HostSession::Language(const std::optional<std::string>& asked) const {
  if (!asked) return options_.language;
  if (!asked->empty() && std::find(languages_.begin(), languages_.end(), *asked) == languages_.end()) {
    throw ApiError(422, "the texts carry no language '" + *asked + "'");
  }
  return *asked;
}

// Eight fixed variable names, each skipped when the component does not define it; values are the
// host's current ones, with no device read here, and all entries share one validity map.
Json HostSession::Identity(const std::string& language) {
  Json identity = Json::array();
  std::map<std::string, bool> asked;
  for (const auto* name : {"tag", "manufacturer_id", "device_type", "device_id", "universal_revision",
                           "transmitter_revision", "software_revision", "hardware_revision"}) {
    if (!host_.Items().Find(name, kVariable)) continue;
    const auto entry = VariableEntry(name, true, asked, language);
    identity.push_back(
        {{"name", name}, {"label", entry["label"]}, {"value", entry["value"]}, {"shown", entry["shown"]}});
  }
  return identity;
}

// The fresh identity and file summary replace the cached ones only when the job finished within
// 100 ms; a `Busy` owner leaves `fresh` empty and the cached values are returned.
Json HostSession::Status(const std::string& language) {
  // Whatever the device does, the status answers at once: the identity is asked
  // of the owner for a moment, else the one shown last is shown again.
  constexpr auto kAtOnce = std::chrono::milliseconds(100);
  std::optional<Json> fresh;
  try {
    fresh = jobs_.RunWithin(
        "the status", refhost::JobKind::Quick,
        [this, &language](refhost::JobContext&) {
          return Json{{"identity", Identity(language)}, {"file", DocumentSummary()}};
        },
        kAtOnce);
  } catch (const refhost::Busy&) {
  }
  // The current job holder is fetched before `statusMutex_` is taken; "busy" and "busy_job" are
  // null when no job holds the owner.
  const auto holder = jobs_.Holder();
  std::lock_guard status(statusMutex_);
  if (fresh) {
    identity_ = (*fresh)["identity"];
    fileSummary_ = (*fresh)["file"];
  }
  const bool online = link_.answering;
  return {{"identity", identity_},
          {"link", options_.link},
          {"online", online},
          {"link_state", LinkStateJson()},
          {"languages", languages_},
          {"language", language},
          {"busy", holder ? Json(holder->name) : Json(nullptr)},
          {"busy_job", holder ? Json(holder->id) : Json(nullptr)},
          {"file", fileSummary_},
          {"root_menu", "root_menu"},
          {"offline_root_menu", "offline_root_menu"}};
}

// Runs `work` as a job and returns its result; only `Busy` is turned into a 409 carrying the
// holder, and every other exception passes through.
Json HostSession::Do(const char* name, refhost::JobKind kind, const std::function<Json()>& work) {
  try {
    return jobs_.Run(name, kind, [&work](refhost::JobContext&) { return work(); });
  } catch (const refhost::Busy& busy) {
    throw ApiError(409, busy.what(), {{"busy", busy.holder}});
  }
}

// Submits a background job and returns its id at once. An `ApiError` inside becomes a result with
// "ok": false rather than a failed job; any other exception fails the job unless the job was
// cancelled, in which case it is reported as stopped. `name` is captured by value because the job
// outlives this call.
Json HostSession::Start(const std::string& name, refhost::JobKind kind,
                        std::function<Json(refhost::JobContext&)> work) {
  std::int64_t id = 0;
  try {
    id = jobs_.Submit(name, kind, [name, work = std::move(work)](refhost::JobContext& job) -> Json {
      try {
        return {{"ok", true}, {"value", work(job)}};
      } catch (const ApiError& e) {
        return {{"ok", false}, {"status", e.status}, {"error", e.what()}, {"detail", e.detail}};
      } catch (...) {
        // What a stopped job left unfinished is no failure of its own.
        if (!job.Cancelled()) throw;
        return {{"ok", false}, {"status", 409}, {"error", name + " was stopped"}, {"detail", nullptr}};
      }
    });
  } catch (const refhost::Busy& busy) {
    throw ApiError(409, busy.what(), {{"busy", busy.holder}});
  }
  std::lock_guard status(statusMutex_);
  // Recorded so the destructor cancels and awaits it.
  ownJobs_.push_back(id);
  return {{"job", id}, {"name", name}};
}

// A job whose result says "ok": false is shown as failed even though the owner reports it done: an
// `ApiError(422)` inside a method job gives "state": "failed" with "status" 422 and its message.
Json HostSession::Job(std::int64_t id) {
  const auto view = jobs_.View(id);
  if (!view) throw ApiError(404, "no job " + std::to_string(id));
  Json out = {
      {"id", view->id},
      {"name", view->name},
      {"state", refhost::StateName(view->state)},
      {"progress", {{"done", view->progress.done}, {"total", view->progress.total}, {"step", view->progress.step}}},
      {"result", nullptr},
      {"error", nullptr}};
  if (view->state == refhost::JobState::Failed) out["error"] = view->error;
  if (view->result.is_object() && view->result.contains("ok")) {
    if (view->result["ok"].get<bool>()) {
      out["result"] = view->result["value"];
    } else {
      // Refused by the device or the component: failed (or cancelled), with the reason the page shows.
      if (view->state == refhost::JobState::Done) out["state"] = "failed";
      out["error"] = view->result["error"];
      out["status"] = view->result["status"];
      out["detail"] = view->result["detail"];
    }
  }
  return out;
}

Json HostSession::CancelJob(std::int64_t id) {
  // A false return means the owner knows no such job; otherwise the view after the cancel request
  // is returned, which may still show the job running.
  if (!jobs_.Cancel(id)) throw ApiError(404, "no job " + std::to_string(id));
  return Job(id);
}

// `open` holds the menus on the current path, so a menu that leads back to an ancestor is cut off:
// A→B→A lists the inner A no further. A menu may still appear under several siblings, and entries
// without an item are left out.
Json HostSession::Tree(const std::string& root, const std::string& language) {
  return Do("the menu tree", refhost::JobKind::Quick, [&]() -> Json {
    if (!host_.Items().Find(root, kMenu)) throw ApiError(404, "no menu named '" + root + "'");
    std::set<std::string> open;
    refhost::MenuWalk walk(host_, model_);
    std::function<Json(const std::string&)> node = [&](const std::string& name) {
      const auto entries = walk.Entries(name);
      Json out = {{"name", name},
                  {"label", refhost::LabelOf(refhost::RenderObject(*walk.Menu(name)), name, language)},
                  {"menus", Json::array()}};
      open.insert(name);
      for (const auto& entry : entries) {
        if (entry.kind != kMenu || !entry.item || open.contains(entry.name)) continue;
        out["menus"].push_back(node(entry.name));
      }
      open.erase(name);
      return out;
    };
    return node(root);
  });
}

Json HostSession::MenuPage(const std::string& name, const std::string& language) {
  return Do("a page", refhost::JobKind::Quick, [&] { return Page(name, false, language); });
}

// Counts taken before the walk let the answer report only the diagnostics and operations added
// while this page was built.
Json HostSession::Page(const std::string& name, bool offline, const std::string& language) {
  const auto menu = host_.Items().Find(name, kMenu);
  if (!menu) throw ApiError(404, "no menu named '" + name + "'");
  const auto firstMessage = host_.Diagnostics().size();
  const auto firstOperation = operations_;
  refhost::MenuWalk walk(host_, model_);
  // Starts at 1 and adds one per distinct menu or method name asked; "component_requests" adds the
  // variables asked, unit holders included. Three variables and one submenu listed twice give 1 +
  // 1 + 3 = 5.
  std::uint64_t asked = 1;
  std::map<std::string, bool> variables;
  std::set<std::string> others;
  Json entries = Json::array();
  std::size_t hidden = 0;
  for (const auto& menuEntry : walk.Entries(name)) {
    // Unnamed entries cannot be looked up and are skipped.
    if (menuEntry.name.empty()) continue;
    const auto& entryName = menuEntry.name;
    const auto kind = menuEntry.kind;
    const bool readOnly = menuEntry.readOnly.value_or(false);
    if (kind == kVariable) {
      // Offline, a variable the document does not hold is shown read-only with "in_file" false.
      const bool inFile = !offline || document_->Find(entryName);
      auto entry = VariableEntry(entryName, !inFile || readOnly, variables, language);
      if (offline) {
        // A file holds values, not the device's ability to take them.
        entry["in_file"] = inFile;
        // A variable the menu does not mark read-only becomes editable when the file keeps a raw
        // value for it, except the access code, which stays read-only.
        if (inFile && entry["read_only"] == true && !readOnly) {
          const auto* kept = document_->Find(entryName);
          entry["read_only"] = !kept->raw.has_value() || entryName == refhost::kAccessCodeParameter;
        }
      }
      // Invalid entries are left out and counted in "hidden".
      if (!entry["valid"].get<bool>()) {
        ++hidden;
        continue;
      }
      entries.push_back(std::move(entry));
      continue;
    }
    const auto& item = menuEntry.item;
    if (!item) continue;
    bool valid = true;
    // Only menus and methods are asked for validity; other kinds of entries count as valid.
    if (kind == kMenu || kind == kMethod) {
      valid = walk.Ask(entryName, kind);
      if (others.insert(entryName).second) ++asked;
    }
    if (!valid) {
      ++hidden;
      continue;
    }
    const auto object = refhost::RenderObject(*item);
    entries.push_back({{"kind", kind == kMenu     ? "menu"
                                : kind == kMethod ? "method"
                                                  : dd::KindName(static_cast<dd::ItemKind>(kind))},
                       {"name", entryName},
                       {"label", refhost::LabelOf(object, entryName, language)},
                       {"help", Text(object, "Help", language)}});
  }
  operations_ += walk.Operations();
  Json diagnostics = Json::array();
  // Only messages appended since `firstMessage` are reported.
  for (auto i = firstMessage; i < host_.Diagnostics().size(); ++i) diagnostics.push_back(host_.Diagnostics()[i]);
  return {{"name", name},
          {"label", refhost::LabelOf(refhost::RenderObject(*menu), name, language)},
          {"entries", entries},
          {"hidden", hidden},
          {"component_requests", asked + variables.size()},
          {"component_operations", operations_ - firstOperation},
          {"diagnostics", diagnostics}};
}

namespace {

bool NoAnswer(const std::string& reason) {
  // `rfind(..., 0) == 0` is a starts-with test, so any reason beginning "unreadable reply" counts
  // as silence.
  return reason == "no answer" || reason == "the device stopped answering" || reason.rfind("unreadable reply", 0) == 0;
}

std::int64_t Milliseconds(std::chrono::system_clock::time_point time) {
  // Milliseconds since the system clock's epoch.
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

// Plans and carries out the reads, then records what they say about the link; a `dd::Error` marks
// the link failing before it is rethrown to the caller.
refhost::ReadOutcome HostSession::ReadAndNote(const std::vector<std::string>& names, const refhost::ReadStep& step) {
  try {
    auto outcome = refhost::ReadFromDevice(host_, model_, refhost::PlanReads(host_, names), step);
    NoteOutcome(outcome);
    return outcome;
  } catch (const dd::Error&) {
    NoteLinkFailure();
    throw;
  }
}

void HostSession::NoteOutcome(const refhost::ReadOutcome& outcome) {
  // A response code is an answer too; what no command carries asks nothing.
  bool answered = !outcome.read.empty();
  bool silent = false;
  for (const auto& [name, reason] : outcome.notRead) {
    if (NoAnswer(reason)) {
      silent = true;
    } else if (reason != "no read command carries it" && reason != refhost::kOtherMeaning) {
      answered = true;
    }
  }
  std::lock_guard status(statusMutex_);
  if (answered) {
    link_.answering = true;
    link_.lastAnswer = std::chrono::system_clock::now();
    link_.failingSince.reset();
  } else if (silent) {
    link_.answering = false;
    // `failingSince` keeps the time of the first failure in a run of failures; an answer clears
    // it.
    if (!link_.failingSince) link_.failingSince = std::chrono::system_clock::now();
  }
}

void HostSession::NoteLinkFailure() {
  std::lock_guard status(statusMutex_);
  link_.answering = false;
  if (!link_.failingSince) link_.failingSince = std::chrono::system_clock::now();
}

// Reads `link_` without locking: callers must hold `statusMutex_`, as `Status` and `Trend` do.
Json HostSession::LinkStateJson() const {
  const auto at = [](const auto& time) { return time ? Json(Milliseconds(*time)) : Json(nullptr); };
  return {{"answering", link_.answering},
          {"last_answer_ms", at(link_.lastAnswer)},
          {"failing_since_ms", at(link_.failingSince)}};
}

// Text goes to `ParseValue`. Numbers are checked here: integral kinds take whole values within
// ±2147483647 as a `Long`, so 3.5 is refused with "takes a whole number" and 3.0 becomes 3;
// floating kinds take any finite number as a `Double`. Other JSON types are a 400, and any refusal
// is a 422 whose secret form omits the value.
dd::Variant HostSession::ParseGiven(const std::string& name, const Json& object, const Json& given,
                                    const std::string& language) {
  refhost::Parsed parsed;
  if (given.is_string()) {
    parsed = refhost::ParseValue(object, given.get<std::string>(), language);
  } else if (given.is_number()) {
    const auto kind = KindOf(Field(object, "TypeInfo") ? object["TypeInfo"] : Json::object());
    const double number = given.get<double>();
    const bool whole = kind != WireKind::Float && kind != WireKind::Double;
    if (!std::isfinite(number) || (whole && (std::floor(number) != number || std::fabs(number) > 2147483647.0))) {
      parsed.refusal = whole ? "takes a whole number" : "takes a number";
    } else {
      const auto value = whole ? dd::Variant::Long(static_cast<std::int32_t>(number)) : dd::Variant::Double(number);
      parsed.refusal = refhost::CheckValue(object, value, language);
      if (parsed.refusal.empty()) parsed.value = value;
    }
  } else {
    throw ApiError(400, "\"value\" takes a number or a text");
  }
  if (!parsed.value)
    throw ApiError(422, refhost::LabelOf(object, name, language) + ": " + Refusal(name, parsed.refusal));
  return *parsed.value;
}

Json HostSession::Send(const std::string& name, const Json& given, const std::string& language) {
  // A device job: existence and writability are checked before parsing, and the single write's
  // transcript lines are collected through `echo`.
  return Do("a write", refhost::JobKind::Device, [&]() -> Json {
    if (!host_.Items().Find(name, kVariable)) throw ApiError(404, "no variable named '" + name + "'");
    const auto writable = refhost::CheckWritable(host_, model_, name);
    if (!writable.refusal.empty()) throw ApiError(422, "'" + name + "': " + writable.refusal);
    const auto value = ParseGiven(name, writable.object, given, language);

    Json transcript = Json::array();
    refhost::WriteOptions write;
    write.language = language;
    write.caller = "ddhost serve";
    write.exchangeLimit = options_.maxExchanges;
    write.echo = [&transcript](const std::string& line) { transcript.push_back(line); };
    const auto outcome = refhost::CarryOutWrites(host_, model_, {{name, value, writable.methods}}, write);
    // Only one write is passed in, so only the first result is read.
    const auto& result = outcome.results.front();
    using Status = refhost::WriteResult::Status;
    const bool written = result.status == Status::Written;
    const bool heldInstead = result.status == Status::HeldInstead;
    const auto message = heldInstead ? "the device holds " + result.message : result.message;

    // What the refresh relations name for it, and the units it holds or follows.
    const auto stale = core_.StaleAfterWrite(name);
    std::vector<std::string> wanted;
    for (const auto& variable : stale) {
      if (!IsSecret(variable)) wanted.push_back(variable);
    }
    const auto read = ReadAndNote(wanted);
    std::vector<std::string> shown = stale;
    if (const auto dependents = unitDependents_.find(name); dependents != unitDependents_.end()) {
      for (const auto& variable : dependents->second) {
        if (std::find(shown.begin(), shown.end(), variable) == shown.end()) shown.push_back(variable);
      }
    }
    const auto updated = ReadEntries(shown, read, language);
    return {{"name", name},
            {"written", written},
            {"held", heldInstead ? Json(result.message) : Json(nullptr)},
            {"message", message},
            {"methods", writable.methods},
            {"transcript", transcript},
            {"reread", wanted},
            {"updated", updated}};
  });
}

// Entries share one validity map for this call; a name the outcome did not read carries its reason
// as "not_read".
Json HostSession::ReadEntries(const std::vector<std::string>& names, const refhost::ReadOutcome& outcome,
                              const std::string& language) {
  Json out = Json::array();
  std::map<std::string, bool> asked;
  for (const auto& name : names) {
    auto entry = VariableEntry(name, false, asked, language);
    if (const auto notRead = outcome.notRead.find(name); notRead != outcome.notRead.end()) {
      entry["not_read"] = notRead->second;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

// An unknown name fails the whole request with a 404 before anything is read; secrets stay in the
// answer but are not read from the device.
Json HostSession::Read(const std::vector<std::string>& names, const std::string& language) {
  return Do("a read", refhost::JobKind::Device, [&]() -> Json {
    std::vector<std::string> wanted;
    for (const auto& name : names) {
      if (!host_.Items().Find(name, kVariable)) throw ApiError(404, "no variable named '" + name + "'");
      if (!IsSecret(name)) wanted.push_back(name);
    }
    // Sets the host's language before the read, and the texts are built in that same language.
    host_.HostState().language = language;
    const auto outcome = ReadAndNote(wanted);
    return {{"variables", ReadEntries(names, outcome, language)}, {"exchanges", outcome.exchanges}};
  });
}

Json HostSession::Trend(const std::string& language) {
  // A device job: refused while a method holds the device, never interleaved with it.
  return Do("the trend", refhost::JobKind::Device, [&]() -> Json {
    // The dynamic variables as the component's item array and collections give
    // them: each one's digital value (with its units) and analog value.
    struct Measured {
      std::string name;
      std::string units;  // the collection's DIGITAL_UNITS, "" for none
    };
    std::vector<Measured> measured;
    const auto refName = [](const Json& object) {
      const auto* ref = Field(object, "Ref");
      const auto* name = ref ? Field(*ref, "Name") : nullptr;
      return name && name->is_string() ? name->get<std::string>() : std::string();
    };
    const auto array = host_.Items().Find("dynamic_variables", dd::Code(dd::ItemKind::ItemArray));
    const auto elements = array ? refhost::RenderObject(*array) : Json();
    if (const auto* list = Field(elements, "Elements"); list && list->is_array()) {
      for (const auto& element : *list) {
        const auto collection = host_.Items().Find(refName(element), dd::Code(dd::ItemKind::Collection));
        const auto members = collection ? refhost::RenderObject(*collection) : Json();
        const auto* memberList = Field(members, "Members");
        if (!memberList || !memberList->is_array()) continue;
        // With several DIGITAL_UNITS members, the last one wins.
        std::string units;
        for (const auto& member : *memberList) {
          if (const auto* name = Field(member, "Name"); name && *name == "DIGITAL_UNITS") units = refName(member);
        }
        // Per collection, every DIGITAL_VALUE member comes before any ANALOG_VALUE member; only
        // the digital value carries the collection's units variable.
        for (const auto* wanted : {"DIGITAL_VALUE", "ANALOG_VALUE"}) {
          for (const auto& member : *memberList) {
            const auto* memberName = Field(member, "Name");
            if (memberName && *memberName == wanted && !refName(member).empty()) {
              measured.push_back({refName(member), *memberName == "DIGITAL_VALUE" ? units : std::string()});
            }
          }
        }
      }
    }
    std::vector<std::string> wanted;
    for (const auto& m : measured) {
      wanted.push_back(m.name);
      if (!m.units.empty()) wanted.push_back(m.units);
      // Unit variables and unit holders are read as well, so each unit text is fresh; a name may
      // be wanted more than once.
      if (const auto holder = core_.UnitHolder(m.name)) wanted.push_back(*holder);
    }
    host_.HostState().language = language;
    refhost::ReadOutcome outcome;
    try {
      outcome = ReadAndNote(wanted);
    } catch (const dd::Error& e) {
      // A link that fails is a sample not read: the trend shows a gap, not an error.
      for (const auto& name : wanted) outcome.notRead[name] = e.Message();
    }
    Json values = Json::array();
    std::map<std::string, bool> asked;
    for (const auto& m : measured) {
      auto entry = VariableEntry(m.name, true, asked, language);
      // A value without a unit of its own takes the shown value of its collection's units
      // variable.
      if (entry["unit"] == "" && !m.units.empty())
        entry["unit"] = VariableEntry(m.units, true, asked, language)["shown"];
      const auto notRead = outcome.notRead.find(m.name);
      const bool read = notRead == outcome.notRead.end();
      values.push_back({{"name", m.name},
                        {"label", entry["label"]},
                        {"value", read ? entry["value"] : Json(nullptr)},
                        {"shown", read ? entry["shown"] : Json(nullptr)},
                        {"unit", entry["unit"]},
                        {"not_read", read ? Json(nullptr) : Json(notRead->second)}});
    }
    // Taken for `LinkStateJson`, which expects the caller to hold `statusMutex_`.
    std::lock_guard status(statusMutex_);
    return {{"time_ms", Milliseconds(std::chrono::system_clock::now())},
            {"values", values},
            {"link_state", LinkStateJson()}};
  });
}

// ---- methods ----

Json HostSession::Methods(const std::string& language) {
  // Lists the procedures a user may start: post-edit methods, methods not valid in the current
  // configuration, and methods with no label text in the language are all left out.
  return Do("the procedures", refhost::JobKind::Quick, [&]() -> Json {
    Json out = Json::array();
    for (const auto& item : host_.RegisteredItems()) {
      const auto name = item->RefNode()->Name();
      if (item->RefNode()->Kind() != kMethod || postEditMethods_.contains(name) || !Ask(name, kMethod)) continue;
      const auto object = refhost::RenderObject(*item);
      // What the component gives no label is no procedure for a user.
      if (Text(object, "Label", language).empty()) continue;
      out.push_back({{"name", name},
                     {"label", refhost::LabelOf(object, name, language)},
                     {"help", Text(object, "Help", language)}});
    }
    return out;
  });
}

Json HostSession::StartMethod(const std::string& name, const std::string& language) {
  // A quick job first checks that the method exists and is valid, and takes its label; a busy
  // owner fails here with a 409.
  const auto label = Do("a method's start", refhost::JobKind::Quick, [&]() -> Json {
    const auto item = host_.Items().Find(name, kMethod);
    if (!item) throw ApiError(404, "no method named '" + name + "'");
    if (!Ask(name, kMethod)) {
      throw ApiError(422, "the method '" + name + "' is not valid in the device's configuration");
    }
    return refhost::LabelOf(refhost::RenderObject(*item), name, language);
  });
  {
    // The dialogue is set before the job can write to it: its first line waits for this lock.
    std::lock_guard dialogue(dialogueMutex_);
    if (stopping_) throw ApiError(503, "the server is stopping");
    // Only one dialogue exists, so a second method is refused while one runs.
    if (dialogue_.running) {
      throw ApiError(409, "busy: the method '" + dialogue_.method + "' is running; one method at a time",
                     {{"busy", "method " + dialogue_.method}});
    }
    // Busy or not is the owner's word: the job is refused there, not here.
    const auto job = Start("method " + name, refhost::JobKind::Exclusive, [this, name](refhost::JobContext& run) {
      RunMethod(name, run);
      return Json();
    });
    // Resetting the dialogue clears the previous transcript, outcome, abort counts and question,
    // and `interrupt_` is cleared so an old abort does not reach the new run.
    dialogue_ = Dialogue{};
    dialogue_.method = name;
    dialogue_.label = label.get<std::string>();
    dialogue_.language = language;
    dialogue_.running = true;
    dialogue_.job = job["job"].get<std::int64_t>();
    interrupt_ = 0;
  }
  return MethodState();
}

// Aborts requested but not yet consumed; the caller holds `dialogueMutex_`. Two requests with one
// taken while the builtins hold the interrupt give 0.
int HostSession::PendingAborts() const {
  const bool takenByBuiltins = host_.HostState().interruptTaken;
  return dialogue_.abortRequests - dialogue_.abortsTaken - (takenByBuiltins ? 1 : 0);
}

// Publishes the host's current question, with the variable's limits and label when it asks for a
// variable, and waits for an answer, an abort, a stop or the question timeout. The answer comes
// back as the result; a timeout, abort or stop returns nothing, and the question is cleared in
// every case.
std::optional<std::string> HostSession::WaitForAnswer(refhost::JobContext& job, const std::string& prompt,
                                                      bool secret) {
  const auto& asked = host_.HostState().question;
  using Kind = refhost::State::Question::Kind;
  Question question;
  question.secret = secret;
  // Question kinds other than acknowledge, choice and number are shown as "integer".
  question.shown = {{"prompt", prompt},
                    {"kind", asked.kind == Kind::Acknowledge ? "acknowledge"
                             : asked.kind == Kind::Choice    ? "choice"
                             : asked.kind == Kind::Number    ? "number"
                                                             : "integer"},
                    {"options", asked.options},
                    {"secret", secret},
                    {"cancellable", asked.cancellable},
                    {"variable", asked.variable.empty() ? Json(nullptr) : Json(asked.variable)},
                    {"min", nullptr},
                    {"max", nullptr}};
  if (!asked.variable.empty() && host_.Items().Find(asked.variable, kVariable)) {
    const auto object = Describe(asked.variable, nullptr);
    question.variable = object;
    const auto* type = Field(object, "TypeInfo");
    if (type) {
      question.shown["min"] = Limit(*type, "MinValue");
      question.shown["max"] = Limit(*type, "MaxValue");
    }
    question.shown["label"] = refhost::LabelOf(object, asked.variable, host_.HostState().language);
  }
  {
    std::lock_guard dialogue(dialogueMutex_);
    // Ids only increase, so `Answer` refuses an answer aimed at an earlier question.
    question.id = dialogue_.nextQuestion++;
    question.shown["id"] = question.id;
    dialogue_.question = std::move(question);
    dialogue_.answer.reset();
  }
  // Pages are built while the user thinks; nothing else reaches the device.
  job.Progress(0, 0, "waiting for an answer");
  const auto deadline = std::chrono::steady_clock::now() + options_.questionTimeout;
  const bool answered = job.WaitUntil(
      [this] {
        std::lock_guard dialogue(dialogueMutex_);
        return stopping_ || dialogue_.answer.has_value() || PendingAborts() > 0;
      },
      deadline);
  job.Progress(0, 0, "running");
  std::lock_guard dialogue(dialogueMutex_);
  std::optional<std::string> answer;
  if (!answered) {
    // A timeout is noted in the transcript and returns no answer.
    dialogue_.transcript.push_back("(no answer in time: abort)");
  } else if (dialogue_.answer) {
    answer = std::move(dialogue_.answer);
  } else if (host_.HostState().interruptTaken) {
    // Outside the abort methods the builtins take the abort themselves.
    ++dialogue_.abortsTaken;
  }
  dialogue_.answer.reset();
  dialogue_.question.reset();
  return answer;
}

// Publishes the delay with its start time so `MethodState` can show the elapsed time, then waits
// up to `seconds` unless a stop or an abort ends it sooner; the delay is cleared afterwards.
void HostSession::WaitDelay(refhost::JobContext& job, std::int32_t seconds, const std::string& text) {
  {
    std::lock_guard dialogue(dialogueMutex_);
    const auto start = std::chrono::system_clock::now();
    dialogue_.delay = {{"seconds", seconds}, {"text", text}, {"started_ms", Milliseconds(start)}};
  }
  // Captured before the wait, so a delay started inside the abort methods is ended only by an
  // abort requested after those that are already taken.
  const bool inAbortMethods = host_.HostState().abortMethodsRunning;
  job.Progress(0, seconds, "waiting " + std::to_string(seconds) + " s");
  job.WaitUntil(
      [this, inAbortMethods] {
        // Outside the abort methods an abort ends the delay; inside, a new one does.
        std::lock_guard dialogue(dialogueMutex_);
        return stopping_ || (inAbortMethods ? PendingAborts() > 0 : dialogue_.abortRequests > 0);
      },
      std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
  job.Progress(0, 0, "running");
  std::lock_guard dialogue(dialogueMutex_);
  dialogue_.delay = nullptr;
}

// Wires the method run to the dialogue: lines go to the transcript, questions and delays to the
// waits, and `interrupt_`, set by `RequestAbort`, is the run's interrupt flag. The language is
// read under the lock that `StartMethod` holds until the dialogue is set, so it is the new run's
// language.
void HostSession::RunMethod(const std::string& name, refhost::JobContext& job) {
  refhost::RunHooks hooks;
  {
    std::lock_guard dialogue(dialogueMutex_);
    hooks.language = dialogue_.language;
  }
  hooks.exchangeLimit = options_.maxExchanges;
  hooks.interrupt = &interrupt_;
  hooks.echo = [this](const std::string& line) {
    std::lock_guard dialogue(dialogueMutex_);
    dialogue_.transcript.push_back(line);
  };
  hooks.ask = [this, &job](const std::string& prompt, bool secret) { return WaitForAnswer(job, prompt, secret); };
  hooks.delay = [this, &job](std::int32_t seconds, const std::string& text) { WaitDelay(job, seconds, text); };
  // Cancelling the job is the user's abort: the abort methods run.
  job.OnCancel([this] { RequestAbort(); });
  std::string outcome;
  {
    // The run exists only for this block; its outcome is taken only when the body returns. A
    // thrown error becomes a "failed:" outcome rather than a failed job.
    refhost::MethodRun run(host_.HostState(), std::move(hooks));
    try {
      dd::Ptr<dd::HostObject> obj = host_.Items().Find(name, kMethod);
      bool inAbort = false;
      model_.ExecuteMethodBody(host_.Kernel(), host_.Model(), name, obj, inAbort);
      outcome = run.Outcome();
    } catch (const dd::Error& e) {
      outcome = "failed: " + e.Message();
    } catch (const std::exception& e) {
      outcome = std::string("failed: ") + e.what();
    }
  }
  // After the run: no question or delay remains on show, and `running` false lets the next method
  // start.
  std::lock_guard dialogue(dialogueMutex_);
  dialogue_.running = false;
  dialogue_.outcome = outcome;
  dialogue_.question.reset();
  dialogue_.delay = nullptr;
}

// A snapshot taken under the dialogue lock; a running delay also gets "elapsed_ms", now minus its
// start. "job" is null while it is 0, and "aborting" turns true once any abort has been requested.
Json HostSession::MethodState() {
  std::lock_guard dialogue(dialogueMutex_);
  Json delay = dialogue_.delay;
  if (delay.is_object()) {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    delay["elapsed_ms"] = now.count() - delay["started_ms"].get<std::int64_t>();
  }
  return {{"method", dialogue_.method.empty() ? Json(nullptr) : Json(dialogue_.method)},
          {"label", dialogue_.method.empty() ? Json(nullptr) : Json(dialogue_.label)},
          {"running", dialogue_.running},
          {"job", dialogue_.job ? Json(dialogue_.job) : Json(nullptr)},
          {"transcript", dialogue_.transcript},
          {"question", dialogue_.question ? dialogue_.question->shown : Json(nullptr)},
          {"delay", delay},
          {"aborting", dialogue_.abortRequests > 0},
          {"outcome", dialogue_.outcome.empty() ? Json(nullptr) : Json(dialogue_.outcome)}};
}

// Plain text: the method name, each transcript line, then the outcome in parentheses when there is
// one.
std::string HostSession::MethodTranscript() {
  std::lock_guard dialogue(dialogueMutex_);
  std::ostringstream out;
  out << dialogue_.method << "\n";
  for (const auto& line : dialogue_.transcript) out << line << "\n";
  if (!dialogue_.outcome.empty()) out << "(" << dialogue_.outcome << ")\n";
  return out.str();
}

// Text is kept as given, integers are printed whole, and other numbers are printed with 17
// significant digits, so 0.1 becomes "0.10000000000000001"; JSON null gives an empty answer and
// any other type is a 400.
Json HostSession::Answer(std::int64_t id, const Json& given, const std::string& language) {
  std::string answer;
  if (given.is_string()) {
    answer = given.get<std::string>();
  } else if (given.is_number_integer()) {
    answer = std::to_string(given.get<std::int64_t>());
  } else if (given.is_number()) {
    std::ostringstream text;
    text.precision(17);
    text << given.get<double>();
    answer = text.str();
  } else if (!given.is_null()) {
    throw ApiError(400, "\"answer\" takes a number or a text");
  }
  std::optional<Json> variable;
  std::string variableName;
  {
    std::lock_guard dialogue(dialogueMutex_);
    // Only the question on show, under its own id and not voided by an abort, takes an answer.
    if (!dialogue_.question || dialogue_.question->id != id || dialogue_.question->voided) {
      throw ApiError(409, "no question " + std::to_string(id) + " is waiting for an answer");
    }
    variable = dialogue_.question->variable;
    if (variable) variableName = dialogue_.question->shown["variable"].get<std::string>();
  }
  // A value entry for a variable takes what the variable's type and limits take.
  if (variable && answer != "cancel" && answer != "abort") {
    const auto parsed = refhost::ParseValue(*variable, answer, language);
    if (!parsed.value) throw ApiError(422, Refusal(variableName, parsed.refusal));
  }
  std::lock_guard dialogue(dialogueMutex_);
  // Checked again under the lock: an abort or a new question may have come between the two locks.
  if (!dialogue_.question || dialogue_.question->id != id || dialogue_.question->voided) {
    throw ApiError(409, "no question " + std::to_string(id) + " is waiting for an answer");
  }
  dialogue_.answer = answer;
  // Wakes the method job's `WaitUntil` so it sees the answer.
  jobs_.Notify();
  return {{"accepted", true}};
}

// Refused with a 409 when no method runs; otherwise the abort is requested and the run ends in its
// own time.
Json HostSession::Abort() {
  {
    std::lock_guard dialogue(dialogueMutex_);
    if (!dialogue_.running) throw ApiError(409, "no method is running");
  }
  RequestAbort();
  return {{"aborting", true}};
}

// Called by `Abort`, by a method job's cancel and by the destructor. A request is counted only
// while a method runs, but `interrupt_` is set and the job is woken every time.
void HostSession::RequestAbort() {
  {
    std::lock_guard dialogue(dialogueMutex_);
    if (dialogue_.running) ++dialogue_.abortRequests;
    // The question on show is answered by the abort: a late answer to it is refused.
    if (dialogue_.question && !dialogue_.answer) dialogue_.question->voided = true;
    interrupt_ = 1;
  }
  jobs_.Notify();
}

}  // namespace web
