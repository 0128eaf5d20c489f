// The web API of ddhost serve, through HTTP on 127.0.0.1: the token, menu
// pages, values checked and sent, a method played through its dialogue, the
// language of each request, and whether the device answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <span>
#include <thread>
#include <tuple>

#include "hart/link.hpp"
#include "methods/host.hpp"
#include "services/device_session.hpp"
#include "shell/dd_data_model.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"
#include "web/host_session.hpp"
#include "web/server.hpp"

namespace {

using refhost::Json;

class Serve : public ::testing::Test {
 protected:
  // Registration and connection come first, then a simulated device with the default access code
  // is attached and the host store is seeded from it. The session layers and the server are built
  // on top of that.
  void SetUp() override {
    host_.InitAll(model_);
    host_.Connect(model_);
    sim::DeviceOptions options;
    options.accessCode = dd::kDefaultDeviceAccessCode;
    device_ = std::make_shared<sim::SimulatedDevice>(options);
    sim::Attach(host_, device_);
    sim::SeedStore(host_, *device_);
    web::SessionOptions sessionOptions;
    sessionOptions.link = "the simulated device";
    // A test that leaves a question open ends within a moment.
    sessionOptions.questionTimeout = std::chrono::seconds(20);
    core_ = std::make_unique<refhost::DeviceSession>(host_, model_);
    session_ = std::make_unique<web::HostSession>(*core_, sessionOptions);
    // Port 0 lets the system choose a free port; `Port()` reports the one actually bound, which
    // every client uses.
    server_ = std::make_unique<web::Server>(*session_, "127.0.0.1", 0, web::NewToken());
    // `Run` blocks while serving, so it gets its own thread; `Stop` in TearDown ends it.
    thread_ = std::thread([this] { server_->Run(); });
    client_ = NewClient();
  }

  // A client of its own, for requests made beside those of client_.
  std::unique_ptr<httplib::Client> NewClient() {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    // A 60-second read timeout outlasts the 20-second question timeout, so a request waiting on a
    // method is not cut off first.
    client->set_read_timeout(60, 0);
    // Every request from this client carries the token header; the test that checks refusals uses
    // a bare client instead.
    client->set_default_headers({{web::kTokenHeader, server_->Token()}});
    return client;
  }

  void TearDown() override {
    // Stop and join before anything is destroyed, so no request handler is still running on the
    // thread when the server and session go.
    server_->Stop();
    thread_.join();
    server_.reset();
    session_.reset();  // aborts a method still running and waits for it
  }

  // The status and the JSON body of a request.
  std::pair<int, Json> Get(const std::string& path) {
    const auto res = client_->Get(path.c_str());
    EXPECT_TRUE(res) << path;
    // A failed transport gives status 0 and a null body, so the test fails on its comparisons
    // instead of dereferencing a missing response.
    if (!res) return {0, nullptr};
    // Parsing with exceptions off turns a non-JSON body into a discarded value instead of throwing
    // inside the test.
    return {res->status, Json::parse(res->body, nullptr, false)};
  }
  std::pair<int, Json> Post(const std::string& path, const Json& body) { return Post(*client_, path, body); }
  // Static, taking the client explicitly, so sender threads can post through their own clients
  // beside `client_`.
  static std::pair<int, Json> Post(httplib::Client& client, const std::string& path, const Json& body) {
    const auto res = client.Post(path.c_str(), body.dump(), "application/json");
    EXPECT_TRUE(res) << path;
    if (!res) return {0, nullptr};
    return {res->status, Json::parse(res->body, nullptr, false)};
  }

