// Menu objects: the menu, its entry list and entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.hpp"

namespace dd {

enum class MenuItemFlag : std::int32_t { DisplayValue = 0, ReadOnly = 1 };

class IDDMenu : public virtual HostObject {
 public:
  virtual Ptr<IDDMenuItemList> get_Items() = 0;
  virtual void putref_Items(const Ptr<IDDMenuItemList>& list) = 0;
  virtual void put_Label(std::string_view text) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
};

class IDDMenuItemList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDMenuItem>& entry, std::int32_t before, std::int32_t after) = 0;
};

class IDDMenuItem : public virtual HostObject {
 public:
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual void put_Flag(std::int32_t index, bool value) = 0;
};

}  // namespace dd
