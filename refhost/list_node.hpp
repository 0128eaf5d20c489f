// Ordered host lists. Positional lists take Add(item, before, after) with 1-based
// positions, 0 = not given: (0, 0) appends, (n, 0) inserts in front of the n-th
// item, (0, n) inserts after it.
#pragma once

#include <string_view>
#include <vector>

#include "refhost/node.hpp"

namespace refhost {

class ListNode : public Node {
 public:
  using Node::Node;
  const std::vector<Variant>* ListItems() const override { return &items_; }
  std::vector<Variant>& Items() { return items_; }

  // The objects of the list, as nodes, in list order.
  std::vector<Ptr<Node>> Nodes() const;

 protected:
  void Insert(Variant item, std::int32_t before, std::int32_t after, std::string_view member);
  void Append(Variant item) { items_.push_back(std::move(item)); }

 private:
  std::vector<Variant> items_;
};

}  // namespace refhost
