/*
 * Serves the host page and its JSON API over HTTP with cpp-httplib, handing each route to the one
 * HostSession it was built with. A pre-routing handler lets a request through only with the access
 * token: an API request sends it in a header, the opening GET of "/" sends it as a URL parameter
 * and gets a cookie, and the page's own files then send that cookie. Guarded wraps each API
 * handler so that an ApiError becomes its own status with a JSON "error" body, and any other
 * failure becomes 500. The constructor sets the limits, registers the routes and binds. Run then
 * blocks serving until Stop is called.
 */
#include "web/server.hpp"

#include <httplib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include "web/assets.hpp"

namespace web {
namespace {

// The dump uses the replace error handler, so a text with invalid UTF-8 is sent with replacement
// characters instead of making dump throw halfway through a reply.
void Reply(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& message) { Reply(res, status, {{"error", message}}); }

// Compares without telling through its time how much of the token matched.
bool SameToken(const std::string& given, const std::string& token) {
  // Only the length can end the loop early. The loop always visits every byte and ORs together
  // their XOR differences, so it takes the same time wherever the first mismatch is.
  if (given.size() != token.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < token.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ token[i]);
  return differ == 0;
}

// A POST body: a JSON object, or a refusal.
Json Body(const httplib::Request& req) {
  // rfind at position 0 is a prefix test, so "application/json; charset=utf-8" passes. Routes
  // whose body is not used still call Body, so they refuse a POST that is not JSON.
  const auto type = req.get_header_value("Content-Type");
  if (type.rfind("application/json", 0) != 0)
    throw ApiError(415, "the body must be JSON (Content-Type: application/json)");
  // Parsing with exceptions off gives a discarded value for malformed JSON. A valid array or
  // number is still refused because only an object is taken.
  const auto body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw ApiError(400, "the body must be a JSON object");
  return body;
}

std::string StringField(const Json& body, const char* key) {
  // A key that is present but null, numeric or a list gets the same 400 as a missing key.
  const auto it = body.find(key);
  if (it == body.end() || !it->is_string()) throw ApiError(400, std::string("\"") + key + "\" must be a text");
  return it->get<std::string>();
}

// Runs a handler, turning refusals into their status and every other failure into 500.
template <class F>
httplib::Server::Handler Guarded(F f) {
  // ApiError is caught before std::exception because it derives from std::runtime_error; in the
  // other order every refusal would become 500. Only a non-null detail is added to the body.
  return [f](const httplib::Request& req, httplib::Response& res) {
    try {
      f(req, res);
    } catch (const ApiError& e) {
      Json body = {{"error", e.what()}};
      if (!e.detail.is_null()) body["detail"] = e.detail;
      Reply(res, e.status, body);
    } catch (const dd::Error& e) {
      Fail(res, 500, e.Source() + ": " + e.Message());
    } catch (const std::exception& e) {
      Fail(res, 500, e.what());
    }
  };
}

// The token a page's own requests for its files carry, set when the page is opened.
std::string CookieToken(const httplib::Request& req, const std::string& name) {
  // The Cookie header is split at ';' and spaces are skipped. For example, "a=1;
  // ddhost_token_8080=abc" with name "ddhost_token_8080" gives "abc". It answers "" when the
  // cookie is missing, and SameToken refuses that because the token has at least 32 characters.
  const auto cookies = req.get_header_value("Cookie");
  const auto key = name + "=";
  for (std::size_t at = 0; at < cookies.size();) {
    while (at < cookies.size() && (cookies[at] == ' ' || cookies[at] == ';')) ++at;
    const auto end = std::min(cookies.find(';', at), cookies.size());
    if (cookies.compare(at, key.size(), key) == 0) return cookies.substr(at + key.size(), end - at - key.size());
    at = end;
  }
  return {};
}

// The language a request asks for in its "lang" parameter: each browser tab
// keeps its own.
std::string LanguageOf(const HostSession& session, const httplib::Request& req) {
  // Without a "lang" parameter the session gets nullopt, and Language then picks the session's
  // default.
  return session.Language(req.has_param("lang") ? std::optional(req.get_param_value("lang")) : std::nullopt);
}

std::string ContentType(std::string_view type) {
  // Only text/ types get an explicit UTF-8 charset; binary assets keep their bare type.
  const bool text = type.rfind("text/", 0) == 0;
  return std::string(type) + (text ? "; charset=utf-8" : "");
}

}  // namespace

// 16 random bytes become 32 hex characters, which is exactly the shortest token the constructor
// accepts. If /dev/urandom cannot be opened or read, std::random_device fills the bytes instead.
std::string NewToken() {
  std::array<unsigned char, 16> bytes{};
  std::ifstream random("/dev/urandom", std::ios::binary);
  if (!random.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  std::string out;
  for (const auto byte : bytes) {
    char hex[3];
    // The buffer holds two hex digits and the terminating zero; "%02x" keeps the leading zero, so
    // each byte always adds two characters.
    std::snprintf(hex, sizeof hex, "%02x", byte);
    out += hex;
  }
  return out;
}

Server::Server(HostSession& session, const std::string& address, int port, std::string token)
    : session_(session), http_(std::make_unique<httplib::Server>()), address_(address), token_(std::move(token)) {
  // Any token, supplied or generated, must have at least 32 characters, the length NewToken
  // produces.
  if (token_.size() < 32) throw std::invalid_argument("the access token is too short");
  http_->set_payload_max_length(kMaxBody);
  // A client that stalls a read or a write for more than 5 seconds loses its connection.
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  Routes();
  // With port 0 the system picks a free port, and bind_to_any_port returns it (or -1 on failure).
  // A fixed port becomes -1 only when binding fails. port_ is set after Routes, but the handlers
  // read it only when a request arrives, which happens after binding.
  port_ = port == 0 ? http_->bind_to_any_port(address_) : (http_->bind_to_port(address_, port) ? port : -1);
  if (port_ < 0) throw std::runtime_error("cannot listen on " + address_ + ":" + std::to_string(port));
}

Server::~Server() { Stop(); }

std::string Server::Url() const {
  // An address containing ':' is an IPv6 literal and needs brackets in a URL.
  const bool v6 = address_.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + address_ + "]" : address_) + ":" + std::to_string(port_) + "/?token=" + token_;
}

// Blocks the calling thread until Stop is called, normally from another thread or by the
// destructor.
void Server::Run() { http_->listen_after_bind(); }

void Server::Stop() { http_->stop(); }

void Server::Routes() {
  // Everything needs the token: the API in a header (a page of another site
  // cannot set one), the page's own files in the cookie its opening sets.
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const bool api = req.path.rfind("/api/", 0) == 0;
    // Cookies do not tell ports apart: one name per server.
    const auto cookieName = "ddhost_token_" + std::to_string(port_);
    // Only the first GET of "/" with a token parameter counts as opening. A later request that
    // puts the token in its URL but has no cookie is checked against the cookie and refused.
    const bool opening = req.method == "GET" && req.path == "/" && req.has_param("token");
    const auto given = api       ? req.get_header_value(kTokenHeader)
                       : opening ? req.get_param_value("token")
                                 : CookieToken(req, cookieName);
    if (SameToken(given, token_)) {
      if (opening) {
        // HttpOnly keeps scripts from reading the cookie, and SameSite=Strict keeps other sites'
        // requests from sending it. Answering Unhandled lets the normal route run.
        res.set_header("Set-Cookie", cookieName + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
      }
      return httplib::Server::HandlerResponse::Unhandled;
    }
    // Answering Handled stops routing, so no route handler runs for a request without the token.
    Fail(res, 401, "this server needs its access token (the URL it printed at start)");
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    // Runs after every route, so all replies, assets included, are neither cached nor
    // content-sniffed.
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
  });

