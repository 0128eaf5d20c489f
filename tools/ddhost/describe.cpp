/*
 * Implements ddhost describe: it fills named items through the component's facade operations and
 * reports what they wrote. Describe checks every name first, applies each --set as a current value
 * and connects the session. It then passes each item to DescribeOne, which runs Compute and turns
 * a dd::Error into an error object. It also passes on the diagnostic count from before the request
 * so the rendering can tell where this item's messages start. Each rendering is printed as text or
 * gathered into one JSON document, and the exit status is 1 if any item reported an error.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "host/item_kind.hpp"
#include "refhost/render_json.hpp"
#include "shell/facade_operations.hpp"
#include "tools/ddhost/commands.hpp"
#include "tools/ddhost/text_tree.hpp"

namespace ddhost {

using dd::Ptr;
using refhost::Json;

namespace {

// Parses one --set VAR=VALUE and stores it as the current value of a registered Variable. Text
// without a '.' becomes a 32-bit Long, so "x=42" stores Long 42. Text with a '.' becomes a finite
// Double, so "x=1.5" stores 1.5.
void ApplySetting(Session& session, const std::string& setting) {
  const auto eq = setting.find('=');
  // A missing '=' ("x") and an empty name ("=5") are both rejected; the value may contain further
  // '=' characters, since only the first one splits.
  if (eq == std::string::npos || eq == 0) throw UsageError{"--set takes VAR=VALUE, not '" + setting + "'"};
  const auto name = setting.substr(0, eq);
  const auto text = setting.substr(eq + 1);
  const auto item = session.host.FindItem(name);
  if (!item || item->RefNode()->Kind() != dd::Code(dd::ItemKind::Variable)) {
    throw UsageError{"--set " + setting + ": no variable named '" + name + "' is registered"};
  }
  const auto bad = [&] { return UsageError{"--set " + setting + ": '" + text + "' is not a number"}; };
  // strtoll and strtod skip leading whitespace themselves, so blanks are refused here; otherwise "
  // 5" would be accepted.
  if (text.empty() || text.find_first_of(" \t") != std::string::npos) throw bad();
  char* end = nullptr;
  // errno is cleared so that a range error seen below comes from this parse alone.
  errno = 0;
  // The type is chosen only by a decimal point: "1e3" goes to strtoll, stops at 'e' and is
  // rejected as not a number.
  if (text.find('.') == std::string::npos) {
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0) throw bad();
    // A value can parse as long long and still be refused here, e.g. 3000000000 or -2147483649.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      throw UsageError{"--set " + setting + ": " + text + " does not fit a 32-bit integer"};
    }
    session.host.SetValue(name, dd::Variant::Long(static_cast<std::int32_t>(value)));
  } else {
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(value)) throw bad();
    session.host.SetValue(name, dd::Variant::Double(value));
  }
}

// Downcasts the registered node to the object type a facade operation takes, through
// dynamic_pointer_cast.
template <class I>
Ptr<I> As(const Ptr<refhost::ItemNode>& item) {
  return std::dynamic_pointer_cast<I>(item);
}

}  // namespace

// Settings are applied before Connect, so the connection starts with the given current values; a
// bad setting throws before any connection is made.
void ConnectWith(Session& session, const std::vector<std::string>& settings) {
  for (const auto& setting : settings) ApplySetting(session, setting);
  session.Connect();
}

// For each operation in facade_operations.def that describes the item's kind, calls it in the
// order listed, with the item downcast to that operation's object type. Returns what a validity
// operation reported, or nothing when the kind has none.
std::optional<bool> Compute(Session& session, const Ptr<refhost::ItemNode>& item, const std::string& name) {
  auto& model = session.model;
  const auto run = [&](auto operation, auto obj) {
    return (model.*operation)(session.host.Kernel(), session.host.Model(), name, obj);
  };
  const auto kind = static_cast<dd::ItemKind>(item->RefNode()->Kind());
  std::optional<bool> valid;
  // Every operation that fills an item of the kind, attributes before validity.
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, ...) \
  DD_FACADE_IF_DESCRIBES(Body, if (kind == dd::ItemKind::Kind) run(&dd::DDDataModel::Name, As<dd::Object>(item));)
#define DD_FACADE_VALIDITY(Name, Kind, Object, Body, ...) \
  DD_FACADE_IF_DESCRIBES(Body,                            \
                         if (kind == dd::ItemKind::Kind) valid = run(&dd::DDDataModel::Name, As<dd::Object>(item));)
#include "shell/facade_operations.def"
  return valid;
}

namespace {

// Fills one item and renders it with what the request reported.
Json DescribeOne(Session& session, const Ptr<refhost::ItemNode>& item, const std::string& name) {
  // The diagnostics list is shared by the session, so its size now marks where this item's
  // messages begin.
  const auto firstMessage = session.host.Diagnostics().size();
  std::optional<bool> valid;
  Json error = nullptr;
  try {
    valid = Compute(session, item, name);
  } catch (const dd::Error& e) {
    error = refhost::RenderError(e.Code(), e.Source(), e.Message());
  }
  return refhost::RenderDescription(name, *item, valid, session.host.Diagnostics(), firstMessage, error);
}

void PrintText(const Json& out) {
  const auto kind = out["kind"].get<std::int32_t>();
  std::cout << out["name"].get<std::string>() << " (" << dd::KindName(static_cast<dd::ItemKind>(kind)) << ", kind "
            << kind << ")\n";
  PrintTree(std::cout, out["object"], 2);
  if (out["object"].empty()) std::cout << "  (nothing written)\n";
  if (out.contains("valid")) {
    // Null validity prints as "-", otherwise True or False.
    std::cout << "valid: " << (out["valid"].is_null() ? "-" : out["valid"].get<bool>() ? "True" : "False") << "\n";
  }
  std::cout << "diagnostics:" << (out["diagnostics"].empty() ? " none" : "") << "\n";
  for (const auto& message : out["diagnostics"]) std::cout << "  " << message.get<std::string>() << "\n";
  const auto& error = out["error"];
  if (!error.is_null()) {
    std::cout << "error: " << error["code"].get<std::string>() << " " << error["source"].get<std::string>() << ": "
              << error["message"].get<std::string>() << "\n";
  }
}

}  // namespace

// Every name is looked up before connecting, so an unknown name fails with a usage error before
// any setting is applied or request made.
int Describe(Session& session, const std::vector<std::string>& names, const std::vector<std::string>& settings,
             bool json) {
  std::vector<Ptr<refhost::ItemNode>> items;
  for (const auto& name : names) {
    items.push_back(session.host.FindItem(name));
    if (!items.back()) throw UsageError{"no item named '" + name + "' is registered (see 'ddhost items')"};
  }
  ConnectWith(session, settings);

  Json all = Json::array();
  bool failed = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto out = DescribeOne(session, items[i], names[i]);
    // A failing item does not stop the later ones; it only makes the exit status 1.
    failed = failed || !out["error"].is_null();
    if (json) {
      all.push_back(std::move(out));
    } else {
      PrintText(out);
    }
  }
  if (json) {
    // One name prints its object; several print an array in the order given.
    const auto& shown = names.size() == 1 ? all[0] : all;
    // error_handler_t::replace substitutes invalid UTF-8 in component text instead of throwing
    // while dumping.
    std::cout << shown.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  }
  return failed ? 1 : 0;
}

}  // namespace ddhost