  // A long operation: 202 with the job's number, then its progress until it
  // ends (bounded). Answers as a plain request would: 200 and the result, or the
  // refusal's status and body; a request refused at once keeps its own.
  std::pair<int, Json> PostJob(const std::string& path, const Json& body) {
    auto [status, started] = Post(path, body);
    if (status != 202) return {status, started};
    const auto url = "/api/job/" + std::to_string(started["job"].get<std::int64_t>());
    // 6000 polls of 10 ms bound the wait at about a minute.
    for (int i = 0; i < 6000; ++i) {
      auto [jobStatus, job] = Get(url);
      EXPECT_EQ(jobStatus, 200) << job.dump();
      const auto state = job["state"].get<std::string>();
      if (state == "done") return {200, job["result"]};
      if (state == "failed" || state == "cancelled") {
        Json refusal = {{"error", job["error"]}};
        if (job.contains("detail") && !job["detail"].is_null()) refusal["detail"] = job["detail"];
        // The job's own status is used when it has one and 500 otherwise, so a refusal after the
        // 202 looks like one made at once.
        return {job.value("status", Json(500)).get<int>(), refusal};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << path << ": the job did not end";
    return {0, nullptr};
  }

  // Polls the dialogue until it asks a question not seen yet (or ends); bounded.
  // An answered question stays pending until the method's thread takes it.
  Json NextQuestion() {
    // 1500 polls of 10 ms, about 15 seconds. Comparing with `seen_` keeps a question already
    // answered, but not yet taken by the method, from being returned twice.
    for (int i = 0; i < 1500; ++i) {
      auto [status, state] = Get("/api/method");
      EXPECT_EQ(status, 200);
      const auto& question = state["question"];
      if (!question.is_null() && question["id"] != seen_) {
        seen_ = question["id"];
        return state;
      }
      // Once the method stops running, the last state is returned even when it holds no question,
      // so callers test `question` for null.
      if (!state["running"].get<bool>()) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no question came";
    return nullptr;
  }
  Json Ended() {
    for (int i = 0; i < 1500; ++i) {
      auto [status, state] = Get("/api/method");
      if (!state["running"].get<bool>()) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the method did not end: " << Get("/api/method").second.dump();
    return nullptr;
  }

  // Returns a pointer into `page`, or nullptr when the menu does not list the entry; a hidden
  // entry counts as absent.
  static const Json* Entry(const Json& page, const std::string& name) {
    for (const auto& entry : page["entries"]) {
      if (entry["name"] == name) return &entry;
    }
    return nullptr;
  }

  refhost::RefHost host_;
  dd::DDDataModel model_{host_, dd::ComponentSettings{dd::kDefaultDeviceAccessCode}};
  std::shared_ptr<sim::SimulatedDevice> device_;
  std::unique_ptr<refhost::DeviceSession> core_;
  std::unique_ptr<web::HostSession> session_;
  std::unique_ptr<web::Server> server_;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
  Json seen_;  // the id of the question NextQuestion returned last
};

TEST_F(Serve, EveryRequestNeedsTheToken) {
  httplib::Client bare("127.0.0.1", server_->Port());
  const std::string token = server_->Token();
  std::string wrong = token;
  // Changing the first character to 'a', or to 'b' when it already is 'a', always gives a
  // different token of the same length.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  struct Case {
    const char* what;
    httplib::Headers headers;
    std::string path;
    int status;
  };
  // The API accepts the token only in its header, and a 31-character prefix is refused. The page
  // "/" alone also takes it from the query.
  const Case cases[] = {
      {"no token", {}, "/api/status", 401},
      {"a wrong token", {{web::kTokenHeader, wrong}}, "/api/status", 401},
      {"a shorter token", {{web::kTokenHeader, token.substr(0, 31)}}, "/api/status", 401},
      {"the token in the query of an API path", {}, "/api/status?token=" + token, 401},
      {"the token", {{web::kTokenHeader, token}}, "/api/status", 200},
      {"the page without it", {}, "/", 401},
      {"the page with it in the query", {}, "/?token=" + token, 200},
      {"the page with a wrong one", {}, "/?token=" + wrong, 401},
  };
  for (const auto& c : cases) {
    const auto res = bare.Get(c.path.c_str(), c.headers);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
  }
  // The page's own files come with the cookie its opening sets, and only for this server's port.
  const auto opened = bare.Get(("/?token=" + token).c_str());
  ASSERT_TRUE(opened);
  const auto cookie = opened->get_header_value("Set-Cookie");
  // The cookie name carries the port, so a cookie set by a server on another port is refused.
  const auto name = "ddhost_token_" + std::to_string(server_->Port());
  // `rfind(..., 0) == 0` checks that the header begins with the name, the token and a semicolon.
  EXPECT_EQ(cookie.rfind(name + "=" + token + ";", 0), 0U) << cookie;
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  const Case files[] = {
      {"a file without the cookie", {}, "/app.js", 401},
      {"a file with it", {{"Cookie", "other=1; " + name + "=" + token}}, "/app.js", 200},
      {"the page again with it", {{"Cookie", name + "=" + token}}, "/", 200},
      {"another port's cookie", {{"Cookie", "ddhost_token_1=" + token}}, "/uPlot.js", 401},
      {"the API with the cookie alone", {{"Cookie", name + "=" + token}}, "/api/status", 401},
  };
  for (const auto& c : files) {
    const auto res = bare.Get(c.path.c_str(), c.headers);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
  }
  // A state-changing request without the token changes nothing.
  const auto res = bare.Post("/api/send", R"({"name":"manu_temperature_offset","value":1.5})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401);
  EXPECT_TRUE(device_->Changed().empty());
}

TEST_F(Serve, PostsTakeBoundedJsonObjects) {
  // Checked in turn: a wrong content type gives 415, JSON that is not an object gives 400, broken
  // JSON gives 400, a body one byte over `kMaxBody` gives 413, and an unknown variable gives 404.
  EXPECT_EQ(client_->Post("/api/send", "name=x", "application/x-www-form-urlencoded")->status, 415);
  EXPECT_EQ(client_->Post("/api/send", "[1]", "application/json")->status, 400);
  EXPECT_EQ(client_->Post("/api/send", "{", "application/json")->status, 400);
  const std::string huge(web::kMaxBody + 1, ' ');
  EXPECT_EQ(client_->Post("/api/send", huge, "application/json")->status, 413);
  EXPECT_EQ(Post("/api/send", {{"name", "no_such_variable"}, {"value", 1}}).first, 404);
}

TEST_F(Serve, StatusGivesTheIdentityReadFromTheDevice) {
  const auto [status, body] = Get("/api/status");
  ASSERT_EQ(status, 200);
  std::map<std::string, std::string> shown;
  // Maps each identity row's name to its shown text.
  for (const auto& row : body["identity"]) shown[row["name"]] = row["shown"];
  EXPECT_EQ(shown["tag"], "COND-01");
  EXPECT_EQ(shown["manufacturer_id"], "Tarnwick");
  EXPECT_EQ(shown["device_id"], "4711");
  EXPECT_TRUE(body["online"].get<bool>());
  EXPECT_NE(std::find(body["languages"].begin(), body["languages"].end(), "de"), body["languages"].end());
}

TEST_F(Serve, MenuPageShowsTheEntriesAsTheComponentDescribesThem) {
  // With a fixed temperature the offset is not valid, and a host hides it.
  auto [status, page] = Get("/api/menu/group_setup2_menu");
  ASSERT_EQ(status, 200) << page.dump();
  EXPECT_FALSE(Entry(page, "manu_temperature_offset"));
  const auto* measurement = Entry(page, "manu_measurement_temperature");
  ASSERT_TRUE(measurement);
  EXPECT_EQ((*measurement)["type"], "enumeration");
  EXPECT_EQ((*measurement)["shown"], "Fixed value");
  EXPECT_EQ((*measurement)["entries"].size(), 4U);
  // The value is sent as the entry's text rather than its number.
  EXPECT_EQ(Post("/api/send", {{"name", "manu_measurement_temperature"}, {"value", "PT100"}}).first, 200);
  std::tie(status, page) = Get("/api/menu/group_setup2_menu");
  const auto* offset = Entry(page, "manu_temperature_offset");
  ASSERT_TRUE(offset) << page.dump();
  EXPECT_EQ((*offset)["label"], "Temp.correct.");
  EXPECT_EQ((*offset)["type"], "number");
  EXPECT_EQ((*offset)["min"], -5);
  EXPECT_EQ((*offset)["max"], 5);
  EXPECT_EQ((*offset)["display_format"], ".1f");
  EXPECT_EQ((*offset)["unit"], "degC");
  for (const auto& entry : page["entries"]) EXPECT_TRUE(entry["valid"].get<bool>()) << entry["name"];
  // Every variable of the page is asked for once.
  EXPECT_LE(page["component_requests"].get<int>(), 1 + static_cast<int>(page["entries"].size()) + 2);
  EXPECT_EQ(Get("/api/menu/no_such_menu").first, 404);
}

TEST_F(Serve, ValueOutsideTheLimitsIsRefusedBeforeAnythingIsSent) {
  // Set straight in the host store, so no write reaches the device before the refused sends.
  host_.SetValue("manu_measurement_temperature", dd::Variant::Long(2));  // the offset is valid with PT100
  for (const Json& value : {Json(9.5), Json("-6"), Json("abc"), Json(true)}) {
    const auto [status, body] = Post("/api/send", {{"name", "manu_temperature_offset"}, {"value", value}});
    // A boolean is the wrong type (400). 9.5 lies above the maximum of 5, "-6" below the minimum
    // of -5, and "abc" is not a number, so all three are 422.
    EXPECT_EQ(status, value.is_boolean() ? 400 : 422) << value;
    EXPECT_TRUE(body.contains("error")) << value;
  }
  EXPECT_TRUE(device_->Changed().empty());
}

TEST_F(Serve, SendWritesThroughThePostEditMethodAndRereadsWhatTheRelationsName) {
  host_.SetValue("manu_measurement_temperature", dd::Variant::Long(2));
  const auto [status, body] = Post("/api/send", {{"name", "manu_temperature_offset"}, {"value", 1.5}});
  ASSERT_EQ(status, 200) << body.dump();
  EXPECT_TRUE(body["written"].get<bool>()) << body.dump();
  // `methods` names the post-edit method that carried the write to the device.
  EXPECT_EQ(body["methods"], Json::array({"send_manu_temperature_offset"}));
  EXPECT_DOUBLE_EQ(device_->Parameter("manu_temperature_offset").Number().value_or(0), 1.5);
  // The refresh relation of the offset names the process temperature entry.
  const auto& reread = body["reread"];
  EXPECT_NE(std::find(reread.begin(), reread.end(), "manu_temperature_process_entry"), reread.end());
  bool shown = false;
  for (const auto& entry : body["updated"]) {
    // The updated entry must show the new value as the text "1.5".
    if (entry["name"] == "manu_temperature_offset") shown = entry["shown"] == "1.5";
  }
  EXPECT_TRUE(shown) << body["updated"].dump();
}

TEST_F(Serve, MethodIsPlayedThroughItsDialogueAndAborted) {
  auto [status, started] = Post("/api/method/start", {{"name", "loop_test"}});
  ASSERT_EQ(status, 202) << started.dump();
  // The first question is a warning to acknowledge; answering needs only its id.
  auto state = NextQuestion();
  ASSERT_FALSE(state["question"].is_null()) << state.dump();
  EXPECT_EQ(state["question"]["kind"], "acknowledge");
  EXPECT_EQ(Post("/api/method/answer", {{"id", state["question"]["id"]}}).first, 200);
  state = NextQuestion();
  ASSERT_FALSE(state["question"].is_null()) << state.dump();
  EXPECT_EQ(state["question"]["kind"], "choice");
  EXPECT_EQ(state["question"]["options"], Json::array({"4mA", "20mA", "Other", "End"}));
  // A stale question id is refused.
  const auto id = state["question"]["id"].get<std::int64_t>();
  // An id seven past the current one names no question on show, so the answer is a conflict and is
  // not taken.
  EXPECT_EQ(Post("/api/method/answer", {{"id", id + 7}, {"answer", 0}}).first, 409);
  EXPECT_EQ(Post("/api/method/answer", {{"id", id}, {"answer", 0}}).first, 200);  // 4 mA

  state = NextQuestion();
  ASSERT_FALSE(state["question"].is_null()) << state.dump();
  EXPECT_TRUE(state["running"].get<bool>());
  // Choosing 4 mA put the device into fixed current mode while the method waits at its next
  // question.
  EXPECT_TRUE(device_->FixedCurrentMode());

  // Busy: one method at a time, and no write beside it.
  const auto [second, refusal] = Post("/api/method/start", {{"name", "loop_test"}});
  EXPECT_EQ(second, 409);
  EXPECT_NE(refusal["error"].get<std::string>().find("busy"), std::string::npos);
  EXPECT_EQ(Post("/api/send", {{"name", "manu_temperature_offset"}, {"value", 1}}).first, 409);
  // The pages stay readable while the method waits.
  EXPECT_EQ(Get("/api/menu/group_setup2_menu").first, 200);

  // The abort is accepted while the method waits for an answer.
  EXPECT_EQ(Post("/api/method/abort", Json::object()).first, 200);
  // The abort method brings the output back after its delay, then tells so.
  state = NextQuestion();
  ASSERT_FALSE(state["question"].is_null()) << state.dump();
  EXPECT_EQ(state["question"]["kind"], "acknowledge");
  EXPECT_FALSE(device_->FixedCurrentMode());
  EXPECT_EQ(Post("/api/method/answer", {{"id", state["question"]["id"]}, {"answer", ""}}).first, 200);
  state = Ended();
  EXPECT_EQ(state["outcome"], "aborted") << state.dump();
  std::string transcript;
  for (const auto& line : state["transcript"]) transcript += line.get<std::string>() + "\n";
  EXPECT_NE(transcript.find("abort methods of loop_test"), std::string::npos) << transcript;
  EXPECT_FALSE(device_->FixedCurrentMode()) << transcript;
  // With nothing running there is nothing to abort, so the request conflicts.
  EXPECT_EQ(Post("/api/method/abort", Json::object()).first, 409);

  // The transcript comes as plain text, so it is read without JSON parsing.
  const auto text = client_->Get("/api/method/transcript");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->status, 200);
  EXPECT_NE(text->body.find("loop_test"), std::string::npos);
}

TEST_F(Serve, AccessCodeEntryNeverComesBack) {
  const auto code = std::to_string(dd::kDefaultDeviceAccessCode);
  auto [status, started] = Post("/api/method/start", {{"name", "meth_manu_mode_resist"}});
  ASSERT_EQ(status, 202) << started.dump();
  std::string seen;
  // At most 20 questions. A secret question gets the access code, and any other question aborts
  // the method.
  for (int i = 0; i < 20; ++i) {
    auto state = NextQuestion();
    seen += state.dump();
    if (state["question"].is_null()) break;
    const auto& question = state["question"];
    const auto id = question["id"].get<std::int64_t>();
    if (question["secret"].get<bool>()) {
      Post("/api/method/answer", {{"id", id}, {"answer", code}});
    } else {
      Post("/api/method/abort", Json::object());
    }
  }
  // A last abort makes sure the method ends whichever way the loop left; its answer is not
  // checked.
  Post("/api/method/abort", Json::object());
  seen += Ended().dump() + client_->Get("/api/method/transcript")->body;
  // The code must appear neither as a quoted JSON string in any state nor after "> " in the
  // transcript.
  EXPECT_EQ(seen.find("\"" + code + "\""), std::string::npos);
  EXPECT_EQ(seen.find("> " + code), std::string::npos) << seen;
}

TEST_F(Serve, ProceduresAreTheLabelledMethodsThatNoEditWrites) {
  const auto [status, methods] = Get("/api/methods");
  ASSERT_EQ(status, 200);
  std::vector<std::string> names;
  for (const auto& method : methods) names.push_back(method["name"]);
  // Procedures include methods such as loop_test and meth_access_device, but not a post-edit
  // method such as send_manu_temperature_offset.
  EXPECT_NE(std::find(names.begin(), names.end(), "loop_test"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "meth_access_device"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "send_manu_temperature_offset"), names.end());
  for (const auto& method : methods) EXPECT_FALSE(method["label"].get<std::string>().empty()) << method.dump();
}

// The value a configuration file holds for a variable.
Json& FileValue(Json& file, const std::string& name) {
  for (auto& value : file["variables"]) {
    if (value["name"] == name) return value;
  }
  throw std::runtime_error("the file holds no " + name);
}

TEST_F(Serve, ConfigurationFileIsEditedOfflineComparedAndDownloaded) {
  // Without an open file the file API refuses.
  EXPECT_EQ(Get("/api/file").first, 409);  // nothing open yet
  auto [status, uploaded] = PostJob("/api/file/upload", Json::object());
  ASSERT_EQ(status, 200) << uploaded.dump();
  auto file = uploaded["file"];
  EXPECT_EQ(file["format"], "ddhost-configuration");
  // The access code's entry holds no raw value.
  EXPECT_EQ(FileValue(file, "manu_alarm_enable_code").count("raw"), 0U);
  EXPECT_EQ(Get("/api/status").second["file"]["tag"], "COND-01");

  // Offline, the file's values stand as current values: PT100 makes the offset valid.
  struct Edit {
    const char* name;
    Json value;
    int status;
  };
  // The order matters: the offset is refused until PT100 has been chosen in the file, then 9.5 and
  // "abc" are still refused, and 1.5 is kept.
  const Edit edits[] = {
      {"manu_temperature_offset", 1.5, 422},  // not valid with a fixed temperature
      {"manu_measurement_temperature", "PT100", 200},
      {"manu_temperature_offset", 9.5, 422},  // outside its limits
      {"manu_temperature_offset", "abc", 422},
      {"manu_temperature_offset", 1.5, 200},
      {"manu_unit_display_conductivity", 67, 200},
      {"manu_alarm_enable_code", 1234, 422},  // never kept
      {"no_such_variable", 1, 404},
  };
  for (const auto& edit : edits) {
    const auto [editStatus, body] = Post("/api/file/edit", {{"name", edit.name}, {"value", edit.value}});
    EXPECT_EQ(editStatus, edit.status) << edit.name << " " << edit.value << ": " << body.dump();
  }
  const auto page = Get("/api/file/menu/group_setup2_menu").second;
  const auto* offset = Entry(page, "manu_temperature_offset");
  ASSERT_TRUE(offset) << page.dump();
  EXPECT_EQ((*offset)["shown"], "1.5");
  EXPECT_EQ((*offset)["read_only"], false);
  EXPECT_TRUE(device_->Changed().empty()) << "offline edits stay in the file";
  // The online page still shows the device's values.
  EXPECT_FALSE(Entry(Get("/api/menu/group_setup2_menu").second, "manu_temperature_offset"));

  auto [compareStatus, compared] = Post("/api/file/compare", Json::object());
  ASSERT_EQ(compareStatus, 200) << compared.dump();
  std::vector<std::string> differing;
  for (const auto& difference : compared["differences"]) differing.push_back(difference["name"]);
  std::sort(differing.begin(), differing.end());
  const std::vector<std::string> three = {"manu_measurement_temperature", "manu_temperature_offset",
                                          "manu_unit_display_conductivity"};
  // Exactly the three variables edited successfully differ from the device.
  EXPECT_EQ(differing, three);

  auto [dryStatus, dry] = PostJob("/api/file/download", {{"dry_run", true}});
  ASSERT_EQ(dryStatus, 200) << dry.dump();
  // A dry run lists the three writes without sending any of them.
  EXPECT_EQ(dry["writes"].size(), 3U);
  EXPECT_TRUE(device_->Changed().empty());

  auto [downloadStatus, done] = PostJob("/api/file/download", Json::object());
  ASSERT_EQ(downloadStatus, 200) << done.dump();
  for (const auto& write : done["writes"]) EXPECT_TRUE(write["written"].get<bool>()) << write.dump();
  std::vector<std::string> changed;
  for (const auto& change : device_->Changed()) changed.push_back(change.name);
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, three);
  // After the download the device and the file agree, so a new comparison finds no differences.
  EXPECT_TRUE(Post("/api/file/compare", Json::object()).second["differences"].empty());

  // The edited file comes back with its edits; saved and opened again, it is the same file.
  auto [fileStatus, kept] = Get("/api/file");
  ASSERT_EQ(fileStatus, 200);
  EXPECT_EQ(FileValue(kept, "manu_temperature_offset")["raw"]["value"], 1.5);
  // The file handed back can be opened again as it is.
  const auto [reopened, why] = Post("/api/file/open", {{"file", kept}});
  EXPECT_EQ(reopened, 200) << why.dump();
  EXPECT_EQ(Post("/api/file/close", Json::object()).first, 200);
  // After closing, the file pages refuse again.
  EXPECT_EQ(Get("/api/file/menu/group_setup2_menu").first, 409);
}

TEST_F(Serve, FilesTheDeviceMustNotTakeAreRefusedWithNothingWritten) {
  auto file = PostJob("/api/file/upload", Json::object()).second["file"];
  ASSERT_TRUE(file.is_object());
  auto damaged = file;
  // A variable without a name gives 422, a file that is not an object gives 400, and an unknown
  // variable name gives 422.
  damaged["variables"][0].erase("name");
  EXPECT_EQ(Post("/api/file/open", {{"file", damaged}}).first, 422);
  EXPECT_EQ(Post("/api/file/open", {{"file", "not an object"}}).first, 400);
  auto unknown = file;
  FileValue(unknown, "manu_temperature_offset")["name"] = "no_such_variable";
  EXPECT_EQ(Post("/api/file/open", {{"file", unknown}}).first, 422);

  // Another device type opens for editing, but never reaches the device.
  auto other = file;
  // Raising the device type by one still opens the file, but the download is refused with a
  // message naming the device type.
  other["device"]["device_type"] = other["device"]["device_type"].get<int>() + 1;
  FileValue(other, "manu_unit_display_conductivity")["raw"]["value"] = 67;
  ASSERT_EQ(Post("/api/file/open", {{"file", other}}).first, 200);
  auto [status, body] = PostJob("/api/file/download", Json::object());
  EXPECT_EQ(status, 422) << body.dump();
  EXPECT_NE(body["error"].get<std::string>().find("device type"), std::string::npos) << body.dump();

  // A value the component refuses stops the whole download.
  auto refused = file;
  FileValue(refused, "manu_unit_display_conductivity")["raw"]["value"] = 67;
  // 61 is refused by the component. The 67 beside it is not written either, and the refusal's
  // detail lists the refused variable by name.
  FileValue(refused, "manu_damping_measure_value")["raw"]["value"] = 61;
  ASSERT_EQ(Post("/api/file/open", {{"file", refused}}).first, 200);
  std::tie(status, body) = PostJob("/api/file/download", Json::object());
  EXPECT_EQ(status, 422) << body.dump();
  ASSERT_TRUE(body.contains("detail")) << body.dump();
  EXPECT_EQ(body["detail"]["refused"][0]["name"], "manu_damping_measure_value") << body.dump();
  EXPECT_TRUE(device_->Changed().empty());
}

TEST_F(Serve, DownloadWaitsForNoMethodAndAMethodForNoDownload) {
  ASSERT_EQ(PostJob("/api/file/upload", Json::object()).first, 200);
  ASSERT_EQ(Post("/api/method/start", {{"name", "loop_test"}}).first, 202);
  ASSERT_FALSE(NextQuestion()["question"].is_null());
  // The download is refused at once rather than as a job, so PostJob returns the 409 directly.
  const auto [status, body] = PostJob("/api/file/download", Json::object());
  EXPECT_EQ(status, 409);
  EXPECT_NE(body["error"].get<std::string>().find("busy"), std::string::npos);
  EXPECT_EQ(Post("/api/file/compare", Json::object()).first, 409);
  EXPECT_EQ(Post("/api/method/abort", Json::object()).first, 200);
  // At most five rounds, answering the abort method's questions until the method stops running.
  for (int i = 0; i < 5 && Get("/api/method").second["running"].get<bool>(); ++i) {
    const auto state = NextQuestion();
    if (!state["question"].is_null()) Post("/api/method/answer", {{"id", state["question"]["id"]}});
  }
  Ended();
  // Once the method has ended, the same download runs.
  EXPECT_EQ(PostJob("/api/file/download", {{"dry_run", true}}).first, 200);
}

TEST_F(Serve, AnAbortAnswersTheQuestionOnShowAndALateAnswerIsRefused) {
  ASSERT_EQ(Post("/api/method/start", {{"name", "loop_test"}}).first, 202);
  auto state = NextQuestion();
  ASSERT_FALSE(state["question"].is_null());
  const auto warning = state["question"]["id"];
  ASSERT_EQ(Post("/api/method/abort", Json::object()).first, 200);
  // A click that was on its way when Abort came: the abort has answered the question.
  EXPECT_EQ(Post("/api/method/answer", {{"id", warning}}).first, 409);
  for (int questions = 0; questions < 5; ++questions) {
    state = NextQuestion();
    if (state["question"].is_null()) break;
    // Questions asked after the abort are new ones, never the warning again.
    EXPECT_NE(state["question"]["id"], warning);
    Post("/api/method/answer", {{"id", state["question"]["id"]}});
  }
  EXPECT_EQ(Ended()["outcome"], "aborted");
}

TEST_F(Serve, StatusAbortAndCancelAnswerAtOnceWhileTheDeviceIsSlow) {
  // Every exchange takes two seconds; none of these waits for one.
  constexpr auto kSlow = std::chrono::milliseconds(2000);
  sim::DeviceOptions options;
  options.accessCode = dd::kDefaultDeviceAccessCode;
  options.delayMs = static_cast<std::int32_t>(kSlow.count());
  auto slow = std::make_shared<sim::SimulatedDevice>(options);
  // Attaching replaces the fast device, so every exchange from here on takes two seconds.
  sim::Attach(host_, slow);  // nothing runs yet
  // Runs the request and returns its result together with the steady-clock time it took.
  const auto timed = [](auto&& request) {
    const auto start = std::chrono::steady_clock::now();
    const auto result = request();
    return std::make_pair(result, std::chrono::steady_clock::now() - start);
  };

  ASSERT_EQ(Post("/api/method/start", {{"name", "loop_test"}}).first, 202);
  auto state = NextQuestion();  // the warning
  ASSERT_EQ(Post("/api/method/answer", {{"id", state["question"]["id"]}}).first, 200);
  state = NextQuestion();  // 4 mA: the device is asked now, slowly
  ASSERT_EQ(state["question"]["kind"], "choice") << state.dump();
  ASSERT_EQ(Post("/api/method/answer", {{"id", state["question"]["id"]}, {"answer", 0}}).first, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the first exchange
  const auto [status, statusTime] = timed([&] { return Get("/api/status"); });
  EXPECT_EQ(status.first, 200);
  EXPECT_EQ(status.second["busy"], "method loop_test") << status.second.dump();
  // The status must answer in under two seconds, so it does not wait behind the device exchange in
  // progress.
  EXPECT_LT(statusTime, kSlow);
  const auto [abort, abortTime] = timed([&] { return Post("/api/method/abort", Json::object()); });
  EXPECT_EQ(abort.first, 200) << abort.second.dump();
  EXPECT_LT(abortTime, kSlow);
  for (int questions = 0; questions < 5; ++questions) {
    state = NextQuestion();
    if (state["question"].is_null()) break;
    Post("/api/method/answer", {{"id", state["question"]["id"]}});
  }
  EXPECT_EQ(Ended()["outcome"], "aborted");

  // An upload over the slow device stops at its next exchange when cancelled.
  const auto [started, upload] = Post("/api/file/upload", Json::object());
  ASSERT_EQ(started, 202) << upload.dump();
  const auto job = "/api/job/" + std::to_string(upload["job"].get<std::int64_t>());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto [cancel, cancelTime] = timed([&] { return Post(job + "/cancel", Json::object()); });
  EXPECT_EQ(cancel.first, 200) << cancel.second.dump();
  EXPECT_LT(cancelTime, kSlow);
  Json ended;
  // Polls for up to 3000 × 10 ms until the job leaves "queued" and "running".
  for (int i = 0; i < 3000; ++i) {
    ended = Get(job).second;
    if (ended["state"] != "queued" && ended["state"] != "running") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ended["state"], "cancelled") << ended.dump();
  // Fewer steps done than the total shows that the upload stopped early, not that it finished.
  EXPECT_LT(ended["progress"]["done"].get<int>(), ended["progress"]["total"].get<int>()) << ended.dump();
  EXPECT_EQ(Get("/api/file").first, 409) << "a cancelled upload opens no file";
}

TEST_F(Serve, EachRequestShowsTheTextsInItsOwnLanguage) {
  host_.SetValue("manu_measurement_temperature", dd::Variant::Long(2));  // the offset is valid with PT100
  struct Case {
    const char* query;
    int status;
    const char* label;     // of the offset on Setup 2
    const char* language;  // as the status tells it
  };
  // Interleaved as two browser tabs would ask: nothing one asks for stays for the other.
  const Case cases[] = {
      {"", 200, "Temp.correct.", ""},           {"?lang=de", 200, "Temp.Korrekt.", "de"},
      {"", 200, "Temp.correct.", ""},           {"?lang=", 200, "Temp.correct.", ""},
      {"?lang=de", 200, "Temp.Korrekt.", "de"}, {"?lang=xx", 422, nullptr, nullptr},
      {"?lang=DE", 422, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto [status, page] = Get(std::string("/api/menu/group_setup2_menu") + c.query);
    EXPECT_EQ(status, c.status) << c.query;
    const auto [statusCode, body] = Get(std::string("/api/status") + c.query);
    EXPECT_EQ(statusCode, c.status) << c.query;
    // A refused request has no page to check.
    if (!c.label) continue;
    const auto* offset = Entry(page, "manu_temperature_offset");
    ASSERT_TRUE(offset) << c.query << ": " << page.dump();
    EXPECT_EQ((*offset)["label"], c.label) << c.query;
    EXPECT_EQ(body["language"], c.language) << c.query;
  }
  // Older pages set the language here: the code is checked, and nothing changes for the others.
  const auto [set, answer] = Post("/api/language", {{"language", "de"}});
  EXPECT_EQ(set, 200);
  EXPECT_EQ(answer["language"], "de");
  EXPECT_EQ(Post("/api/language", {{"language", "xx"}}).first, 422);
  EXPECT_EQ((*Entry(Get("/api/menu/group_setup2_menu").second, "manu_temperature_offset"))["label"], "Temp.correct.");

  // A method speaks the language of the request that started it; pages asked
  // for meanwhile keep their own.
  ASSERT_EQ(Post("/api/method/start?lang=de", {{"name", "loop_test"}}).first, 202);
  auto state = NextQuestion();
  ASSERT_FALSE(state["question"].is_null()) << state.dump();
  // The method's prompt starts with "WARNUNG" because it was started with lang=de.
  EXPECT_EQ(state["question"]["prompt"].get<std::string>().rfind("WARNUNG", 0), 0U) << state.dump();
  EXPECT_EQ((*Entry(Get("/api/menu/group_setup2_menu").second, "manu_temperature_offset"))["label"], "Temp.correct.");
  EXPECT_EQ(Post("/api/method/answer", {{"id", state["question"]["id"]}}).first, 200);
  state = NextQuestion();
  ASSERT_FALSE(state["question"].is_null()) << state.dump();
  EXPECT_EQ(Post("/api/method/abort", Json::object()).first, 200);
  state = NextQuestion();  // the reminder of the abort method
  if (!state["question"].is_null()) Post("/api/method/answer", {{"id", state["question"]["id"]}});
  EXPECT_EQ(Ended()["outcome"], "aborted");
}

TEST_F(Serve, SendsBesideAMethodStartingNeverBreakTheMethod) {
  host_.SetValue("manu_measurement_temperature", dd::Variant::Long(2));
  // Several sends at once: those still waiting when the method starts must see it.
  std::vector<std::unique_ptr<httplib::Client>> beside;
  // Three more clients, each used from its own thread, so sends run beside the start.
  for (int i = 0; i < 3; ++i) beside.push_back(NewClient());
  int refused = 0;
  int sentFirst = 0;
  for (int i = 0; i < 100 && !HasFailure(); ++i) {
    const auto what = "try " + std::to_string(i);
    std::vector<std::pair<int, Json>> sent(beside.size());
    std::vector<std::thread> senders;
    for (std::size_t k = 0; k < beside.size(); ++k) {
      senders.emplace_back([&, k] {
        // Staggered by 0 to 900 µs, (i + k) mod 10 times 100, so across the tries sends land
        // before, during and after the start.
        std::this_thread::sleep_for(std::chrono::microseconds(100 * ((i + k) % 10)));
        // Odd-numbered senders send 1.5 and even-numbered ones 1.0.
        sent[k] = Post(*beside[k], "/api/send", {{"name", "manu_temperature_offset"}, {"value", k % 2 ? 1.5 : 1.0}});
      });
    }
    const auto [status, started] = Post("/api/method/start", {{"name", "loop_test"}});
    for (auto& sender : senders) sender.join();
    ASSERT_EQ(status, 202) << what << ": " << started.dump();
    for (const auto& [code, body] : sent) {
      // Each send either ran before the method (200) or was refused with a message naming the
      // method (409).
      ASSERT_TRUE(code == 200 || code == 409) << what << ": " << code << " " << body.dump();
      (code == 200 ? sentFirst : refused) += 1;
      if (code == 409) {
        EXPECT_NE(body.value("error", "").find("loop_test"), std::string::npos) << body.dump();
      }
    }
    // The warning, then the choice: no send changed the method's dialogue.
    auto state = NextQuestion();
    ASSERT_FALSE(state["question"].is_null()) << what << ": no warning: " << state.dump();
    ASSERT_EQ(Post("/api/method/answer", {{"id", state["question"]["id"]}}).first, 200) << what;
    state = NextQuestion();
    ASSERT_FALSE(state["question"].is_null()) << what << ": the method broke after its first answer: " << state.dump();
    ASSERT_EQ(state["question"]["kind"], "choice") << what << ": " << state.dump();
    ASSERT_EQ(Post("/api/method/abort", Json::object()).first, 200) << what;
    // Its abort method reminds of the loop; then it has ended.
    for (int questions = 0; questions < 5; ++questions) {
      state = NextQuestion();
      if (state["question"].is_null()) break;
      Post("/api/method/answer", {{"id", state["question"]["id"]}});
    }
    ASSERT_EQ(Ended()["outcome"], "aborted") << what;
  }
  // 100 tries of three sends each give 300 results.
  EXPECT_EQ(refused + sentFirst, 300);
}

TEST_F(Serve, TrendWaitsWhileAMethodWaitsForAnAnswer) {
  const auto sample = Get("/api/trend").second;
  ASSERT_FALSE(sample["values"].empty()) << sample.dump();
  const std::string measured = sample["values"][0]["name"];
  // What no device holds: a trend beside the method would overwrite it.
  host_.SetValue(measured, dd::Variant::Single(-12345.0F));
  // A copy of the whole store, compared after the refused trend request.
  const auto store = host_.HostState().values;
  ASSERT_EQ(Post("/api/method/start", {{"name", "loop_test"}}).first, 202);
  ASSERT_FALSE(NextQuestion()["question"].is_null());
  const auto [status, body] = Get("/api/trend");
  EXPECT_EQ(status, 409) << body.dump();
  EXPECT_NE(body.value("error", "").find("loop_test"), std::string::npos) << body.dump();
  // The method waits for its answer and nothing else runs: the store may be looked at.
  EXPECT_TRUE(host_.HostState().values == store);
  EXPECT_EQ(host_.Value(measured), dd::Variant::Single(-12345.0F));
  EXPECT_EQ(Post("/api/method/abort", Json::object()).first, 200);
  Ended();
  EXPECT_EQ(Get("/api/trend").first, 200);
}

// A road to the device that can go silent or fail and come back.
class Outage : public hart::Link {
 public:
  // Answers passes each exchange on to the device, Silent gives no reply, and Fails throws a link
  // error.
  enum class Mode { Answers, Silent, Fails };
  explicit Outage(std::shared_ptr<hart::Link> device) : device_(std::move(device)) {}
  bool Transact(std::span<const std::uint8_t> request, hart::FrameBytes& reply) override {
    switch (mode.load()) {
      case Mode::Silent: return false;
      case Mode::Fails: throw hart::LinkError("the connection was refused");
      case Mode::Answers: break;
    }
    return device_->Transact(request, reply);
  }
  std::string Name() const override { return device_->Name(); }
  // Atomic because the test switches the mode while server threads call Transact.
  std::atomic<Mode> mode{Mode::Answers};

 private:
  std::shared_ptr<hart::Link> device_;
};

TEST_F(Serve, StatusAndTrendTellWhetherTheDeviceAnswers) {
  // Wraps the link already in use, so the simulated device still answers in Answers mode.
  auto outage = std::make_shared<Outage>(host_.HostState().link);
  host_.HostState().link = outage;
  auto sample = Get("/api/trend").second;
  ASSERT_FALSE(sample["values"].empty()) << sample.dump();
  for (const auto& value : sample["values"]) EXPECT_FALSE(value["value"].is_null()) << value.dump();
  auto status = Get("/api/status").second;
  EXPECT_TRUE(status["online"].get<bool>());
  EXPECT_TRUE(status["link_state"]["answering"].get<bool>()) << status.dump();
  EXPECT_TRUE(status["link_state"]["failing_since_ms"].is_null()) << status.dump();
  // Kept so the failure time can be compared with the last answer before the outage.
  const auto answered = status["link_state"]["last_answer_ms"];
  ASSERT_TRUE(answered.is_number()) << status.dump();

  for (const auto mode : {Outage::Mode::Silent, Outage::Mode::Fails}) {
    const auto what = mode == Outage::Mode::Silent ? "silent" : "failing";
    outage->mode = mode;
    // Samples not read are gaps, not the last values again, and not an error.
    for (int i = 0; i < 2; ++i) {
      const auto [code, gap] = Get("/api/trend");
      ASSERT_EQ(code, 200) << what << ": " << gap.dump();
      for (const auto& value : gap["values"]) {
        EXPECT_TRUE(value["value"].is_null()) << what << ": " << value.dump();
        EXPECT_TRUE(value["shown"].is_null()) << what << ": " << value.dump();
        EXPECT_TRUE(value["not_read"].is_string()) << what << ": " << value.dump();
      }
      EXPECT_FALSE(gap["link_state"]["answering"].get<bool>()) << what;
    }
    status = Get("/api/status").second;
    EXPECT_FALSE(status["online"].get<bool>()) << what << ": " << status.dump();
    const auto link = status["link_state"];
    EXPECT_FALSE(link["answering"].get<bool>()) << what;
    ASSERT_TRUE(link["failing_since_ms"].is_number()) << what << ": " << status.dump();
    EXPECT_GE(link["failing_since_ms"].get<std::int64_t>(), link["last_answer_ms"].get<std::int64_t>()) << what;
    // A read fails too, and says so.
    const auto [readCode, read] = Post("/api/read", {{"names", {"tag"}}});
    // A silent device still gives 200, with the variable marked not read; a throwing link makes
    // the read a 500.
    if (mode == Outage::Mode::Silent) {
      EXPECT_EQ(readCode, 200);
      EXPECT_TRUE(read["variables"][0]["not_read"].is_string()) << read.dump();
    } else {
      EXPECT_EQ(readCode, 500) << read.dump();
    }
    // The failing began with the first sample not read, not with the last.
    EXPECT_EQ(Get("/api/status").second["link_state"]["failing_since_ms"], link["failing_since_ms"]) << what;

    outage->mode = Outage::Mode::Answers;
    sample = Get("/api/trend").second;
    for (const auto& value : sample["values"]) EXPECT_FALSE(value["value"].is_null()) << what << ": " << value.dump();
    status = Get("/api/status").second;
    EXPECT_TRUE(status["online"].get<bool>()) << what << ": " << status.dump();
    EXPECT_TRUE(status["link_state"]["answering"].get<bool>()) << what;
    EXPECT_TRUE(status["link_state"]["failing_since_ms"].is_null()) << what;
    // After recovery the last answer is no older than the start of the outage.
    EXPECT_GE(status["link_state"]["last_answer_ms"].get<std::int64_t>(), link["failing_since_ms"].get<std::int64_t>())
        << what;
  }
}

}  // namespace
