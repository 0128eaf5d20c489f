// ddhost serve: the web API over one host session, until SIGINT or SIGTERM.
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <thread>

#include "tools/ddhost/commands.hpp"
#include "tools/ddhost/wire.hpp"
#include "web/server.hpp"

namespace ddhost {

int Serve(Session& session, const std::string& listen, const std::string& language, const DeviceRequest& request) {
  // rfind splits at the last colon, so "[::1]:8080" yields "[::1]" and port 8080, and the brackets
  // are then dropped so the address is "::1".
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError{"--listen takes HOST:PORT, not '" + listen + "'"};
  auto address = listen.substr(0, colon);
  if (address.size() > 2 && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  int port = -1;
  try {
    std::size_t used = 0;
    port = std::stoi(listen.substr(colon + 1), &used);
    // Trailing text makes the port invalid, so "8080x" is refused; stoi failures also leave -1.
    if (used != listen.size() - colon - 1) port = -1;
  } catch (const std::exception&) {
  }
  if (port < 0 || port > 65535)
    throw UsageError{"--listen takes HOST:PORT with a port from 0 to 65535, not '" + listen + "'"};
  if (!language.empty() && !IsLanguageCode(language)) {
    throw UsageError{"--lang takes a two-letter language code such as de, not '" + language + "'"};
  }
  // Connecting, attaching and reading on connect run as one exclusive job of the device's owner,
  // before any web request can reach the device.
  session.core.Owner().Run("connect", refhost::JobKind::Exclusive, [&](refhost::JobContext&) {
    session.Connect();
    AttachDevice(session, request);
    ReadOnConnect(session, request);
    return refhost::Json();
  });

  // The signals wait for one thread of their own; no other thread takes them.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  // Threads started after this inherit the blocked mask, so SIGINT and SIGTERM stay pending until
  // the stopper's sigwait takes them.
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  web::SessionOptions options;
  options.language = language;
  options.link = request.connect.empty() ? "the simulated device" : request.connect;
  web::HostSession host(session.core, options);
  std::unique_ptr<web::Server> server;
  try {
    // A server that cannot be set up ends the command with status 1 and its message.
    server = std::make_unique<web::Server>(host, address, port, web::NewToken());
  } catch (const std::runtime_error& e) {
    std::cerr << "ddhost: " << e.what() << "\n";
    return 1;
  }
  std::cout << "serving ddhost on " << server->Url() << "\nCtrl-C ends\n" << std::flush;
  // The waiter turns the first SIGINT or SIGTERM into Stop, which makes Run return.
  std::thread stopper([&server, &ending] {
    int signal = 0;
    sigwait(&ending, &signal);
    server->Stop();
  });
  server->Run();
  // Run ended without a signal (the listening socket failed): let the waiter go.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::cout << "stopped\n";
  return 0;
}

}  // namespace ddhost
