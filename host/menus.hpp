// Menu objects: the menu, its entry list and entries (declared in
// host/host_members.def).
#pragma once

#include <cstdint>

#include "host/interfaces.hpp"

namespace dd {

enum class MenuItemFlag : std::int32_t { DisplayValue = 0, ReadOnly = 1 };

}  // namespace dd
