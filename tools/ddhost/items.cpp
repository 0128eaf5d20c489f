/*
 * Implements ddhost items: it lists the registered items in registration order, optionally only
 * those of one kind, as aligned text or as a JSON array of name and kind.
 */
#include <iomanip>
#include <iostream>

#include "host/item_kind.hpp"
#include "refhost/render_json.hpp"
#include "tools/ddhost/commands.hpp"

namespace ddhost {
namespace {

// A kind code 0-9, or its word with blanks or hyphens ("unit relation", "unit-relation").
std::int32_t ParseKind(const std::string& text) {
  // A single digit is taken as the code itself, e.g. "2" gives 2, before any word is compared.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
  for (std::int32_t code = 0; code < dd::kItemKindCount; ++code) {
    std::string word(dd::KindName(static_cast<dd::ItemKind>(code)));
    if (text == word) return code;
    // The second comparison uses the word with blanks turned into hyphens, so "unit relation" and
    // "unit-relation" both match. Matching is case-sensitive.
    for (auto& c : word) c = c == ' ' ? '-' : c;
    if (text == word) return code;
  }
  throw UsageError{"unknown item kind '" + text + "' (use a code 0-9 or a word such as variable, command, menu)"};
}

}  // namespace

int Items(Session& session, const std::optional<std::string>& kind, bool json) {
  // ParseKind never returns a negative code, so -1 means no kind filter.
  const std::int32_t wanted = kind ? ParseKind(*kind) : -1;
  refhost::Json list = refhost::Json::array();
  for (const auto& item : session.host.RegisteredItems()) {
    const auto ref = item->RefNode();
    if (wanted >= 0 && ref->Kind() != wanted) continue;
    if (json) {
      list.push_back({{"name", ref->Name()}, {"kind", ref->Kind()}});
    } else {
      // Text rows: the code right-aligned in 2 columns, the kind word left-aligned in 22, then the
      // name. std::right restores the default alignment for the next row.
      std::cout << std::setw(2) << ref->Kind() << "  " << std::left << std::setw(22)
                << dd::KindName(static_cast<dd::ItemKind>(ref->Kind())) << std::right << ref->Name() << "\n";
    }
  }
  if (json) std::cout << list.dump(2) << "\n";
  return 0;
}

}  // namespace ddhost
