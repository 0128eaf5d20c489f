/*
 * Fills a table's element selector from its current element count and tells whether the selection
 * is an element or the trailing "Ready"; the user-table rules use both.
 */
#include "catalog/variables/table_editing.hpp"

#include <array>

#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables {
namespace {

constexpr std::array<std::string_view, kMostElements> kNumbers = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

}  // namespace

void ElementEntries(const Values& values, EntrySink& out, VariableName count, std::int16_t fewest) {
  for (std::int16_t n = fewest; n <= kMostElements; ++n) {
    // For example, count 5 with fewest 4: n = 4 fails, then n = 5 adds "1" to "5" and 6 "Ready".
    if (!values.Equals(count, n)) continue;
    for (std::int16_t element = 1; element <= n; ++element)
      out.Add(element, kNumbers[static_cast<std::size_t>(element - 1)]);
    out.Add(n + 1, texts::kReady);
    return;
  }
}

void ReadyOnly(EntrySink& out) { out.Add(1, texts::kReady); }

bool SelectsAnElement(const Values& values, VariableName select, VariableName count) {
  return values.Number(select) <= values.Number(count);
}

}  // namespace dd::catalog::variables