  for (const auto& asset : Assets()) {
    // The handler captures the asset by reference, so the entries that Assets returns must live as
    // long as the server.
    http_->Get(std::string(asset.path), [&asset](const httplib::Request&, httplib::Response& res) {
      res.set_content(asset.body.data(), asset.body.size(), ContentType(asset.type));
    });
  }
  http_->Get("/api/status", Guarded([this](const httplib::Request& req, httplib::Response& res) {
               Reply(res, 200, session_.Status(LanguageOf(session_, req)));
             }));
  // The language is each request's own ("lang"); this only checks a code, for
  // pages that still set it here.
  http_->Post("/api/language", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                // The body's language is checked by Language and answered with Status. It is not
                // stored: later requests still name their own.
                Reply(res, 200, session_.Status(session_.Language(StringField(Body(req), "language"))));
              }));
  http_->Get("/api/menus", Guarded([this](const httplib::Request& req, httplib::Response& res) {
               // Without a "root" parameter the tree starts at "root_menu".
               Reply(res, 200,
                     session_.Tree(req.has_param("root") ? req.get_param_value("root") : "root_menu",
                                   LanguageOf(session_, req)));
             }));
  // The pattern allows only 1 to 100 letters, digits and underscores, so a name reaches the
  // session already limited in length and characters.
  http_->Get(R"(/api/menu/([A-Za-z0-9_]{1,100}))", Guarded([this](const httplib::Request& req, httplib::Response& res) {
               Reply(res, 200, session_.MenuPage(req.matches[1], LanguageOf(session_, req)));
             }));
  http_->Post("/api/send", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                const auto body = Body(req);
                // contains is true for an explicit null too, so a null value reaches Send to be
                // checked there.
                if (!body.contains("value")) throw ApiError(400, "\"value\" is missing");
                Reply(res, 200, session_.Send(StringField(body, "name"), body["value"], LanguageOf(session_, req)));
              }));
  http_->Post("/api/read", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                const auto body = Body(req);
                const auto names = body.find("names");
                if (names == body.end() || !names->is_array()) throw ApiError(400, "\"names\" must be a list of texts");
                std::vector<std::string> list;
                for (const auto& name : *names) {
                  // One entry that is not a text refuses the whole list; nothing is read.
                  if (!name.is_string()) throw ApiError(400, "\"names\" must be a list of texts");
                  list.push_back(name.get<std::string>());
                }
                Reply(res, 200, session_.Read(list, LanguageOf(session_, req)));
              }));
  http_->Get("/api/trend", Guarded([this](const httplib::Request& req, httplib::Response& res) {
               Reply(res, 200, session_.Trend(LanguageOf(session_, req)));
             }));
  http_->Post("/api/file/upload", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                Body(req);
                // 202 because UploadFile only queues a job and answers its number; the page
                // follows it through /api/job.
                Reply(res, 202, session_.UploadFile());
              }));
  http_->Post("/api/file/open", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                const auto body = Body(req);
                const auto file = body.find("file");
                if (file == body.end() || !file->is_object())
                  throw ApiError(400, "\"file\" must be the file's JSON object");
                Reply(res, 200, session_.OpenFile(*file));
              }));
  http_->Post("/api/file/close", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                Body(req);
                session_.CloseFile();
                // CloseFile answers nothing, so the reply states the outcome itself.
                Reply(res, 200, {{"open", false}});
              }));
  http_->Get("/api/file", Guarded([this](const httplib::Request&, httplib::Response& res) {
               Reply(res, 200, session_.FileDocument());
             }));
  http_->Get(R"(/api/file/menu/([A-Za-z0-9_]{1,100}))",
             Guarded([this](const httplib::Request& req, httplib::Response& res) {
               Reply(res, 200, session_.OfflinePage(req.matches[1], LanguageOf(session_, req)));
             }));
  http_->Post("/api/file/edit", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                const auto body = Body(req);
                if (!body.contains("value")) throw ApiError(400, "\"value\" is missing");
                Reply(res, 200,
                      session_.EditOffline(StringField(body, "name"), body["value"], LanguageOf(session_, req)));
              }));
  http_->Post("/api/file/compare", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                Body(req);
                Reply(res, 200, session_.Compare());
              }));
  http_->Post("/api/file/download", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                const auto body = Body(req);
                const auto dryRun = body.find("dry_run");
                // "dry_run" is optional; when it is absent the download writes.
                if (dryRun != body.end() && !dryRun->is_boolean())
                  throw ApiError(400, "\"dry_run\" must be true or false");
                Reply(res, 202,
                      session_.Download(dryRun != body.end() && dryRun->get<bool>(), LanguageOf(session_, req)));
              }));
  http_->Get("/api/methods", Guarded([this](const httplib::Request& req, httplib::Response& res) {
               Reply(res, 200, session_.Methods(LanguageOf(session_, req)));
             }));
  http_->Post("/api/method/start", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                Reply(res, 202, session_.StartMethod(StringField(Body(req), "name"), LanguageOf(session_, req)));
              }));
  http_->Get("/api/method", Guarded([this](const httplib::Request&, httplib::Response& res) {
               Reply(res, 200, session_.MethodState());
             }));
  http_->Get("/api/method/transcript", Guarded([this](const httplib::Request&, httplib::Response& res) {
               res.set_content(session_.MethodTranscript(), "text/plain; charset=utf-8");
             }));
  http_->Post(
      "/api/method/answer", Guarded([this](const httplib::Request& req, httplib::Response& res) {
        const auto body = Body(req);
        const auto id = body.find("id");
        if (id == body.end() || !id->is_number_integer()) throw ApiError(400, "\"id\" must be the question's id");
        // "answer" may be missing and is then passed on as null.
        Reply(res, 200,
              session_.Answer(id->get<std::int64_t>(), body.value("answer", Json(nullptr)), LanguageOf(session_, req)));
      }));
  http_->Post("/api/method/abort", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                Body(req);
                Reply(res, 200, session_.Abort());
              }));
  http_->Get(R"(/api/job/([0-9]{1,15}))", Guarded([this](const httplib::Request& req, httplib::Response& res) {
               // At most 15 digits keeps std::stoll far from overflow.
               Reply(res, 200, session_.Job(std::stoll(req.matches[1])));
             }));
  http_->Post(R"(/api/job/([0-9]{1,15})/cancel)", Guarded([this](const httplib::Request& req, httplib::Response& res) {
                Body(req);
                Reply(res, 200, session_.CancelJob(std::stoll(req.matches[1])));
              }));
}

}  // namespace web
