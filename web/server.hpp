// The web API over one host session: JSON over HTTP on one address, every
// request refused without the access token.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "web/host_session.hpp"

namespace httplib {
class Server;
}

namespace web {

// The header that carries the token on every API request.
inline constexpr const char* kTokenHeader = "X-DDHost-Token";
// No request body may be larger (a configuration file fits many times).
inline constexpr std::size_t kMaxBody = 256 * 1024;

// 128 random bits as 32 hex digits.
std::string NewToken();

class Server {
 public:
  // Binds at once (port 0: any free port); a port that cannot be bound throws
  // std::runtime_error.
  Server(HostSession& session, const std::string& address, int port, std::string token);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int Port() const { return port_; }
  const std::string& Token() const { return token_; }
  // The address a browser opens, with the token.
  std::string Url() const;
  // Serves until Stop (from any thread).
  void Run();
  void Stop();

 private:
  void Routes();
  HostSession& session_;
  std::unique_ptr<httplib::Server> http_;
  std::string address_;
  int port_ = 0;
  std::string token_;
};

}  // namespace web
