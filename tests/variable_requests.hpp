// One variable requested under a set of current values, read back as the
// reference host renders it: the shape of the tests of conditional attributes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "fixture.hpp"
#include "host/variables.hpp"

namespace ddtest {

using Json = nlohmann::json;  // compared without regard to key order
using Settings = std::vector<std::pair<const char*, dd::Variant>>;

inline dd::Variant L(std::int32_t value) { return dd::Variant::Long(value); }

// What the registered object of that name holds now.
inline Json Rendered(Loaded& l, const std::string& name) {
  return Json::parse(refhost::RenderObject(*l.host.FindItem(name)).dump());
}

// What ComputeVarAttrs leaves on the registered object.
inline Json Requested(Loaded& l, const std::string& name) {
  auto object = l.Obj<dd::IDDVariable>(name);
  l.model.ComputeVarAttrs(l.host.Kernel(), l.host.Model(), name, object);
  return Rendered(l, name);
}

// The same on a freshly loaded component holding these current values.
inline Json Requested(const std::string& name, const Settings& settings = {}) {
  Loaded l;
  for (const auto& [variable, value] : settings) l.host.SetValue(variable, value);
  return Requested(l, name);
}

using Entries = std::vector<std::pair<int, std::string>>;

// The enumeration entries in the order added, as (value, description).
inline Entries EntriesOf(const Json& object) {
  Entries entries;
  for (const auto& entry : object.at("TypeInfo").value("EnumValues", Json::array())) {
    entries.emplace_back(entry.at("Value").get<int>(), entry.at("Description").get<std::string>());
  }
  return entries;
}

// The entries followed by more.
inline Entries Plus(Entries entries, const Entries& more) {
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

// A selector's entries for n elements: 1 to n described "1" to "n", then n + 1 "Ready".
inline Entries ElementsAndReady(int n) {
  Entries entries;
  for (int i = 1; i <= n; ++i) entries.emplace_back(i, std::to_string(i));
  entries.emplace_back(n + 1, "Ready|de|Fertig");
  return entries;
}

inline const Json kReadOnly = Json::parse(R"({"0": false, "1": true})");
inline const Json kReadWrite = Json::parse(R"({"0": true, "1": true})");

// Settings as text for failure messages.
inline std::string Describe(const Settings& settings) {
  std::string text;
  for (const auto& [variable, value] : settings) {
    text += std::string(variable) + "=" + refhost::RenderVariant(value).dump() + " ";
  }
  return text;
}

// A table of cases: the entries a variable offers under some current values.
struct EntriesCase {
  const char* variable;
  Settings settings;
  Entries entries;
};

// Checks the entries, each with the empty help; returns the object for more checks.
inline Json ExpectEntries(const EntriesCase& c) {
  auto object = Requested(c.variable, c.settings);
  EXPECT_EQ(EntriesOf(object), c.entries) << c.variable << " " << Describe(c.settings);
  for (const auto& entry : object.at("TypeInfo").value("EnumValues", Json::array())) {
    EXPECT_EQ(entry.at("Help"), "") << c.variable;
  }
  return object;
}

}  // namespace ddtest
