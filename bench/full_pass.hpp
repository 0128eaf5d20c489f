// The full description pass a host makes on connect: the eight initialisation
// operations, then every computing operation once for every item (arrays and
// collections first, as command fields and index variables resolve through
// them; then variables with their validity, commands, menus, methods with
// their validity, and the relations). No method body runs.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalog/registration/item_names.hpp"
#include "host/host_objects.hpp"
#include "shell/dd_data_model.hpp"

namespace ddbench {

using dd::Ptr;

// What a host hands in with every call.
struct HostSide {
  Ptr<dd::IDDKernel> kernel;
  Ptr<dd::IDDHostComponentModel> model;
  Ptr<dd::IDDRefList> commandList;
  Ptr<dd::IDDRefList> relationList;
};

template <class I>
using Named = std::vector<std::pair<std::string, Ptr<I>>>;

// The registered object of every item, with its name as the host passes it.
struct PassItems {
  Named<dd::IDDItemArray> arrays;
  Named<dd::IDDHartCollection> collections;
  Named<dd::IDDVariable> variables;
  Named<dd::IDDHartCommand> commands;
  Named<dd::IDDMenu> menus;
  Named<dd::IDDMethod> methods;
  Named<dd::IDDRefreshRelation> refreshRelations;
  Named<dd::IDDUnitRelation> unitRelations;
};

void Register(dd::DDDataModel& model, const HostSide& host);
void ComputeEverything(dd::DDDataModel& model, const HostSide& host, PassItems& items);

// Collects every registered item through the host's own look-up (name, kind):
// a host object for each, or a failure naming the item the host lacks.
namespace detail {

template <class I, class Lookup, class Names>
void Collect(Named<I>& into, Lookup& registered, const Names& names, dd::ItemKind kind) {
  for (const auto name : names) {
    auto object = std::dynamic_pointer_cast<I>(registered(name, kind));
    if (!object) throw std::runtime_error("the host holds no registered item '" + std::string(name) + "'");
    into.emplace_back(std::string(name), std::move(object));
  }
}

}  // namespace detail

template <class Lookup>
PassItems ItemsOf(Lookup&& registered) {
  namespace c = dd::catalog;
  using K = dd::ItemKind;
  PassItems items;
  detail::Collect(items.arrays, registered, c::kItemArrayNames, K::ItemArray);
  detail::Collect(items.collections, registered, c::kCollectionNames, K::Collection);
  detail::Collect(items.variables, registered, c::kVariableNames, K::Variable);
  detail::Collect(items.commands, registered, c::kCommandNames, K::Command);
  detail::Collect(items.menus, registered, c::kMenuNames, K::Menu);
  detail::Collect(items.methods, registered, c::kMethodNames, K::Method);
  for (const auto& relation : c::kRelationNames) {
    const auto one = std::array{relation.name};
    if (relation.kind == K::RefreshRelation) {
      detail::Collect(items.refreshRelations, registered, one, relation.kind);
    } else {
      detail::Collect(items.unitRelations, registered, one, relation.kind);
    }
  }
  return items;
}

}  // namespace ddbench
