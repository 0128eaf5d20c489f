// The component's own settings: no command carries them. Three of them tell the
// host how often and when to refresh the component's data.
#pragma once

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables::component_settings {

// clang-format off
inline constexpr Text kNoRefresh = "No Refresh|de|keine Aktualisierung";

// A single revision, value 0, which is also the largest value the read-only row passes.
inline constexpr Entry kPatchRevisions[] = {{0, "P1"}};
// Refresh intervals in seconds; 0 switches the periodic refresh off.
inline constexpr Entry kDynamicIntervals[] = {
    {0, kNoRefresh}, {5, "after 5 sec|de|nach 5 Sek."}, {10, "after 10 sec|de|nach 10 Sek."},
    {20, "after 20 sec|de|nach 20 Sek."}, {30, "after 30 sec|de|nach 30 Sek."}, {60, "after 60 sec|de|nach 60 Sek."},
};
// Intervals in seconds, 0 for none. The row that uses this table spells out its type instead of
// calling Enumerated, with size 2 and 3600, its largest value, as maxValue.
inline constexpr Entry kStaticIntervals[] = {
    {0, kNoRefresh}, {120, "after 2 min|de|nach 2 Min."}, {300, "after 5 min|de|nach 5 Min."},
    {600, "after 10 min|de|nach 10 Min."}, {1200, "after 20 min|de|nach 20 Min."},
    {1800, "after 30 min|de|nach 30 Min."}, {3600, "after 60 min|de|nach 60 Min."},
};
// "On" comes first, and "off" ends in a blank.
inline constexpr Entry kOnConnect[] = {
    {1, "Refresh Data Set|de|Datensatz Aktualisieren"}, {0, "No Refresh|de|keine Aktualisierung "}};
// 252 is listed first and is also the largest value, which the row passes to Enumerated.
inline constexpr Entry kInterfaceVersions[] = {{252, "unknown"}, {0, "PACTware IDL"}, {1, "FDT 1.2"}};

// Lines end in "\r\n"; the English part comes first, then "|de|" and the German part, as in the
// labels.
inline constexpr Text kOnConnectHelp =
    "Sets the behavior for the connect.\r\n"
    "If refresh is switched off, data that was loaded from the device in a previous session is not loaded from "
    "the device again. Update of the data is then dependend only from the refresh intervalls.\r\n"
    "If refresh is switched on, all data will be loaded from the device.\r\n"
    "|de|Legt das Verhalten während eines Verbindungsaufbaus fest.\r\n"
    "Wird die Aktualisierung ausgeschaltet, werden die zuletzt gelesenen Daten weiter verwendet. Die "
    "Aktualiserung der Daten ist dann abhängig von der Einstellung der Aktualisierungsintervalle.\r\n"
    "Wird die Aktualisierung eingeschaltet, werden alle benötigten Daten direkt vom Gerät neu geladen.";

// All six rows are in class 12, and the three refresh rows carry help texts. The logging-location
// row is an ASCII type of size 32 with no label, so FillVariable, which writes a label only when
// one is given, leaves the host's label as it was. Four rows give no handling and so keep whatever
// VariableRow holds by default.
inline constexpr VariableRow kComponentSettings[] = {
    {.name = "__KOPA__PatchRev", .label = "Patch Rev.", .handling = Handling::kRead, .classes = Classes({12}),
     .type = Enumerated(kPatchRevisions, 0)},
    // No label at all, not even an empty one.
    {.name = "__KOPA__FDTLogingLocation", .handling = Handling::kReadWrite, .classes = Classes({12}),
     .type = {.kind = TypeKind::Ascii, .size = 32}},
    {.name = "__KOPA__DynAvailTime", .label = "Dynamic Parameter Refresh|de|Aktualisierung dynamischer Parameter",
     .help = "timer interval for refresh of dynamic parameters|de|Zeitintervall für die Aktualisierung dynamischer Parameter",
     .classes = Classes({12}), .type = Enumerated(kDynamicIntervals, 60)},
    {.name = "__KOPA__StaticAvailTime", .label = "Static Parameter Refresh|de|Aktualisierung statischer Parameter",
     .help = "timer interval for refresh of static parameters|de|Zeitintervall für die Aktualisierung statischer Parameter",
     .classes = Classes({12}),
     .type = {.kind = TypeKind::Enumerated, .size = 2, .maxValue = 3600, .entries = kStaticIntervals}},
    {.name = "__KOPA__RefreshOnConnect", .label = "Refresh on Connect|de|Aktualisierung beim Verbindungsaufbau",
     .help = kOnConnectHelp, .classes = Classes({12}), .type = Enumerated(kOnConnect, 1)},
    {.name = "__KOPA__InterfaceVersion", .label = "Interface Version", .classes = Classes({12}),
     .type = Enumerated(kInterfaceVersions, 252)},
};
// clang-format on

}  // namespace dd::catalog::variables::component_settings
