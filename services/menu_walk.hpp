// Walking menus as a host does: a menu asked of the component once per walk,
// its entries in display order with what each refers to and its flags. The
// command line prints the tree, the page builds its navigation and pages;
// both read the menus here.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "refhost/model_objects.hpp"

namespace dd {
class DDDataModel;
}

namespace refhost {

class RefHost;

struct MenuEntry {
  std::string name;                  // "" when the entry's reference did not resolve
  std::int32_t kind = -1;            // the referenced item's kind code
  Ptr<ItemNode> item;                // the registered item; none when not registered
  std::optional<bool> displayValue;  // Flag(0), where the component set it
  std::optional<bool> readOnly;      // Flag(1)
};

class MenuWalk {
 public:
  MenuWalk(RefHost& host, dd::DDDataModel& model) : host_(host), model_(model) {}

  // The registered menu of that name; none when there is none.
  Ptr<ItemNode> Menu(const std::string& name) const;
  // The menu's entries as the component gives them now (the menu asked once per walk).
  std::vector<MenuEntry> Entries(const std::string& menu);
  // Asks the component for an item's attributes once per walk (menus, methods,
  // variables; the validity too where the kind has one) and answers it.
  bool Ask(const std::string& name, std::int32_t kind);
  // Component operations asked for so far.
  std::uint64_t Operations() const { return operations_; }

 private:
  RefHost& host_;
  dd::DDDataModel& model_;
  std::set<std::pair<std::string, std::int32_t>> asked_;
  std::set<std::pair<std::string, std::int32_t>> valid_;
  std::uint64_t operations_ = 0;
};

}  // namespace refhost
