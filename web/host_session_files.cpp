// The configuration files of the web host: upload, the offline document,
// compare and download.
#include <algorithm>
#include <utility>

#include "exchange/secrets.hpp"
#include "host/item_kind.hpp"
#include "services/presentation.hpp"
#include "services/write_policy.hpp"
#include "web/host_session.hpp"

namespace web {
namespace {

// The document's values stand as current values while the component is asked;
// the store is as it was afterwards, whatever happens.
class DocumentValues {
 public:
  // kept_ is declared after values_, so its initializer copies the store that values_ already
  // refers to, before any SetValue. Only values the file read (raw set) are written. A value the
  // file holds unread leaves the device's current value standing.
  DocumentValues(refhost::RefHost& host, const refhost::Configuration& document)
      : values_(host.HostState().values), kept_(values_) {
    for (const auto& value : document.values) {
      if (value.raw) host.SetValue(value.name, *value.raw);
    }
  }
  // The copy is moved back however the scope ends, including when Page, Describe or ParseGiven
  // throws a refusal. Values the component set meanwhile are discarded with the file's.
  ~DocumentValues() { values_ = std::move(kept_); }
  DocumentValues(const DocumentValues&) = delete;
  DocumentValues& operator=(const DocumentValues&) = delete;

 private:
  // A reference into the host's live state: the object must not outlive the host it was built
  // with.
  decltype(refhost::State::values)& values_;
  decltype(refhost::State::values) kept_;
};

// The request's thread parses the file before any job is queued, so a malformed file is refused
// without waiting for the device's owner.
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
  // Counts the values that carry a raw value. For example, a file of 40 values of which 37 were
  // read gives values 40 and read 37.
  for (const auto& value : document.values) read += value.raw ? 1 : 0;
  return {{"tag", document.device.tag},
          {"time", document.time},
          {"component", document.component},
          {"values", document.values.size()},
          {"read", read}};
}

refhost::Configuration& HostSession::OpenDocument() {
  // Thrown inside a job, this becomes the 409 the request receives through Do, or the outcome of a
  // job started with Start.
  if (!document_) throw ApiError(409, "no configuration file is open");
  return *document_;
}

Json HostSession::UploadFile() {
  return Start("upload", refhost::JobKind::Exclusive, [this](refhost::JobContext& job) -> Json {
    // The step reports progress, yields the owner's thread to other jobs and answers false once
    // the job is cancelled, which tells Upload to stop reading.
    const auto step = [&job](std::int32_t done, std::int32_t total) {
      job.Progress(done, total, "reading the device");
      job.Yield();
      return !job.Cancelled();
    };
    auto document = refhost::Upload(host_, model_, refhost::UtcNow(), step);
    // Whatever Upload returned after a cancel is dropped, so a partial reading never replaces the
    // open document.
    if (job.Cancelled()) throw ApiError(409, "the upload was cancelled; the open file is unchanged");
    document_ = std::move(document);
    return {{"file", refhost::ToJson(*document_)}, {"summary", DocumentSummary()}};
  });
}

Json HostSession::OpenFile(const Json& file) {
  auto document = FileFrom(file);
  // The lambda captures by reference, which holds only because Do waits until the job has ended.
  return Do("opening a file", refhost::JobKind::Quick, [&]() -> Json {
    try {
      refhost::CheckAgainstComponent(host_, model_, document);
    } catch (const refhost::ConfigurationError& e) {
      throw ApiError(422, std::string("the file is not taken: ") + e.what());
    }
    refhost::ShowWithComponent(host_, model_, document);
    document_ = std::move(document);
    return DocumentSummary();
  });
}

void HostSession::CloseFile() {
  // document_ is touched only inside jobs, so even closing runs as one.
  Do("closing the file", refhost::JobKind::Quick, [this] {
    document_.reset();
    return Json();
  });
}

Json HostSession::FileDocument() {
  return Do("the file", refhost::JobKind::Quick, [this] { return refhost::ToJson(OpenDocument()); });
}

Json HostSession::OfflinePage(const std::string& menu, const std::string& language) {
  return Do("an offline page", refhost::JobKind::Quick, [&] {
    // values lives for the whole Page call, so the offline menus show the file's values and
    // validity. The store is restored before the page is answered.
    const DocumentValues values(host_, OpenDocument());
    return Page(menu, true, language);
  });
}

Json HostSession::EditOffline(const std::string& name, const Json& given, const std::string& language) {
  return Do("an offline edit", refhost::JobKind::Quick, [&]() -> Json {
    auto& document = OpenDocument();
    auto kept = std::find_if(document.values.begin(), document.values.end(),
                             [&name](const refhost::ConfigValue& value) { return value.name == name; });
    // The name is looked up before the access-code check, so an access code that the file does not
    // hold gets 404, not 422.
    if (kept == document.values.end()) throw ApiError(404, "the file holds no value of '" + name + "'");
    if (name == refhost::kAccessCodeParameter) throw ApiError(422, std::string(refhost::kAccessCodeNotKept));
    const DocumentValues values(host_, document);
    bool valid = true;
    const auto object = Describe(name, &valid);
    // Validity is judged with the file's values standing as current values, so an item hidden by
    // another file value is refused.
    if (!valid) throw ApiError(422, "'" + name + "' is not valid with the file's values");
    const auto value = refhost::InFileKind(object, ParseGiven(name, object, given, language));
    // kept points into document_, so the edit changes the open document, and FileDocument then
    // includes it. notRead is cleared because the value now comes from the user.
    kept->raw = value;
    kept->notRead.clear();
    // The file keeps the text shown in the default language (""). The reply is shown in the
    // request's language.
    kept->shown = refhost::ShowValue(name, object, value, "");
    return {{"name", name}, {"shown", refhost::ShowValue(name, object, value, language)}};
  });
}

Json HostSession::Compare() {
  return Do("a comparison", refhost::JobKind::Device, [this]() -> Json {
    // A copy, not a reference, so ShowWithComponent changes only this comparison's copy and never
    // the open document. This upload has no step, so it cannot be cancelled.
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
  });
}

Json HostSession::Download(bool dryRun, const std::string& language) {
  return Start(
      dryRun ? "download (dry run)" : "download", refhost::JobKind::Exclusive,
      [this, dryRun, language](refhost::JobContext& job) -> Json {
        // A copy taken when the job starts, so an offline edit made while the job runs does not
        // change what is planned.
        const auto document = OpenDocument();
        const auto step = [&job](std::int32_t done, std::int32_t total) {
          job.Progress(done, total, "reading the device");
          job.Yield();
          return !job.Cancelled();
        };
        const auto device = refhost::Upload(host_, model_, refhost::UtcNow(), step);
        // Cancelling is honoured only while reading; once writes begin, the step no longer checks
        // it.
        if (job.Cancelled()) throw ApiError(409, "the download was cancelled before anything was written");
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
        // The report is built before the refusal check, so a refused plan reaches the page as the
        // 422's detail.
        Json report = {
            {"dry_run", dryRun},           {"refused", named(plan.refused)}, {"skipped", named(plan.skipped)},
            {"kept", named(plan.outside)}, {"unchanged", plan.unchanged},    {"writes", Json::array()}};
        if (!plan.refused.empty()) {
          // Any refused value stops the whole download, a dry run included, before anything is
          // written.
          throw ApiError(422, "nothing written: the file holds values the component refuses", std::move(report));
        }
        std::vector<refhost::Write> writes;
        // writes keeps the order of plan.writes, and the loop below reads outcome.results[i] by
        // the same index.
        for (const auto& write : plan.writes) writes.push_back({write.name, write.value, write.methods});
        refhost::WriteOutcome outcome;
        if (!dryRun) {
          refhost::WriteOptions options;
          options.language = language;
          options.caller = "ddhost serve";
          options.exchangeLimit = options_.maxExchanges;
          std::int64_t done = 0;
          options.onStep = [&](const refhost::Write& write, const std::string&) {
            // done is used and then increased, so three writes report 0, 1 and 2 of 3 as each
            // starts.
            job.Progress(done++, static_cast<std::int64_t>(writes.size()), "writing " + write.name);
          };
          outcome = refhost::CarryOutWrites(host_, model_, writes, options);
        }
        using Status = refhost::WriteResult::Status;
        for (std::size_t i = 0; i < plan.writes.size(); ++i) {
          const auto& write = plan.writes[i];
          Json done = {{"name", write.name}, {"label", write.label}, {"from", write.from}, {"to", write.to}};
          if (!dryRun) {
            const auto& result = outcome.results[i];
            done["written"] = result.status == Status::Written;
            if (result.status == Status::Refused) done["message"] = result.message;
            if (result.status == Status::HeldInstead) done["message"] = "the device holds " + result.message;
            if (result.status == Status::NotTried) done["message"] = "not tried: an earlier value was not taken";
          }
          report["writes"].push_back(std::move(done));
        }
        // With three planned writes this gives "3 to write (dry run: nothing written)", "3
        // written", or the message that not all were taken.
        report["message"] = dryRun ? std::to_string(plan.writes.size()) + " to write (dry run: nothing written)"
                            : outcome.AllWritten() ? std::to_string(plan.writes.size()) + " written"
                                                   : "not all values were taken by the device";
        return report;
      });
}

}  // namespace web
