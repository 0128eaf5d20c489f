// Labels and units shared by the measurement, user-table and current-output
// variables; each lives here once.
#pragma once

#include <string_view>

namespace dd::catalog::variables::value_texts {

inline constexpr std::string_view kMeasuredValue = "Meas.value|de|Messwert";
inline constexpr std::string_view kAlphaValue = "Alpha value|de|Alpha Wert";
inline constexpr std::string_view kTemperatureValue = "Temp.value|de|Temp.Wert";
inline constexpr std::string_view kLowValue = "Low value|de|Unt.Wert";
inline constexpr std::string_view kHighValue = "High value|de|Ober.Wert";

// Editing a table: its element count, the element selector and its status.
inline constexpr std::string_view kElementCount = "Number elem.|de|Anzahl Elem.";
inline constexpr std::string_view kSelectElement = "Sel.element|de|Auswahl Element";
inline constexpr std::string_view kStatus = "Status";

}  // namespace dd::catalog::variables::value_texts
