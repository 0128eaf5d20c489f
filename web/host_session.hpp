// The page's face of a host session: what a host page asks of the component
// and the device, as JSON. Every call is safe from any thread: the work runs as
// jobs of the session core's one owner of the device. A method is such a job;
// its prompts become questions that wait for an answer through the API, and it
// belongs to the server, not to the tab that started it. The language is each request's own: two
// browser tabs may show the texts in two languages.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "methods/host.hpp"
#include "refhost/render_json.hpp"
#include "services/configuration.hpp"
#include "services/device_session.hpp"
#include "services/jobs.hpp"
#include "services/reader.hpp"
#include "shell/dd_data_model.hpp"

namespace web {

using refhost::Json;

// A request the API refuses: the HTTP status and a message for the user.
struct ApiError : std::runtime_error {
  ApiError(int httpStatus, const std::string& message, Json what = nullptr)
      : std::runtime_error(message), status(httpStatus), detail(std::move(what)) {}
  int status;
  Json detail;  // more for the page than the message, or null
};

struct SessionOptions {
  std::string language;  // of a request that names none; "" = the default text
  std::string link;      // what the device is, as the header shows it
  // A method may exchange this many times before it is aborted; its abort
  // methods get as many again.
  std::uint64_t maxExchanges = 1000;
  // A question nobody answers for this long aborts the method.
  std::chrono::milliseconds questionTimeout = std::chrono::minutes(10);
};

class HostSession {
 public:
  // The core's host must have run InitAll and Connect and be connected to its
  // device; the core must outlive the session. Everything that touches the host
  // runs as a job of the core's owner: what cannot run now is refused with 409
  // and the name of what holds the device.
  HostSession(refhost::DeviceSession& core, SessionOptions options);
  // Aborts a running method, cancels this session's jobs and waits until they ended.
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The language a request asked for (nullopt: it named none), checked
  // against the languages the texts carry.
  std::string Language(const std::optional<std::string>& asked) const;
  // Identity, link and whether it answers, languages, what keeps the device busy.
  Json Status(const std::string& language);
  // The menus below the root menu, as a navigation tree.
  Json Tree(const std::string& root, const std::string& language);
  // One menu's entries in order, invalid ones left out.
  Json MenuPage(const std::string& name, const std::string& language);
  // Checks the value, writes it through the variable's post-edit methods, then
  // re-reads what the refresh and unit relations name for it.
  Json Send(const std::string& name, const Json& value, const std::string& language);
  // Re-reads variables from the device.
  Json Read(const std::vector<std::string>& names, const std::string& language);
  // The measured values (each dynamic variable's digital and analog values);
  // a value the device did not give is null.
  Json Trend(const std::string& language);

  // The long operations run as jobs: these answer the job's number at once, and
  // Job tells its progress and, once ended, its outcome.
  Json Job(std::int64_t id);
  Json CancelJob(std::int64_t id);

  // Configuration files. The open file is the offline document: its pages are
  // the offline menus with the file's values, and edits change the file only.
  // Reads the upload list from the device (a job); the file becomes the open document.
  Json UploadFile();
  // Checks the file against the component and opens it.
  Json OpenFile(const Json& file);
  void CloseFile();
  // The open document as a file (edits included).
  Json FileDocument();
  Json OfflinePage(const std::string& menu, const std::string& language);
  // Checks the value against the component with the file's values as current values.
  Json EditOffline(const std::string& name, const Json& value, const std::string& language);
  // What differs between the open document and the device, by label.
  Json Compare();
  // Writes what differs and can be written, as a host does; nothing when any value is refused (a job).
  Json Download(bool dryRun, const std::string& language);

  // The procedures a user may start: every method the component marks valid,
  // except those that only write a variable after an edit.
  Json Methods(const std::string& language);
  // The method's dialogue is in the language it was started in.
  Json StartMethod(const std::string& name, const std::string& language);
  Json MethodState();
  std::string MethodTranscript();
  Json Answer(std::int64_t question, const Json& answer, const std::string& language);
  Json Abort();

