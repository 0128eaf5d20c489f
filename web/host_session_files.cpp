// The configuration files of the web host: upload, the offline document,
// compare and download.
#include <algorithm>
#include <utility>

#include "host/item_kind.hpp"
#include "refhost/presentation.hpp"
#include "refhost/simulated_device.hpp"
#include "refhost/write_value.hpp"
#include "web/host_session.hpp"

namespace web {
namespace {

// The document's values stand as current values while the component is asked;
// the store is as it was afterwards, whatever happens.
class DocumentValues {
 public:
  DocumentValues(refhost::RefHost& host, const refhost::Configuration& document)
      : values_(host.HostState().values), kept_(values_) {
    for (const auto& value : document.values) {
      if (value.raw) host.SetValue(value.name, *value.raw);
    }
  }
  ~DocumentValues() { values_ = std::move(kept_); }
  DocumentValues(const DocumentValues&) = delete;
  DocumentValues& operator=(const DocumentValues&) = delete;

 private:
  decltype(refhost::State::values)& values_;
  decltype(refhost::State::values) kept_;
};

refhost::Configuration FileFrom(const Json& file) {
  try {
    return refhost::FromJson(file);
  } catch (const refhost::ConfigurationError& e) {
    throw ApiError(422, std::string("the file is not taken: ") + e.what());
  }
}

}  // namespace

Json HostSession::DocumentSummary() const {
  if (!document_) return nullptr;
  const auto& document = *document_;
  std::size_t read = 0;
  for (const auto& value : document.values) read += value.raw ? 1 : 0;
  return {{"tag", document.device.tag},
          {"time", document.time},
          {"component", document.component},
          {"values", document.values.size()},
          {"read", read}};
}

refhost::Configuration& HostSession::OpenDocument() {
  if (!document_) throw ApiError(409, "no configuration file is open");
  return *document_;
}

void HostSession::BeginDownload() {
  std::lock_guard dialogue(dialogueMutex_);
  if (downloading_) throw ApiError(409, "busy: a download is running; one at a time");
  if (dialogue_.running) {
    throw ApiError(409,
                   "busy: the method '" + dialogue_.method + "' is running; the download waits until it has ended");
  }
  downloading_ = true;
}

void HostSession::EndDownload() {
  std::lock_guard dialogue(dialogueMutex_);
  downloading_ = false;
}

Json HostSession::UploadFile() {
  const auto lock = Exclusive("an upload");
  document_ = refhost::Upload(host_, model_, refhost::UtcNow());
  return {{"file", refhost::ToJson(*document_)}, {"summary", DocumentSummary()}};
}

Json HostSession::OpenFile(const Json& file) {
  auto document = FileFrom(file);
  std::lock_guard lock(session_);
  try {
    refhost::CheckAgainstComponent(host_, model_, document);
  } catch (const refhost::ConfigurationError& e) {
    throw ApiError(422, std::string("the file is not taken: ") + e.what());
  }
  refhost::ShowWithComponent(host_, model_, document);
  document_ = std::move(document);
  return DocumentSummary();
}

void HostSession::CloseFile() {
  std::lock_guard lock(session_);
  document_.reset();
}

Json HostSession::FileDocument() {
  std::lock_guard lock(session_);
  return refhost::ToJson(OpenDocument());
}

Json HostSession::OfflinePage(const std::string& menu, const std::string& language) {
  std::lock_guard lock(session_);
  const DocumentValues values(host_, OpenDocument());
  return Page(menu, true, language);
}

Json HostSession::EditOffline(const std::string& name, const Json& given, const std::string& language) {
  std::lock_guard lock(session_);
  auto& document = OpenDocument();
  auto kept = std::find_if(document.values.begin(), document.values.end(),
                           [&name](const refhost::ConfigValue& value) { return value.name == name; });
  if (kept == document.values.end()) throw ApiError(404, "the file holds no value of '" + name + "'");
  if (name == refhost::kAccessCodeParameter) throw ApiError(422, std::string(refhost::kAccessCodeNotKept));
  const DocumentValues values(host_, document);
  bool valid = true;
  const auto object = Describe(name, &valid);
  if (!valid) throw ApiError(422, "'" + name + "' is not valid with the file's values");
  const auto value = refhost::InFileKind(object, ParseGiven(name, object, given, language));
  kept->raw = value;
  kept->notRead.clear();
  kept->shown = refhost::ShowValue(name, object, value, "");
  return {{"name", name}, {"shown", refhost::ShowValue(name, object, value, language)}};
}

Json HostSession::Compare() {
  const auto lock = Exclusive("a comparison");
  auto document = OpenDocument();
  const auto device = refhost::Upload(host_, model_, refhost::UtcNow());
  try {
    refhost::CheckSameDeviceType(document, device.device);
  } catch (const refhost::ConfigurationError& e) {
    throw ApiError(422, e.what());
  }
  refhost::ShowWithComponent(host_, model_, document);
  Json differences = Json::array();
  for (const auto& difference : refhost::Diff(document, device)) {
    differences.push_back({{"name", difference.name},
                           {"label", difference.label},
                           {"file", difference.left},
                           {"device", difference.right}});
  }
  return {{"differences", differences}};
}

Json HostSession::Download(bool dryRun, const std::string& language) {
  // Refused at once while a method runs, then decided under the lock the download holds throughout.
  RefuseWhileBusy("the download");
  std::lock_guard lock(session_);
  BeginDownload();
  struct Ending {
    HostSession* session;
    ~Ending() { session->EndDownload(); }
  } ending{this};
  const auto document = OpenDocument();
  const auto device = refhost::Upload(host_, model_, refhost::UtcNow());
  try {
    refhost::CheckSameDeviceType(document, device.device);
  } catch (const refhost::ConfigurationError& e) {
    throw ApiError(422, e.what());
  }
  const auto plan = refhost::PlanDownload(host_, model_, document, device);
  const auto named = [](const std::vector<refhost::Skipped>& list) {
    Json out = Json::array();
    for (const auto& entry : list) {
      out.push_back({{"name", entry.name}, {"label", entry.label}, {"reason", entry.reason}});
    }
    return out;
  };
  Json report = {{"dry_run", dryRun},           {"refused", named(plan.refused)}, {"skipped", named(plan.skipped)},
                 {"kept", named(plan.outside)}, {"unchanged", plan.unchanged},    {"writes", Json::array()}};
  if (!plan.refused.empty()) {
    throw ApiError(422, "nothing written: the file holds values the component refuses", std::move(report));
  }
  auto& state = host_.HostState();
  state.language = language;
  state.ask = nullptr;
  state.delay = nullptr;
  state.interrupt = nullptr;
  state.exchangeLimit = options_.maxExchanges;
  bool allTaken = true;
  for (const auto& write : plan.writes) {
    Json done = {{"name", write.name}, {"label", write.label}, {"from", write.from}, {"to", write.to}};
    if (!dryRun) {
      std::string refusal;
      const auto before = host_.Value(write.name);
      host_.SetValue(write.name, write.value);
      try {
        for (const auto& method : write.methods) {
          state.answers.clear();
          state.hostAbort = refhost::State::HostAbort::None;
          refusal = refhost::RunWriteMethod(host_, model_, method, language, "ddhost serve");
          if (!refusal.empty()) break;
        }
        // The store holds what the device holds.
        if (!refusal.empty()) host_.SetValue(write.name, before);
        if (refusal.empty()) {
          if (const auto held = refhost::HeldInstead(host_, write.name, write.value, language); !held.empty()) {
            refusal = "the device holds " + held;
          }
        }
      } catch (const dd::Error& e) {
        refusal = e.Message();
        host_.SetValue(write.name, before);
      }
      done["written"] = refusal.empty();
      if (!refusal.empty()) {
        done["message"] = refusal;
        allTaken = false;
      }
    }
    report["writes"].push_back(std::move(done));
  }
  report["message"] = dryRun     ? std::to_string(plan.writes.size()) + " to write (dry run: nothing written)"
                      : allTaken ? std::to_string(plan.writes.size()) + " written"
                                 : "not all values were taken by the device";
  return report;
}

}  // namespace web
