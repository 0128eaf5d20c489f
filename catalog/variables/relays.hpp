// The relays and what they drive: the controller's switch-off by the current
// input, relay selection and function, limit contactors, PID controller, timer,
// cleaning and USP. The attributes are those of whichever relay is selected.
#pragma once

#include "catalog/variables/relay_rules.hpp"
#include "catalog/variables/row.hpp"
#include "catalog/variables/texts.hpp"
#include "catalog/variables/type_shorthands.hpp"

namespace dd::catalog::variables::relays {

// clang-format off
inline constexpr Text kOnDelay = "On delay|de|Ein.Verz.";
// Labels shared by several rows, so each wording is written once. kOffDelay serves the current
// input, the limit contactors and USP alike, as kOnDelay above does.
inline constexpr Text kOffDelay = "Off delay|de|Aus.Verz.";
// Switch-on point of the main-value and temperature limit contactors and of USP.
inline constexpr Text kOnValue = "On value|de|Einschaltpunkt";
// Switch-off point of the two limit contactors, main value and temperature.
inline constexpr Text kOffValue = "Off value|de|Ausschaltpunkt";
// Alarm threshold of both limit contactors, main value and temperature.
inline constexpr Text kAlarmThreshold = "A.threshold|de|Alarmschwelle";
// Pause of the timer and of the cleaning; both rows use kPauseMinutes, 1 to 7200 minutes.
inline constexpr Text kPauseTime = "Pause time|de|Pausenzeit";
// Minimum pause of the timer and of the cleaning; the two rows differ in range, 3600 against 7200.
inline constexpr Text kMinPauseTime = "Min.pause time|de|Min.Pausenzeit";
// The "Off" entry of kControllerSwitch and kFeedForward; RelaySwitching uses texts::kOff instead.
inline constexpr Text kOffAus = "Off|de|Aus";

// Whether the current input switches the controller off: 0 off, 1 by the input. A change here, to
// the switch-off direction or to the PID feed-forward calls the same
// send_manu_input_control_switch.
inline constexpr Entry kControllerSwitch[] = {{0, kOffAus}, {1, "Input|de|Eingang"}};
// Direction of the input's switch-off for manu_input_switch_off_dir: 0 down, 1 up.
inline constexpr Entry kSwitchOffDirections[] = {{0, "Down|de|Unten"}, {1, "Up|de|Oben"}};
// Feed-forward of the input to the PID controller for manu_input_PID_control: 0 off, 1 linear.
inline constexpr Entry kFeedForward[] = {{0, kOffAus}, {1, "linear|de|linear"}};
// States of a limit contactor start at 10: 10 is Min and 11 is Max. manu_relay_min_max shows them
// read-only.
inline constexpr Entry kContactorStates[] = {{10, "Min"}, {11, "Max"}};
// Action of the PID controller: 0 inverse, 1 direct.
inline constexpr Entry kPidDirections[] = {{0, "Inverse|de|Invers"}, {1, "Direct|de|Direkt"}};
// How the PID controller drives its output: 0 pulse length, 1 pulse frequency, 2 current. Each
// change is sent with send_manu_relay_PID_mode.
inline constexpr Entry kPidModes[] = {
    {0, "Pulse length|de|Impulslänge"}, {1, "Pulse freq.|de|Impulsfrequenz"}, {2, "Current|de|Strom"}};
// What starts a cleaning: values 0 to 3 for internal, external, both together, and the Int.+stp
// entry.
inline constexpr Entry kCleaningTriggers[] = {
    {0, "Internal|de|Intern"}, {1, "External|de|Extern"}, {2, "Int.+ext.|de|Int.+ext."}, {3, "Int.+stp|de|Int.+Stp"}};

// Times of 0 to 999 seconds for the timer's rinse and the cleaning's pre-rinse, cleaning and
// post-rinse. The 3u format has room for the three digits of 999.
inline constexpr TypeRow kSeconds999 = UnsignedIn(2, Int(0), Int(999), "3u");
// Percentages of 0 to 100 for the input's switch-off limit and intrusion amplification. The 3u
// format fits the three digits of 100.
inline constexpr TypeRow kPercentage = UnsignedIn(1, Int(0), Int(100), "3u");
// Pause lengths of 1 to 7200 minutes, where 4u fits the four digits of 7200. The timer's minimum
// pause does not use this row; it is capped at 3600 instead.
inline constexpr TypeRow kPauseMinutes = UnsignedIn(2, Int(1), Int(7200), "4u");

// Rows of the current input's controller switch-off and of the relays. The relay rows hold the
// selected relay's settings, so one row per setting serves every relay, and groups::kRelaySettings
// collects all rows after manu_relay_function. RelaySelection and RelayFunctions decide which
// relays and functions are offered, and manu_relay_enabled offers the basic-load steps only while
// the function is PID. The PID limits run from 0.01 to 20 for Kp, 0 to 999.9 minutes for Tn and
// Tv, and 60 to 180 pulses per minute.
inline constexpr VariableRow kRelays[] = {
    // Current input and controller switch-off.
    {.name = "manu_input_control_switch", .label = "Controller switch|de|Reglerabschaltung",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = Enumerated(kControllerSwitch, 1),
     .action = "send_manu_input_control_switch"},
    {.name = "manu_input_switch_off_delay", .label = kOffDelay, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kDelay, .unit = texts::kSeconds},
    {.name = "manu_input_switch_on_delay", .label = kOnDelay, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kDelay, .unit = texts::kSeconds},
    {.name = "manu_input_off_limit", .label = "Switch off limit|de|Abschaltgrenzwert", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kPercentage, .unit = texts::kPercent},
    {.name = "manu_input_switch_off_dir", .label = "switch off dir|de|Abschaltrichtung",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = Enumerated(kSwitchOffDirections, 1),
     .action = "send_manu_input_control_switch"},
    {.name = "manu_input_PID_control", .label = "PID controller|de|Störaufschaltung PID-Regler",
     .handling = Handling::kReadWrite, .classes = Classes({2}), .type = Enumerated(kFeedForward, 1),
     .action = "send_manu_input_control_switch"},
    {.name = "manu_input_intusion_ampl", .label = "intrusion amplification = 1 at|de|Aufschaltung Verstärkung = 1 bei",
     .handling = Handling::kReadWrite, .classes = Classes({6}), .type = kPercentage, .unit = texts::kPercent},

    // Relay selection and function.
    {.name = "manu_relay_select_relay", .label = "Sel.relay|de|Rel.Auswahl", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = EnumeratedBy(RelaySelection, 4), .action = "send_manu_relay_select_relay"},
    {.name = "manu_relay_function", .label = "Rel.func.|de|Kont.Funk", .handling = Handling::kReadWrite,
     .classes = Classes({2}), .type = EnumeratedBy(RelayFunctions, 6), .action = "send_manu_relay_function"},
    {.name = "manu_relay_enabled", .label = "Function|de|Funktion", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = EnumeratedBy(RelaySwitching, 3)},

    // Limit contactors.
    {.name = "manu_relay_pv_switch_on", .label = kOnValue, .handling = Handling::kReadWrite, .classes = Classes({6}),
     .type = kMeasuredFloat},
    {.name = "manu_relay_temp_switch_on", .label = kOnValue, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_relay_pv_switch_off", .label = kOffValue, .handling = Handling::kReadWrite, .classes = Classes({6}),
     .type = kMeasuredFloat},
    {.name = "manu_relay_temp_switch_off", .label = kOffValue, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_relay_switch_on_delay", .label = kOnDelay, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kDelay, .unit = texts::kSeconds},
    {.name = "manu_relay_switch_off_delay", .label = kOffDelay, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kDelay, .unit = texts::kSeconds},
    {.name = "manu_relay_pv_alarm_threshold", .label = kAlarmThreshold, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kMeasuredFloat},
    {.name = "manu_relay_temp_alarm_threshold", .label = kAlarmThreshold, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kTemperatureFloat, .unit = texts::kDegC},
    {.name = "manu_relay_min_max", .label = "LC state|de|GW status", .handling = Handling::kRead,
     .classes = Classes({6}), .type = Enumerated(kContactorStates, 11)},

    // PID controller.
    {.name = "manu_relay_PID_nominal_value", .label = "Setpoint|de|Sollwert", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kMeasuredFloat},
    {.name = "manu_relay_PID_Kp", .label = "Kp", .handling = Handling::kReadWrite, .classes = Classes({6}),
     .type = FloatIn(Real(0.01), Int(20), ".2f")},
    {.name = "manu_relay_PID_Tn", .label = "Time Tn|de|Zeit Tn", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = FloatIn(Int(0), Real(999.9), ".1f"), .unit = texts::kMinutes},
    {.name = "manu_relay_PID_Tv", .label = "Time Tv|de|Zeit Tv", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = FloatIn(Int(0), Real(999.9), ".1f"), .unit = texts::kMinutes},
    {.name = "manu_relay_PID_charac", .label = "Direction|de|Richtung", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = Enumerated(kPidDirections, 1)},
    {.name = "manu_relay_PID_mode", .label = "Mode|de|Betr.Art", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = Enumerated(kPidModes, 2), .action = "send_manu_relay_PID_mode"},
    {.name = "manu_relay_PID_pulse_period", .label = "Pulse period|de|Impulsperiode", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = FloatIn(Real(0.5), Real(999.9), ".1f"), .unit = texts::kSeconds},
    {.name = "manu_relay_PID_pulse_freq", .label = "Max.pulse freq.|de|Max.Impulsfrequenz",
     .handling = Handling::kReadWrite, .classes = Classes({6}), .type = UnsignedIn(2, Int(60), Int(180), "3u"),
     .unit = "1/min"},
    {.name = "manu_relay_PID_switch_on_min", .label = "Min.pulse time|de|Impulsbreite min.",
     .handling = Handling::kReadWrite, .classes = Classes({6}), .type = FloatIn(Real(0.1), Int(5), ".1f"),
     .unit = texts::kSeconds},
    {.name = "manu_relay_PID_basic_load", .label = "Basic load|de|Grundlast", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = UnsignedIn(1, Int(0), Int(40), "2u"), .unit = texts::kPercent},

    // Timer.
    {.name = "manu_relay_timer_clean_time", .label = "Rinse time|de|Reinigungszeit", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kSeconds999, .unit = texts::kSeconds},
    {.name = "manu_relay_timer_pause_time", .label = kPauseTime, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kPauseMinutes, .unit = texts::kMinutes},
    // The timer's minimum pause ends at 3600, the cleaning's at 7200.
    {.name = "manu_relay_timer_pause_time_min", .label = kMinPauseTime, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = UnsignedIn(2, Int(1), Int(3600), "4u"), .unit = texts::kMinutes},

    // Cleaning.
    {.name = "manu_relay_clean_start_pulse", .label = "Clean.trigger|de|Rein.Trigger",
     .handling = Handling::kReadWrite, .classes = Classes({6}), .type = Enumerated(kCleaningTriggers, 3)},
    {.name = "manu_relay_clean_start_time", .label = "Pre rinse time|de|Vorspülzeit", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kSeconds999, .unit = texts::kSeconds},
    {.name = "manu_relay_clean_time", .label = "Clean.time|de|Reinigungszeit", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kSeconds999, .unit = texts::kSeconds},
    {.name = "manu_relay_clean_after_time", .label = "Post rinse time|de|Nachspülzeit",
     .handling = Handling::kReadWrite, .classes = Classes({6}), .type = kSeconds999, .unit = texts::kSeconds},
    {.name = "manu_relay_clean_cycles", .label = "Rep.rate|de|Wied.Rate", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = UnsignedIn(1, Int(0), Int(5), "1u")},
    {.name = "manu_relay_clean_time_pause", .label = kPauseTime, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kPauseMinutes, .unit = texts::kMinutes},
    {.name = "manu_relay_clean_time_pause_min", .label = kMinPauseTime, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kPauseMinutes, .unit = texts::kMinutes},
    {.name = "manu_relay_clean_economy", .label = "Economy cl.|de|Rein.o.Reinmittel", .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = UnsignedIn(1, Int(0), Int(9), "1u")},

    // USP.
    {.name = "manu_relay_USP_switch_on", .label = kOnValue, .handling = Handling::kReadWrite, .classes = Classes({6}),
     .type = FloatIn(Int(0), Int(100), ".2f"), .unit = texts::kPercent},
    {.name = "manu_relay_USP_switch_on_delay", .label = kOnDelay, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kDelay, .unit = texts::kSeconds},
    {.name = "manu_relay_USP_switch_off_delay", .label = kOffDelay, .handling = Handling::kReadWrite,
     .classes = Classes({6}), .type = kDelay, .unit = texts::kSeconds},
};
// clang-format on

}  // namespace dd::catalog::variables::relays
