// Who the component is: the constants KernelInformation answers with.
#pragma once

#include <cstdint>
#include <string_view>

namespace dd::identity {

inline constexpr std::string_view kServerName = "KOPAVLX_D11930203.dll";
inline constexpr std::string_view kComponentName = "KOPAVLX_D11930203";
inline constexpr std::string_view kLocalVersion = " 1.4.188.39";
inline constexpr std::string_view kManufacturerName = "Tarnwick";
inline constexpr std::string_view kDeviceName = "Condaro Dazi. C / KTV 4x7 / V2.30";
inline constexpr std::string_view kDeviceDescription = "Electrochemical Analyser (Conductivity)";
inline constexpr std::string_view kHelpFileName = "";

// The device menu that plays the host's standard menu role, or "" for none.
constexpr std::string_view StdMenuEntry(std::int32_t menuId) {
  switch (menuId) {
    case 1: return "UPLOAD_MENU_DTM";
    case 2: return "menu_Print_Offline";
    case 3: return "menu_Print_Online";
    case 4:
    case 5: return "__KOPA__process_variables";
    case 6: return "__KOPA__status_display";
    case 11: return "menu_Simulation";
    case 12: return "__KOPA__connection_menu";
    default: return "";
  }
}

}  // namespace dd::identity
