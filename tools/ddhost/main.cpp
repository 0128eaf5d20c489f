// ddhost: loads the device-description component into the reference host,
// registers every item and lets a person browse it.
#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>

#include "hart/link.hpp"
#include "tools/ddhost/commands.hpp"
#include "tools/ddhost/configuration.hpp"
#include "tools/ddhost/wire.hpp"

int main(int argc, char** argv) {
  CLI::App app{"ddhost: browse the device-description component in the reference host", "ddhost"};
  // At most one subcommand; with none, main falls through to Overview.
  app.require_subcommand(0, 1);

  auto* items = app.add_subcommand("items", "list the registered items in registration order");
  std::optional<std::string> kind;
  bool itemsJson = false;
  items->add_option("--kind", kind, "only items of this kind (code 0-9 or a word such as variable)");
  items->add_flag("--json", itemsJson, "print a JSON array of {name, kind}");

  auto* describe = app.add_subcommand("describe", "fill items and print what the component wrote");
  std::vector<std::string> names;
  std::vector<std::string> settings;
  bool describeJson = false;
  // required() makes describe need at least one NAME, and further positionals are collected in
  // order.
  describe->add_option("NAME", names, "the items' names (several print a JSON array with --json)")->required();
  // allow_extra_args(false) lets each --set take a single value, so a positional after it is not
  // swallowed; several settings need --set repeated.
  describe->add_option("--set", settings, "a current value VAR=VALUE before the request")->allow_extra_args(false);
  describe->add_flag("--json", describeJson, "print JSON");

  auto* menu = app.add_subcommand("menu", "print the menu tree below a menu, with labels and flags");
  std::string menuName;
  std::vector<std::string> menuSettings;
  std::string language;
  menu->add_option("NAME", menuName, "the menu at the top of the tree")->required();
  menu->add_option("--set", menuSettings, "a current value VAR=VALUE before the request")->allow_extra_args(false);
  menu->add_option("--lang", language, "show the labels' segment of this language code (default: the default text)");

  auto* run = app.add_subcommand("run", "run a method against the simulated device");
  // The run options write straight into the request's fields; maxExchanges stays empty unless
  // given and is checked when the method runs.
  ddhost::RunRequest runRequest;
  run->add_option("METHOD", runRequest.method, "the method's name")->required();
  run->add_option("--answer", runRequest.answers,
                  "the answer to the next prompt that asks (repeatable; 'abort' aborts)")
      ->allow_extra_args(false);
  run->add_option("--device", runRequest.deviceOptions, "a device option: " + std::string(ddhost::kDeviceOptions))
      ->allow_extra_args(false);
  run->add_option("--lang", runRequest.language, "show texts in this language code (default: the default text)");
  run->add_option("--set", runRequest.settings, "a current value VAR=VALUE before the run")->allow_extra_args(false);
  run->add_option("--max-exchanges", runRequest.maxExchanges,
                  "abort the method after this many exchanges (default " + std::to_string(ddhost::kMaxExchanges) +
                      "; none in an interactive run)");

  // run's device request gets only --connect and --trace here; its device options are kept in
  // runRequest.
  ddhost::DeviceRequest runDevice;
  run->add_option("--connect", runDevice.connect,
                  "the device at hartip://HOST[:PORT], hartip+udp://HOST[:PORT] or serial:///dev/ttyX");
  run->add_flag("--trace", runDevice.trace, "print every frame in hex with its decoded fields");

  auto* device = app.add_subcommand("device", "serve the simulated device over HART-IP (TCP and UDP)");
  // Defaults set here survive parsing when the option is not given.
  std::string listen = "127.0.0.1:5094";
  ddhost::DeviceRequest serveDevice;
  device->add_option("--listen", listen, "HOST:PORT to listen on (default 127.0.0.1:5094; port 0: any free port)");
  device->add_option("--device", serveDevice.deviceOptions, "a device option: " + std::string(ddhost::kDeviceOptions))
      ->allow_extra_args(false);
  device->add_flag("--trace", serveDevice.trace, "print every frame in hex with its decoded fields");
  std::string capture;
  std::string serial;
  device->add_option("--serial", serial, "serve this tty (a HART modem, or a pty) instead of HART-IP");
  device->add_option("--capture", capture, "write every HART-IP message to this pcap file (for Wireshark)");

  auto* read = app.add_subcommand("read", "read variables from the device");
  std::vector<std::string> readNames;
  bool readJson = false;
  std::string readLanguage;
  ddhost::DeviceRequest readDevice;
  read->add_option("VAR", readNames, "the variables (all readable ones when none is named)");
  read->add_flag("--json", readJson, "print JSON");
  read->add_option("--lang", readLanguage, "show texts in this language code");
  read->add_option("--connect", readDevice.connect, "the device's URL (default: the simulated device in process)");
  read->add_option("--device", readDevice.deviceOptions, "a device option: " + std::string(ddhost::kDeviceOptions))
      ->allow_extra_args(false);
  read->add_flag("--trace", readDevice.trace, "print every frame in hex with its decoded fields");

  auto* write = app.add_subcommand("write", "write variables to the device through their post-edit methods");
  std::vector<std::string> assignments;
  std::string writeLanguage;
  ddhost::DeviceRequest writeDevice;
  write->add_option("VAR=VALUE", assignments, "the values (numbers, or an enumeration's text)")->required();
  write->add_option("--lang", writeLanguage, "enumeration texts in this language code");
  write->add_option("--connect", writeDevice.connect, "the device's URL (default: the simulated device in process)");
  write->add_option("--device", writeDevice.deviceOptions, "a device option: " + std::string(ddhost::kDeviceOptions))
      ->allow_extra_args(false);
  write->add_flag("--trace", writeDevice.trace, "print every frame in hex with its decoded fields");

  // Adds --connect, --device and --trace to one command, writing into the given DeviceRequest;
  // upload, diff, download and serve use it, while read and write spell the same options out.
  const auto deviceOptions = [](CLI::App* command, ddhost::DeviceRequest& where) {
    command->add_option("--connect", where.connect, "the device's URL (default: the simulated device in process)");
    command->add_option("--device", where.deviceOptions, "a device option: " + std::string(ddhost::kDeviceOptions))
        ->allow_extra_args(false);
    command->add_flag("--trace", where.trace, "print every frame in hex with its decoded fields");
  };
  auto* upload = app.add_subcommand("upload", "read the upload list from the device into a configuration file");
  std::string uploadOut;
  ddhost::DeviceRequest uploadDevice;
  upload->add_option("--out", uploadOut, "the configuration file to write (JSON)")->required();
  deviceOptions(upload, uploadDevice);

  auto* diff = app.add_subcommand("diff", "what differs between a configuration file and the device, or two files");
  std::vector<std::string> diffFiles;
  ddhost::DeviceRequest diffDevice;
  // required() makes diff need at least one file.
  diff->add_option("FILE", diffFiles, "FILE.json, or FILE.json OTHER.json")->required();
  deviceOptions(diff, diffDevice);

  auto* download = app.add_subcommand("download", "write a configuration file's values that differ to the device");
  std::string downloadFile;
  bool dryRun = false;
  ddhost::DeviceRequest downloadDevice;
  download->add_option("FILE", downloadFile, "the configuration file (JSON)")->required();
  download->add_flag("--dry-run", dryRun, "print what would be written and write nothing");
  deviceOptions(download, downloadDevice);

  auto* serve = app.add_subcommand("serve", "serve the JSON API of one host session (and its page) over HTTP");
  std::string serveListen = "127.0.0.1:8080";
  std::string serveLanguage;
  ddhost::DeviceRequest serveRequest;
  serve->add_option("--listen", serveListen, "HOST:PORT to listen on (default 127.0.0.1:8080; port 0: any free port)");
  serve->add_option("--lang", serveLanguage, "show texts in this language code (default: the default text)");
  deviceOptions(serve, serveRequest);

  // CLI11 would call an unknown command an unexpected argument.
  const std::string first = argc > 1 ? argv[1] : "";
  // This check runs before CLI11 parses: a first argument that is not an option must name a
  // subcommand. Otherwise the command names are listed and the exit status is 2.
  if (!first.empty() && first[0] != '-') {
    std::string known;
    bool found = false;
    // An empty filter returns every subcommand, so the known names are joined with ", " in the
    // order they were added.
    for (const auto* command : app.get_subcommands({})) {
      known += (known.empty() ? "" : ", ") + command->get_name();
      found = found || command->get_name() == first;
    }
    if (!found) {
      std::cerr << "ddhost: unknown command '" << first << "' (commands: " << known << "; see ddhost --help)\n";
      return 2;
    }
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // app.exit prints the help text and returns CLI11's status for a help request.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Parse errors exit with 2, as usage errors do.
    std::cerr << "ddhost: " << e.what() << "\n";
    return 2;
  }

  // Only method runs use the access code: the other commands take the default
  // in place of a malformed one.
  dd::ComponentSettings componentSettings{dd::kDefaultDeviceAccessCode};
  // A malformed environment only stops run, device, write, download and serve. The other commands
  // keep the default access code set above and carry on.
  try {
    componentSettings = dd::SettingsFromEnvironment();
  } catch (const dd::Error& e) {
    if (*run || *device || *write || *download || *serve) {
      std::cerr << "ddhost: " << e.Source() << ": " << e.Message() << "\n";
      return 2;
    }
  }

  try {
    // One Session serves the command, and the first subcommand that parsed decides what runs.
    ddhost::Session session(componentSettings);
    if (*items) return ddhost::Items(session, kind, itemsJson);
    if (*describe) return ddhost::Describe(session, names, settings, describeJson);
    if (*menu) return ddhost::Menu(session, menuName, menuSettings, language);
    // What talks to the device runs on its owner's thread, as the page's jobs do.
    const auto owned = [&session](const char* name, const std::function<int()>& command) {
      return session.core.Owner()
          .Run(name, refhost::JobKind::Exclusive, [&command](refhost::JobContext&) { return refhost::Json(command()); })
          .get<int>();
    };
    if (*run) return owned("run", [&] { return ddhost::RunMethod(session, runRequest, runDevice); });
    // device and serve are called directly rather than through owned.
    if (*device) return ddhost::ServeDevice(session, listen, serial, capture, serveDevice);
    if (*read) {
      return owned("read",
                   [&] { return ddhost::ReadVariables(session, readNames, readJson, readLanguage, readDevice); });
    }
    if (*write) {
      return owned("write", [&] { return ddhost::WriteVariables(session, assignments, writeLanguage, writeDevice); });
    }
    if (*upload) return owned("upload", [&] { return ddhost::UploadConfiguration(session, uploadOut, uploadDevice); });
    if (*diff) return owned("diff", [&] { return ddhost::DiffConfiguration(session, diffFiles, diffDevice); });
    if (*serve) return ddhost::Serve(session, serveListen, serveLanguage, serveRequest);
    if (*download) {
      return owned("download",
                   [&] { return ddhost::DownloadConfiguration(session, downloadFile, dryRun, downloadDevice); });
    }
    // With no subcommand, the device overview and command summary are printed.
    return ddhost::Overview(session);
  } catch (const ddhost::UsageError& e) {
    std::cerr << "ddhost: " << e.message << "\n";
    return 2;
  } catch (const dd::Error& e) {
    // The component's error code is formatted before its source and message.
    std::cerr << "ddhost: " << dd::FormatCode(e.Code()) << " " << e.Source() << ": " << e.Message() << "\n";
    return 1;
  } catch (const hart::LinkError& e) {
    std::cerr << "ddhost: " << e.what() << "\n";
    return 1;
  }
}
