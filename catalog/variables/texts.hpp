// Texts that several variables share; each lives here once.
#pragma once

#include <string_view>

namespace dd::catalog::variables::texts {

// The common codes of the HART tables.
inline constexpr std::string_view kNotUsed = "Not used|fr|Non utilisé|de|Nicht verwendet|kt|siyousinai";
// Each text is its English form followed by tag|form pairs, all separated by "|"; these four carry
// fr, de and kt forms.
inline constexpr std::string_view kNone = "None|fr|Néant|de|Kein|kt|nasi";
inline constexpr std::string_view kUnknown = "Unknown|fr|Inconnu|de|Unbekannt|kt|mikakuninn";
inline constexpr std::string_view kSpecial = "Spcl|fr|Spécial|de|Sonder|kt|supesyaru";

// kHigh and kLow have fr and de forms but no kt form.
inline constexpr std::string_view kHigh = "Hi|fr|Haut|de|Hoch";
inline constexpr std::string_view kLow = "Lo|fr|Bas|de|Tief";
inline constexpr std::string_view kLinear = "Linear|fr|Linéaire|de|Linear|kt|rinia";
inline constexpr std::string_view kSquareRoot = "Sq root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to";
inline constexpr std::string_view kOff = "Off|fr|Arrêt|de|Aus|kt|.b.Off.e.";
inline constexpr std::string_view kOn = "On|fr|Marche|de|Ein|kt|.b.On.e.";
inline constexpr std::string_view kBell202Current =
    "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu";
// Besides the bare sign, kPercent carries only a kt pair, as do the two conductivity units below.
inline constexpr std::string_view kPercent = "%|kt|%";
inline constexpr std::string_view kPpm = "ppm|de|ppm|kt|.b.ppm.e.";
inline constexpr std::string_view kMilliSiemensPerCm = "mS/cm|kt|.b.mS/cm.e.";
inline constexpr std::string_view kMicroSiemensPerCm = "uS/cm|kt|.b.uS/cm.e.";
// The unit of the temperature values in both user tables.
inline constexpr std::string_view kDegC = "degC|fr|°C|de|°C|kt|.b.degC.e.";
inline constexpr std::string_view kMilliampere = "mA|kt|.b.mA.e.";
// kPercentPerKelvin and kPerCentimetre carry no tag pairs, only the one form.
inline constexpr std::string_view kPercentPerKelvin = "%/K";
inline constexpr std::string_view kPerCentimetre = "1/cm";
inline constexpr std::string_view kOhm = "ohm|de|Ohm|kt|.b.ohm.e.";
inline constexpr std::string_view kSeconds = "s|kt|.b.s.e.";
inline constexpr std::string_view kMinutes = "min|de|Min.|kt|.b.min.e.";

// kNo and kYes are the entries 0 and 1 of kNoYes.
inline constexpr std::string_view kNo = "No|fr|Non|de|Nein|kt|.b.No.e.";
inline constexpr std::string_view kYes = "Yes|fr|Oui|de|Ja|kt|.b.Yes.e.";

// The measured values, table points and output range limits.
inline constexpr std::string_view kMeasuredValue = "Meas.value|de|Messwert";
// Like kMeasuredValue, these carry only a de pair; kAlphaValue and kTemperatureValue label the
// alpha table's element values.
inline constexpr std::string_view kAlphaValue = "Alpha value|de|Alpha Wert";
inline constexpr std::string_view kTemperatureValue = "Temp.value|de|Temp.Wert";
inline constexpr std::string_view kLowValue = "Low value|de|Unt.Wert";
inline constexpr std::string_view kHighValue = "High value|de|Ober.Wert";

// Editing the device's tables: the option, the element count, the element
// selector and its "Ready", the table's status.
inline constexpr std::string_view kRead = "Read|de|Lesen";
// kRead and kEdit are entries 0 and 1 of kReadOrEdit, the table option; kReady is the selector's
// entry after the last element.
inline constexpr std::string_view kEdit = "Edit|de|Editieren";
inline constexpr std::string_view kReady = "Ready|de|Fertig";
inline constexpr std::string_view kTable = "Table|de|Tabelle";
// Both user tables use kElementCount for their count rows, but only the alpha table uses
// kSelectElement; the concentration selector has a label of its own.
inline constexpr std::string_view kElementCount = "Number elem.|de|Anzahl Elem.";
inline constexpr std::string_view kSelectElement = "Sel.element|de|Auswahl Element";
// kStatus carries no pairs and labels both tables' status rows.
inline constexpr std::string_view kStatus = "Status";

// The operating modes.
inline constexpr std::string_view kConductive = "Conductive|de|Konduktiv";
// kConcentration also labels the concentration value of each concentration-table element.
inline constexpr std::string_view kResistance = "Resistance|de|Widerstand";
inline constexpr std::string_view kConcentration = "Concentration|de|Konzentration";

// The label every unit field of the primary variable shares.
inline constexpr std::string_view kPvUnitLabel = "PV unit|fr|Unité VP|de|PV phys.Einheit|kt|.b.PV .e.tanni";

}  // namespace dd::catalog::variables::texts
