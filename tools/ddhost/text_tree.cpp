/*
 * Renders describe's JSON as indented text lines. PrintTree walks arrays and objects: a value that
 * fits on its line is printed by Short after "- " or "key: ", and any other value gets a bare
 * header line and is printed again two spaces deeper. The Is* predicates recognise the shapes that
 * get one-line forms: references are exactly {Name, Kind}, variants are {type} or {type, value},
 * and menu entries are {Ref} or {Ref, Flag}.
 */
#include "tools/ddhost/text_tree.hpp"

#include <string>

namespace ddhost {
namespace {

using refhost::Json;

// Exactly two keys, so an object with Name, Kind and anything more is printed as a tree.
bool IsRef(const Json& v) { return v.is_object() && v.size() == 2 && v.contains("Name") && v.contains("Kind"); }
bool IsVariant(const Json& v) {
  // Sizes 1 and 2 allow {"type"} alone or {"type","value"}; any third key makes it a plain object.
  return v.is_object() && v.contains("type") && v.size() <= 2 && (v.size() == 1 || v.contains("value"));
}

// A menu entry: its reference and, where set, its flags.
bool IsMenuEntry(const Json& v) {
  // A null Ref still counts as a menu entry, and Short then prints it as "Nothing".
  if (!v.is_object() || !v.contains("Ref") || (!v["Ref"].is_null() && !IsRef(v["Ref"]))) return false;
  return v.size() == 1 || (v.size() == 2 && v.contains("Flag") && v["Flag"].is_object());
}

// A value that fits on the line of its key.
bool Inline(const Json& v) { return !v.is_structured() || IsRef(v) || IsVariant(v) || IsMenuEntry(v) || v.empty(); }

// Declared ahead because MenuEntry and Short call each other.
std::string Short(const Json& v);

// "-> name (kind K)  DisplayValue ReadOnly"; a flag set False shows as "not ...".
std::string MenuEntry(const Json& v) {
  std::string out = Short(v["Ref"]);
  if (!v.contains("Flag")) return out;
  out += " ";
  for (const auto& [index, value] : v["Flag"].items()) {
    // Index "0" names DisplayValue and "1" names ReadOnly. For example, {"0":true,"1":false} after
    // the reference gives "...  DisplayValue not ReadOnly", with two spaces because one is added
    // before the loop and another before each word.
    const std::string word = index == "0" ? "DisplayValue" : index == "1" ? "ReadOnly" : "Flag(" + index + ")";
    out += (value == true ? " " : " not ") + word;
  }
  return out;
}

std::string Short(const Json& v) {
  if (IsMenuEntry(v)) return MenuEntry(v);
  if (IsRef(v)) return "-> " + v["Name"].get<std::string>() + " (kind " + std::to_string(v["Kind"].get<int>()) + ")";
  if (IsVariant(v)) return v["type"].get<std::string>() + (v.contains("value") ? " " + Short(v["value"]) : "");
  if (v.is_null()) return "Nothing";
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  // Empty arrays and objects end up here through Inline, but so does a variant's structured value,
  // which prints as this placeholder whatever it holds.
  if (v.is_array()) return "(none)";
  if (v.is_object()) return "(empty)";
  // Invalid UTF-8 in strings is replaced, not thrown, so printing never fails on odd text.
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Indent grows by two per level; a top-level array prints "- " items, and anything else prints key
// lines.
void PrintTree(std::ostream& out, const Json& value, int indent) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  if (value.is_array()) {
    for (const auto& item : value) {
      if (Inline(item)) {
        out << pad << "- " << Short(item) << "\n";
      } else {
        out << pad << "-\n";
        PrintTree(out, item, indent + 2);
      }
    }
    return;
  }
  for (const auto& [key, item] : value.items()) {
    if (Inline(item)) {
      out << pad << key << ": " << Short(item) << "\n";
    } else {
      out << pad << key << ":\n";
      PrintTree(out, item, indent + 2);
    }
  }
}

}  // namespace ddhost
