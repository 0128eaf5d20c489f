// The standard attributes of the primary variable: units, range values,
// damping, sensor limits, transfer function, alarm type, analog value and
// percent of range. Labels and help are the standard dictionary's.
#pragma once

#include "catalog/variables/row.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables::standard {

// clang-format off
inline constexpr Entry kMeasuredUnits[] = {
    {66, texts::kMilliSiemensPerCm}, {67, texts::kMicroSiemensPerCm}, {240, "S/m"}, {241, "kOhm/cm"},
    {242, "MOhm/cm"}, {57, texts::kPercent}, {139, texts::kPpm}, {245, "mg/l"}, {106, "TDS"}, {251, texts::kNone},
};
// Secondary-variable units. Code 251 has an empty description, which Given counts as present, so
// the empty string is written for it rather than nothing. The row using this table passes 251, its
// largest code, as maxValue.
inline constexpr Entry kSecondaryUnits[] = {{32, "°C"}, {33, "°F"}, {39, "mA"}, {57, "%"}, {251, ""}};
// The sensor-unit row offers only code 250, with its description copied from the "units_code"
// table. kRowOf refuses to build if that table is not a registered variable, and the row's
// maxValue is 250 to match.
inline constexpr std::int32_t kSensorUnitValues[] = {250};
// Alarm types. 253 is the largest code, and the row using this table passes it as maxValue.
inline constexpr Entry kAlarmTypes[] = {{0, texts::kHigh}, {1, texts::kLow}, {251, texts::kNone}, {253, texts::kSpecial}};
// Transfer functions. As with the alarm types, the row's maxValue is the largest code, 253.
inline constexpr Entry kTransferFunctions[] = {{0, texts::kLinear}, {1, texts::kSquareRoot}, {253, texts::kSpecial}};


// kRowOf matches rows to registrations by name, so their order here does not matter. The two
// value-unit rows, the range values and damping set no .handling and keep the host's; the others
// are set read-only. Float(".2f", ".2f") gives both display and edit formats, while Float(".2f")
// sets display only. Unsigned(3, {}, {}, "7d", "7d") leaves both limits at kNone, so none is
// written. Classes({4, 9}) builds the bit set 16 + 512 = 528.
inline constexpr VariableRow kPrimaryVariable[] = {
    {.name = "meas_value_units", .label = texts::kPvUnitLabel, .help = "Field Device Variable Unit",
     .classes = Classes({2}), .type = Enumerated(kMeasuredUnits, 251)},
    {.name = "meas_value_units_sv", .label = texts::kPvUnitLabel, .help = "Field Device Variable Unit",
     .classes = Classes({2}), .type = Enumerated(kSecondaryUnits, 251)},
    {.name = "meas_analog_value", .label = "AO1|fr|SA1|de|AA1|kt|.b.AO1.e.", .help = "Analog Output Value",
     .handling = Handling::kRead, .classes = Classes({4, 9}), .type = Float(".2f"), .unit = texts::kMilliampere},
    {.name = "meas_percent_range", .label = "PV % rnge|fr|% échelle VP|de|PV % Meßspanne|kt|.b.PV %.e.rennzi",
     .help = "Percent of Range", .handling = Handling::kRead, .classes = Classes({2, 9}), .type = Float(".2f"),
     .unit = texts::kPercent},
    {.name = "meas_sensor_units", .label = texts::kPvUnitLabel, .help = "Field Device Variable Unit",
     .handling = Handling::kRead, .classes = Classes({2}),
     .type = Copied("units_code", kSensorUnitValues, 250)},
    {.name = "meas_upper_sensor_limit", .label = "PV USL|fr|MaxG VP|de|PV ob.Meßb.grenze|kt|.b.PV USL.e.",
     .help = "Upper Sensor Limit Value", .handling = Handling::kRead, .classes = Classes({0}),
     .type = Float(".2f", ".2f")},
    {.name = "meas_lower_sensor_limit", .label = "PV LSL|fr|MinG VP|de|PV unt.Meßb.gr.|kt|.b.PV LSL.e.",
     .help = "Lower Sensor Limit Value", .handling = Handling::kRead, .classes = Classes({0}),
     .type = Float(".2f", ".2f")},
    {.name = "meas_minimum_span", .label = "PV Min span|fr|EMR mini VP|de|PV min.Meßspanne|kt|.b.PV .e.saisyou supann",
     .help = "Minimum Span Value", .handling = Handling::kRead, .classes = Classes({2}), .type = Float(".2f", ".2f")},
    {.name = "meas_sensor_serial_number",
     .label = "PV Snsr s/n|fr|N° série capt VP|de|PV Sens. Seriennr|kt|.b.PV .e.sennsa- .b.S/N.e.",
     .help = "Sensor Serial Number", .handling = Handling::kRead, .classes = Classes({8}),
     .type = Unsigned(3, {}, {}, "7d", "7d")},
    {.name = "meas_alarm_select", .label = "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu",
     .help = "Analog Output Alarm Type", .handling = Handling::kRead, .classes = Classes({4}),
     .type = Enumerated(kAlarmTypes, 253)},
    {.name = "meas_transfer_function", .label = "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
     .help = "Transfer Function", .handling = Handling::kRead, .classes = Classes({4}),
     .type = Enumerated(kTransferFunctions, 253)},
    {.name = "meas_upper_range_value", .label = "PV URV|fr|VHE VP|de|PV Meßende|kt|.b.PV URL.e.",
     .help = "Upper Range Value", .classes = Classes({2}), .type = Float(".2f", ".2f")},
    {.name = "meas_lower_range_value", .label = "PV LRV|fr|VBE VP|de|PV Meßanfang|kt|.b.PV LRV.e.",
     .help = "Lower Range Value", .classes = Classes({2}), .type = Float(".2f", ".2f")},
    {.name = "meas_damping_value", .label = "PV Damp|fr|Amortissement VP|de|Dämpfung PV|kt|.b.PV .e.dannpinngu",
     .help = "Damping Value", .classes = Classes({2}), .type = Float(".2f", ".2f"), .unit = texts::kSeconds},
};
// clang-format on

}  // namespace dd::catalog::variables::standard
