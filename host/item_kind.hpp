// Kind codes of item references, as the host's component library numbers them.
#pragma once

#include <cstdint>
#include <string_view>

namespace dd {

enum class ItemKind : std::int32_t {
  Variable = 0,
  Command = 1,
  Menu = 2,
  EditDisplay = 3,
  Method = 4,
  RefreshRelation = 5,
  UnitRelation = 6,
  WriteAsOneRelation = 7,
  ItemArray = 8,
  Collection = 9,
};

inline constexpr std::int32_t kItemKindCount = 10;

constexpr std::int32_t Code(ItemKind kind) { return static_cast<std::int32_t>(kind); }

constexpr bool IsItemKindCode(std::int32_t code) { return code >= 0 && code < kItemKindCount; }

// Lower-case words used by tools and messages ("variable", "refresh relation").
constexpr std::string_view KindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Variable: return "variable";
    case ItemKind::Command: return "command";
    case ItemKind::Menu: return "menu";
    case ItemKind::EditDisplay: return "edit display";
    case ItemKind::Method: return "method";
    case ItemKind::RefreshRelation: return "refresh relation";
    case ItemKind::UnitRelation: return "unit relation";
    case ItemKind::WriteAsOneRelation: return "write-as-one relation";
    case ItemKind::ItemArray: return "item array";
    case ItemKind::Collection: return "collection";
  }
  return "unknown";
}

}  // namespace dd
