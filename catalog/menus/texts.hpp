// Menu labels that more than one menu carries.
#pragma once

#include <string_view>

namespace dd::catalog::menus::texts {

// offline_root_menu, UPLOAD_MENU_DTM and upload_variables.
inline constexpr std::string_view kOffline = "Offline";
// matrix_menu and matrix_menu_offline.
inline constexpr std::string_view kMatrixGroupSelection = "Matrix group sel.|de|Matixgruppenwahl";

}  // namespace dd::catalog::menus::texts
