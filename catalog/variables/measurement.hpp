// The measured values, the operating mode and its units, the display format,
// signal damping, temperature measurement and compensation, the cell constant
// and the cable resistance.
#pragma once

#include "catalog/variables/measurement_rules.hpp"
#include "catalog/variables/row.hpp"
#include "catalog/variables/rules.hpp"
#include "catalog/variables/texts.hpp"
#include "catalog/variables/type_shorthands.hpp"

namespace dd::catalog::variables::measurement {

// clang-format off
inline constexpr Entry kConcentrationUnits[] = {
    {57, texts::kPercent}, {139, texts::kPpm}, {245, "mg/l"}, {106, "TDS"}, {251, texts::kNone}};
// Display formats by where the decimal point sits: 0 (X.xxx) shows three decimals and 3 (XXXX)
// none, so the value rises with the integer digits. manu_format_display sends each change through
// send_manu_format_display.
inline constexpr Entry kDisplayFormats[] = {{0, "X.xxx"}, {1, "XX.xx"}, {2, "XXX.x"}, {3, "XXXX"}};
// Values start at 1, so 0 is not an entry. Value 1 stands for a fixed temperature instead of a
// measuring element, and 2 to 4 for the sensor types named.
inline constexpr Entry kTemperatureSensors[] = {
    {1, "Fixed value|de|Fester Wert"}, {2, "PT100"}, {3, "PT1000"}, {4, "NTC30"}};

// Lists that follow the device come from rules: ModeEntries drops concentration without the S
// option, MeasuredUnitEntries offers the units of manu_mode, and CompensationEntries drops the
// table without it. The concentration display units above are a separate, fixed list, apart from
// the single % unit that MeasuredUnitEntries gives the concentration mode. manu_meas_value_main
// carries no unit here; groups::kMainUnitValues lists it among the values in the main
// measurement's unit. The cell constant uses %G, so its lower limit shows as 0.0025, where ".2f"
// would print 0.00.
inline constexpr VariableRow kRows[] = {
    {.name = "manu_meas_value_main", .label = texts::kMeasuredValue, .handling = Handling::kRead,
     .classes = Classes({2, 9}), .type = kMeasuredFloat},
    {.name = "manu_meas_value_sv", .label = "Secondary Value|de|SV-Messwert", .handling = Handling::kRead,
     .classes = Classes({2, 9}), .type = Float(".1f", ".1f")},
    {.name = "manu_meas_value_temperature", .label = "Temperature|de|Temperatur", .handling = Handling::kRead,
     .classes = Classes({2, 9}), .type = Float(".1f", ".1f"), .unit = texts::kDegC},
    {.name = "manu_mode", .label = "Oper.mode|de|Betriebsart", .handling = Handling::kReadWrite,
     .classes = Classes({2, 9}),
     .type = EnumeratedBy(ModeEntries, 2)},
    {.name = "manu_unit_display_concentration", .label = "Conc.unit|de|Konz.Einheit", .classes = Classes({2}),
     .type = Enumerated(kConcentrationUnits, 251), .action = "send_manu_unit_display_concentration"},
    {.name = "manu_format_display", .label = "Format|de|Format", .classes = Classes({3}),
     .type = Enumerated(kDisplayFormats, 3), .action = "send_manu_format_display"},
    {.name = "manu_unit_display_conductivity", .label = "Measured unit|de|Messeinheit",
     .handling = Handling::kReadWrite, .classes = Classes({2}),
     .type = EnumeratedBy(MeasuredUnitEntries, 242),
     .action = "send_manu_unit_display_conductivity"},
    {.name = "manu_damping_measure_value", .label = "Sign.damping|de|Sign.Dämpfung", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Unsigned(1, Int(1), Int(60), "2u", "2u")},
    {.name = "manu_analog_value", .label = "Raw value|de|Rohwert", .handling = Handling::kRead,
     .classes = Classes({4, 9}), .type = Float(".3f")},
    {.name = "manu_measurement_temperature", .label = "Temp.meas.|de|Temp.Messung", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kTemperatureSensors, 4),
     .action = "send_manu_measurement_temperature"},
    {.name = "manu_temperature_compensation", .label = "Temp.compens.|de|Temperaturkomp.",
     .handling = Handling::kReadWrite, .classes = Classes({0}),
     .type = EnumeratedBy(CompensationEntries, 4),
     .action = "send_manu_temperature_compensation"},
    {.name = "manu_alpha_value", .label = texts::kAlphaValue, .handling = Handling::kReadWrite,
     .classes = Classes({0}), .type = FloatIn(Int(0), Int(20), ".2f"), .unit = texts::kPercentPerKelvin},
    {.name = "manu_meas_value_temp_process", .label = "Proc.temp.|de|Prozesstemp.", .handling = Handling::kReadWrite,
     .classes = Classes({4}), .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_cell_constant", .label = "Cell constant|de|Zellkonstante", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = FloatIn(Real(0.0025), Real(99.99), "%G"), .unit = texts::kPerCentimetre},
    {.name = "manu_resistance_cable", .label = "Cable resist.|de|Kabelwiderstand", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = FloatIn(Int(0), Real(99.99), ".2f"), .unit = texts::kOhm},
    {.name = "manu_temperature_process_entry", .label = "Real temp.|de|Akt.Temp.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = kTemperatureFloat, .unit = texts::kDegC,
     .action = "send_manu_temperature_process_entry"},
    {.name = "manu_temperature_offset", .label = "Temp.correct.|de|Temp.Korrekt.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = FloatIn(Int(-5), Int(5), ".1f"), .unit = texts::kDegC,
     .action = "send_manu_temperature_offset"},
};
// clang-format on

}  // namespace dd::catalog::variables::measurement
