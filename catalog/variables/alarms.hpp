// Process checks, alarm settings, the hold function and the diagnostic code.
#pragma once

#include "catalog/variables/row.hpp"
#include "catalog/variables/texts.hpp"
#include "catalog/variables/type_shorthands.hpp"

namespace dd::catalog::variables::alarms {

// clang-format off
inline constexpr Entry kOffOn[] = {{0, texts::kOff}, {1, texts::kOn}};
// Values 0 to 6, and the threshold row passes 6, the largest, as Enumerated's second argument, as
// the hold row passes 3 for kHoldModes and the polarity row 1 for kOffOn. Each text is the English
// text, then "|de|" and the German one; kOff is shared from texts.
inline constexpr Entry kThresholds[] = {
    {0, texts::kOff}, {1, "Just low|de|Nur unten"}, {2, "Just high|de|Nur oben"}, {3, "Low and high|de|Unten und oben"},
    {4, "Low and off|de|Nur unten + Absc"}, {5, "High and off|de|Nur oben + Absc"},
    {6, "Low + high + off|de|Unten + oben + Absc"},
};
// Texts without a "|de|" part serve both languages; the monitoring row passes 6, this table's
// largest value.
inline constexpr Entry kMonitoring[] = {
    {0, texts::kOff}, {1, "AC"}, {2, "AC!"}, {3, "CC"}, {4, "CC!"}, {5, "AC + CC"}, {6, "ACCC!"},
};
// Steady is 0 and fleeting 1; the contact-type row passes 1, the largest value.
inline constexpr Entry kContactTypes[] = {{0, "Steady|de|Dauerkontakt"}, {1, "Fleeting|de|Wischkontakt"}};
// The entries of manu_alarm_delay_unit, which kUnitRelations makes the unit of manu_alarm_delay
// and manu_check_error_delay; that is why those two rows carry no .unit. 0 is seconds, 1 minutes.
inline constexpr Entry kDelayUnits[] = {{0, texts::kSeconds}, {1, texts::kMinutes}};
// Value 3 names setup and calibration together, and the hold row passes 3, the largest value.
inline constexpr Entry kHoldModes[] = {
    {0, texts::kOff}, {1, "Setup"}, {2, "Calibration|de|Kalibrierung"}, {3, "Setup+Calib.|de|Setup+Kalibr."}};

// A row's .action names a method that the engine attaches as the variable's post-edit action. The
// two max-time rows fix their unit to minutes through .unit, which the engine writes as a constant
// unit, and manu_hold_time does the same with seconds while UnsignedIn limits it to 0 through 999.
// Handling::kRead rows get only the read flag and kReadWrite rows both. The hold rows are in class
// 6, the diagnostic code in classes 2 and 9, and every other row in class 2.
inline constexpr VariableRow kAlarms[] = {
    // Process checks. The error delay's unit is the alarm delay unit's.
    {.name = "manu_check_polarity_control", .label = "Polar.control|de|Pol.Erken.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kOffOn, 1)},
    {.name = "manu_check_threshold_enabled", .label = "Alarm threshold|de|Alarmschwelle",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = Enumerated(kThresholds, 6),
     .action = "send_manu_check_threshold_enabled"},
    {.name = "manu_check_error_delay", .label = "Err. delay|de|Alarmverzög.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = kDelay},
    {.name = "manu_check_threshold_low_pv", .label = "Low alarm thres.|de|Unt.Alarmschwelle",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = kMeasuredFloat},
    {.name = "manu_check_threshold_high_pv", .label = "High alarm thres.|de|Ober.Alarmschwelle",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = kMeasuredFloat},
    {.name = "manu_check_monitoring_enabled", .label = "Proc.monit.|de|Proz.Monit.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kMonitoring, 6), .action = "send_manu_check_monitoring_enabled"},
    {.name = "manu_check_low_alarm_time_max", .label = "Max.time low|de|Max.Zeit unten",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = kDelay, .unit = texts::kMinutes},
    {.name = "manu_check_high_alarm_time_max", .label = "Max.time high|de|Max.Zeit oben",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = kDelay, .unit = texts::kMinutes},
    {.name = "manu_check_limit_value_pv", .label = "Setpoint|de|Sollwert", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = kMeasuredFloat},

    // Alarms, hold and diagnosis.
    {.name = "phys_actual_error_code", .label = "Diagn.code|de|Diag.Code", .handling = Handling::kRead,
     .classes = Classes({2, 9}), .type = Unsigned(2)},
    {.name = "manu_alarm_contact_type", .label = "Contact type|de|Kontakt Typ", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kContactTypes, 1)},
    {.name = "manu_alarm_delay_unit", .label = "Time unit|de|Zeiteinheit", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kDelayUnits, 1), .action = "send_manu_alarm_delay_unit"},
    {.name = "manu_alarm_delay", .label = "Alarm delay|de|Alarmverz.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = kDelay},
    {.name = "manu_alarm_error_code_select", .label = "Sel.error|de|Fehler Auswahl", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Unsigned(1, {}, {}, "3u", "3u"), .action = "send_manu_alarm_error_code_select"},
    {.name = "manu_alarm_error_state", .label = "Alarm status|de|Alarmstatus", .handling = Handling::kRead,
     .classes = Classes({2}), .type = Enumerated(kNoYes, 1)},
    {.name = "manu_alarm_contact_enabled", .label = "Rel.assign.|de|Rel.Zuordn.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kNoYes, 1)},
    {.name = "manu_alarm_current_enabled", .label = "Curr.assign.|de|Strom Zuordn.", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kNoYes, 1)},
    {.name = "manu_alarm_cleaning_trigger", .label = "Clean.trigger|de|Rein.Start", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Enumerated(kNoYes, 1)},
    {.name = "manu_alarm_enable_code", .label = "Security locking|de|Verriegelung", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = Unsigned(2)},
    {.name = "manu_hold_configuration", .label = "Hold function|de|Hold-Funktion", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = Enumerated(kHoldModes, 3)},
    {.name = "manu_hold_time", .label = "Hold cont.time|de|Hold-Nachwirkzeit", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = UnsignedIn(2, Int(0), Int(999), "3u"), .unit = texts::kSeconds},
};
// clang-format on

}  // namespace dd::catalog::variables::alarms