 private:
  struct Question {
    std::int64_t id = 0;
    Json shown;                    // what the API shows of it
    std::optional<Json> variable;  // the variable a value entry sets, as described
    bool secret = false;
    bool voided = false;  // an abort came first: it answers the question
  };
  struct Dialogue {
    std::string method;
    std::string label;
    std::string language;
    bool running = false;
    std::vector<std::string> transcript;
    std::optional<Question> question;
    std::optional<std::string> answer;  // given, not yet taken
    Json delay;                         // null when none
    int abortRequests = 0;
    int abortsTaken = 0;  // by prompts inside the abort methods
    std::string outcome;
    std::int64_t nextQuestion = 1;
    std::int64_t job = 0;  // the job that runs it
  };

  // Whether the device answers, as the session's own exchanges found it.
  struct LinkState {
    bool answering = true;
    std::optional<std::chrono::system_clock::time_point> lastAnswer;
    std::optional<std::chrono::system_clock::time_point> failingSince;
  };

  // Asks the component for the item's attributes (and validity), once per build.
  bool Ask(const std::string& name, std::int32_t kind);
  Json Page(const std::string& name, bool offline, const std::string& language);
  // The value a request gives (a text as typed, or a number), checked against the
  // variable as described; the refusal names the variable.
  dd::Variant ParseGiven(const std::string& name, const Json& object, const Json& given, const std::string& language);
  refhost::Configuration& OpenDocument();
  Json DocumentSummary() const;
  // The variables as page entries, each with why it was not read where the read did not reach it.
  Json ReadEntries(const std::vector<std::string>& names, const refhost::ReadOutcome& outcome,
                   const std::string& language);
  Json VariableEntry(const std::string& name, bool readOnlyFlag, std::map<std::string, bool>& asked,
                     const std::string& language);
  Json Describe(const std::string& name, bool* valid);
  // Runs the work as a job of the device's owner and waits for it.
  Json Do(const char* name, refhost::JobKind kind, const std::function<Json()>& work);
  // Queues the work as a job of this session and answers its number; a refusal
  // the work throws becomes the job's outcome.
  Json Start(const std::string& name, refhost::JobKind kind, std::function<Json(refhost::JobContext&)> work);
  // Reads through the host's link; what came back (or the link's failure)
  // tells whether the device answers.
  refhost::ReadOutcome ReadAndNote(const std::vector<std::string>& names, const refhost::ReadStep& step = {});
  void NoteOutcome(const refhost::ReadOutcome& outcome);
  void NoteLinkFailure();
  Json LinkStateJson() const;
  Json Identity(const std::string& language);
  void RunMethod(const std::string& name, refhost::JobContext& job);
  std::optional<std::string> WaitForAnswer(refhost::JobContext& job, const std::string& prompt, bool secret);
  void WaitDelay(refhost::JobContext& job, std::int32_t seconds, const std::string& text);
  int PendingAborts() const;
  void RequestAbort();

  refhost::DeviceSession& core_;
  refhost::RefHost& host_;
  dd::DDDataModel& model_;
  refhost::Jobs& jobs_;
  SessionOptions options_;
  // What the constructor learnt once; read-only afterwards.
  std::vector<std::string> languages_;
  std::map<std::string, std::vector<std::string>> unitDependents_;  // holder -> its dependents
  std::set<std::string> postEditMethods_;
  std::atomic<int> interrupt_{0};
  // Touched by jobs only (the owner's thread).
  std::optional<refhost::Configuration> document_;
  std::uint64_t operations_ = 0;  // component operations asked for, for the page's figures

  mutable std::mutex statusMutex_;  // link_, the identity last shown, this session's jobs
  LinkState link_;
  Json identity_ = Json::array();
  Json fileSummary_;
  std::vector<std::int64_t> ownJobs_;

  std::mutex dialogueMutex_;
  Dialogue dialogue_;
  bool stopping_ = false;
};

}  // namespace web
