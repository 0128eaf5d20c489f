// One reference-host session behind the web API: what a host page asks of the
// component and the device, as JSON. Every call is safe from any thread; a
// method runs on a thread of its own, and its prompts become questions that
// wait for an answer through the API. The language is each request's own: two
// browser tabs may show the texts in two languages.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "refhost/configuration.hpp"
#include "refhost/host.hpp"
#include "refhost/reader.hpp"
#include "refhost/render_json.hpp"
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
  // The host must have run InitAll and Connect, and have its device attached
  // and read; both must outlive the session.
  HostSession(refhost::RefHost& host, dd::DDDataModel& model, SessionOptions options);
  // Aborts a running method and waits until it (and its abort methods) ended.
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

  // Configuration files. The open file is the offline document: its pages are
  // the offline menus with the file's values, and edits change the file only.
  // Reads the upload list from the device; the file becomes the open document.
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
  // Writes what differs and can be written, as a host does; nothing when any value is refused.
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
  // Marks the device busy with a download (the session lock held); a method or
  // another download is refused.
  void BeginDownload();
  void EndDownload();
  Json VariableEntry(const std::string& name, bool readOnlyFlag, std::map<std::string, bool>& asked,
                     const std::string& language);
  Json Describe(const std::string& name, bool* valid);
  // Refuses what must not run beside a method or a download.
  void RefuseWhileBusy(const char* what);
  // The session lock for an operation that must not run beside a method or a
  // download, refused with 409 when one runs.
  std::unique_lock<std::mutex> Exclusive(const char* what);
  // Reads through the host's link; what came back (or the link's failure)
  // tells whether the device answers.
  refhost::ReadOutcome ReadAndNote(const std::vector<std::string>& names);
  void NoteOutcome(const refhost::ReadOutcome& outcome);
  void NoteLinkFailure();
  Json LinkStateJson() const;
  void RunMethod(std::string name);
  std::optional<std::string> WaitForAnswer(std::unique_lock<std::mutex>& session, const std::string& prompt,
                                           bool secret);
  void WaitDelay(std::unique_lock<std::mutex>& session, std::int32_t seconds, const std::string& text);
  int PendingAborts() const;

  refhost::RefHost& host_;
  dd::DDDataModel& model_;
  SessionOptions options_;
  std::mutex session_;  // the host, the model, the value store and link_
  std::vector<std::string> languages_;
  LinkState link_;
  std::map<std::string, std::string> unitHolders_;                  // variable -> the variable holding its unit
  std::map<std::string, std::vector<std::string>> unitDependents_;  // holder -> its dependents
  std::map<std::string, std::vector<std::string>> refreshes_;       // watched variable -> what to re-read
  std::set<std::string> postEditMethods_;
  std::atomic<int> interrupt_{0};
  std::optional<refhost::Configuration> document_;
  std::uint64_t operations_ = 0;  // component operations asked for, for the page's figures

  std::mutex dialogueMutex_;
  std::condition_variable dialogueChanged_;
  Dialogue dialogue_;
  bool stopping_ = false;
  bool downloading_ = false;
  std::thread runner_;
};

}  // namespace web
