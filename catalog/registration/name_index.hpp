// Compile-time name tables: the per-kind name lists, sorted once by the compiler
// into a search index, so that finding an item costs a binary search rather than a
// scan of up to 215 names. Names are unique (checked here), so the one exact match
// is also the first match in registration order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/registration/item_names.hpp"

namespace dd::catalog {

template <std::size_t N>
class NameIndex {
 public:
  struct Entry {
    std::string_view name;
    std::uint16_t item;  // position in registration order
  };

  consteval explicit NameIndex(const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) sorted_[i] = {names[i], static_cast<std::uint16_t>(i)};
    std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (std::size_t i = 1; i < N; ++i) {
      if (sorted_[i - 1].name == sorted_[i].name) throw "an item name occurs twice";
    }
  }

  // Exact, case-sensitive, whole-string match; the item's registration position.
  constexpr std::optional<std::size_t> Find(std::string_view name) const {
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                                     [](const Entry& e, std::string_view key) { return e.name < key; });
    if (it == sorted_.end() || it->name != name) return std::nullopt;
    return it->item;
  }

  static constexpr std::size_t size() { return N; }

 private:
  std::array<Entry, N> sorted_{};
};

template <ItemKind Kind>
consteval std::size_t CountRelations() {
  std::size_t n = 0;
  for (const auto& r : kRelationNames) n += r.kind == Kind ? 1 : 0;
  return n;
}

// The relations of one kind, in registration order.
template <ItemKind Kind>
consteval auto RelationsOf() {
  std::array<std::string_view, CountRelations<Kind>()> out{};
  std::size_t n = 0;
  for (const auto& r : kRelationNames) {
    if (r.kind == Kind) out[n++] = r.name;
  }
  return out;
}

inline constexpr auto kRefreshRelationNames = RelationsOf<ItemKind::RefreshRelation>();
inline constexpr auto kUnitRelationNames = RelationsOf<ItemKind::UnitRelation>();

static_assert(kVariableNames.size() == 215);
static_assert(kCommandNames.size() == 26);
static_assert(kMenuNames.size() == 33);
static_assert(kMethodNames.size() == 45);
static_assert(kRefreshRelationNames.size() == 28);
static_assert(kUnitRelationNames.size() == 5);
static_assert(kRelationNames.size() == 33);
static_assert(kItemArrayNames.size() == 25);
static_assert(kCollectionNames.size() == 3);

inline constexpr std::size_t kItemCount = kVariableNames.size() + kCommandNames.size() + kMenuNames.size() +
                                          kMethodNames.size() + kRelationNames.size() + kItemArrayNames.size() +
                                          kCollectionNames.size();
static_assert(kItemCount == 380);

// No name occurs in two kinds: a host that finds items by name alone can rely on it.
consteval bool NamesUniqueAcrossKinds() {
  std::array<std::string_view, kItemCount> all{};
  std::size_t n = 0;
  for (auto s : kVariableNames) all[n++] = s;
  for (auto s : kCommandNames) all[n++] = s;
  for (auto s : kMenuNames) all[n++] = s;
  for (auto s : kMethodNames) all[n++] = s;
  for (const auto& r : kRelationNames) all[n++] = r.name;
  for (auto s : kItemArrayNames) all[n++] = s;
  for (auto s : kCollectionNames) all[n++] = s;
  std::sort(all.begin(), all.end());
  return std::adjacent_find(all.begin(), all.end()) == all.end();
}
static_assert(NamesUniqueAcrossKinds());

inline constexpr NameIndex kVariableIndex{kVariableNames};
inline constexpr NameIndex kCommandIndex{kCommandNames};
inline constexpr NameIndex kMenuIndex{kMenuNames};
inline constexpr NameIndex kMethodIndex{kMethodNames};
inline constexpr NameIndex kRefreshRelationIndex{kRefreshRelationNames};
inline constexpr NameIndex kUnitRelationIndex{kUnitRelationNames};
inline constexpr NameIndex kItemArrayIndex{kItemArrayNames};
inline constexpr NameIndex kCollectionIndex{kCollectionNames};

// Whether the name is a registered item of that kind; the device has no edit
// displays and no write-as-one relations.
constexpr bool Registered(ItemKind kind, std::string_view name) {
  switch (kind) {
    case ItemKind::Variable: return kVariableIndex.Find(name).has_value();
    case ItemKind::Command: return kCommandIndex.Find(name).has_value();
    case ItemKind::Menu: return kMenuIndex.Find(name).has_value();
    case ItemKind::Method: return kMethodIndex.Find(name).has_value();
    case ItemKind::RefreshRelation: return kRefreshRelationIndex.Find(name).has_value();
    case ItemKind::UnitRelation: return kUnitRelationIndex.Find(name).has_value();
    case ItemKind::ItemArray: return kItemArrayIndex.Find(name).has_value();
    case ItemKind::Collection: return kCollectionIndex.Find(name).has_value();
    case ItemKind::EditDisplay:
    case ItemKind::WriteAsOneRelation: return false;
  }
  return false;
}

}  // namespace dd::catalog
