// The universal identification and protocol variables that the universal
// commands read and write. Help texts are the HART standard dictionary's, by
// long name.
#pragma once

#include "catalog/variables/row.hpp"
#include "catalog/variables/texts.hpp"

namespace dd::catalog::variables::standard {

// clang-format off
inline constexpr Entry kManufacturers[] = {{17, "Tarnwick|kt|.b.Tarnwick.e."}};
// Device-type table with one code, 147, which is also its row's maxValue. The manufacturer table
// above likewise holds only code 17, its row's maxValue.
inline constexpr Entry kDeviceTypes[] = {{147, "Condaro QMR5Z7"}};
// Every signaling code of this device reads as the current loop.
inline constexpr Entry kPhysicalSignaling[] = {
    {0, texts::kBell202Current}, {1, texts::kBell202Current}, {2, texts::kBell202Current},
    {4, texts::kBell202Current}, {5, texts::kBell202Current}, {6, texts::kBell202Current},
    {7, texts::kBell202Current},
};
// Burst options set the third Entry field, the help text, which the other tables here leave at its
// "" default. The burst-option row, writable, caps them at maxValue 3.
inline constexpr Entry kBurstOptions[] = {
    {1, "PV|fr|Variable principale|de|Hauptvariable|kt|.b.PV.e.",
     "Primary Variable|fr|Variable primaire|de|Hauptvariable|kt|itizihennsuu"},
    {2, "% range/current|fr|% échelle & courant|de|% Meßspanne/Strom|kt|% rennzi/dennryuu",
     "Percent of Range of the Primary Variable and Analog Output 1 Current"},
    {3, "Process vars/crnt|fr|Var proc/courant|de|Proz.variab/Strom|kt|purosesu bariaburu/dennryuu",
     "All Dynamic Process Variables and Analog Output 1 Current"},
};
// Write-protect codes whose descriptions are copied from "write_protect_code": 0, 1 and 250 to
// 253, with maxValue 253 on a read-only row.
inline constexpr std::int32_t kWriteProtectValues[] = {0, 1, 250, 251, 252, 253};
// Distributor codes copied from "company_identification_code": 1 to 74, then 100 and 250 to 253,
// 79 values in all, with maxValue 253.
inline constexpr std::int32_t kDistributorValues[] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
    55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 100, 250, 251, 252, 253,
};
// Burst-mode codes 0 and 1, copied from "burst_mode_control_code"; the writable row passes
// maxValue 1.
inline constexpr std::int32_t kBurstModeValues[] = {0, 1};
// Bits of the device flags; their texts come from the flag assignments.
inline constexpr BitEntry kDeviceFlagBits[] = {{1, kAbsent}, {2, kAbsent}, {4, kAbsent}};


// Universal rows; Classes({7}) is 128 and Classes({8}) is 256. device_flags spells out its TypeRow
// because no shorthand sets both bits and copyFrom. Its bits carry kAbsent descriptions, and
// copyFrom names "flag_assignment", which kRowOf checks is registered. The final assembly number
// needs Long(16777215), which is 2^24 - 1 for three bytes, since Int takes only an int16_t; it has
// no display format but edits as "8u". The text and date rows set only kind and size. The
// revisions cap at 253, the polling address at 15, and the request preambles run from 2 to 20.
inline constexpr VariableRow kUniversal[] = {
    {.name = "manufacturer_id", .label = "Manufacturer|fr|Fabricant|de|Hersteller|kt|me-ka-",
     .help = "Manufacturer Identification Code", .handling = Handling::kRead, .classes = Classes({7}),
     .type = Enumerated(kManufacturers, 17)},
    {.name = "device_type", .label = "Model|fr|Type d'instrument|de|Gerätetyp|kt|moderu", .help = "Model",
     .handling = Handling::kRead, .classes = Classes({7}), .type = Enumerated(kDeviceTypes, 147)},
    {.name = "request_preambles", .label = "Num req preams|fr|Nbr préamb requis|de|Anz.ben.Einleit.|kt|puriannburusuu",
     .help = "Number of Request Preambles", .handling = Handling::kRead, .classes = Classes({7}),
     .type = Unsigned(1, Int(2), Int(20))},
    {.name = "universal_revision", .label = "Universal rev|fr|Indice universel|de|Universal Rev.|kt|yuniba-saru rebizyonn",
     .help = "Universal Revision", .handling = Handling::kRead, .classes = Classes({7}),
     .type = Unsigned(1, {}, Int(253))},
    {.name = "transmitter_revision",
     .label = "Fld dev rev|fr|Indice instrument|de|Feldgeräte Rev.|kt|fwi-rudodebaisu rebizyonn",
     .help = "Field Device Revision", .handling = Handling::kRead, .classes = Classes({7}),
     .type = Unsigned(1, {}, Int(253))},
    {.name = "software_revision", .label = "Software rev|fr|Indice logiciel|de|Software Rev.|kt|sohutowhea rebizyonn",
     .help = "Field Device Software Revision", .handling = Handling::kRead, .classes = Classes({8}),
     .type = Unsigned(1, {}, Int(253))},
    {.name = "hardware_revision", .label = "Hardware rev|fr|Indice matériel|de|Hardware Rev.|kt|ha-dowhea rebizyonn",
     .help = "Hardware Revision", .handling = Handling::kRead, .classes = Classes({8}), .type = Unsigned(1)},
    {.name = "physical_signaling_code",
     .label = "Physicl signl code|fr|Code signal phys|de|Code phys.Sign.|kt|fwizikaru sigunaru ko-do",
     .help = "Physical Signaling Code", .handling = Handling::kRead, .classes = Classes({8}),
     .type = Enumerated(kPhysicalSignaling, 7)},
    {.name = "device_flags", .label = "Dev flags|fr|Fanions instrument|de|Gerätekennzeichen|kt|debaisu sirusi",
     .help = "Field Device Flags", .handling = Handling::kRead, .classes = Classes({7}),
     .type = {.kind = TypeKind::BitEnumerated, .size = 1, .maxValue = 4, .bits = kDeviceFlagBits,
              .copyFrom = "flag_assignment"}},
    {.name = "device_id", .label = "Dev id|fr|Id instrument|de|Gerätebezeichnung|kt|debaisu .b.ID.e.",
     .help = "Field Device Identification", .handling = Handling::kRead, .classes = Classes({7}),
     .type = Unsigned(3)},
    {.name = "polling_address", .label = "Poll addr|fr|Adresse|de|Aufrufadresse|kt|po-ru adoresu",
     .help = "Polling Address- Address used by the Host to identify a Field Device", .handling = Handling::kWrite,
     .classes = Classes({7}), .type = Unsigned(1, {}, Int(15))},
    {.name = "tag", .label = "Tag|fr|Référence|de|Instr.kennzeichen|kt|tagu", .help = "Tag", .classes = Classes({8}),
     .type = {.kind = TypeKind::PackedAscii, .size = 8}},
    {.name = "message", .label = "Message|fr|Message|de|Nachricht|kt|meltuse-zi", .help = "Message",
     .classes = Classes({8}), .type = {.kind = TypeKind::PackedAscii, .size = 32}},
    {.name = "descriptor", .label = "Descriptor|fr|Descripteur|de|Beschreibung|kt|kizyutu", .help = "Descriptor",
     .classes = Classes({8}), .type = {.kind = TypeKind::PackedAscii, .size = 16}},
    {.name = "date", .label = "Date|fr|Date|de|Datum|kt|hiduke", .help = "Date", .classes = Classes({8}),
     .type = {.kind = TypeKind::Date, .size = 3}},
    {.name = "write_protect", .label = "Write protect|fr|Protect en écrit|de|Schreibgeschützt|kt|kakikomikinnsi",
     .help = "Write Protect Mode", .handling = Handling::kRead, .classes = Classes({8}),
     .type = Copied("write_protect_code", kWriteProtectValues, 253)},
    {.name = "private_label_distributor", .label = "Distributor|fr|Distributeur|de|Vertreiber|kt|dhisutoribyu-ta-",
     .help = "Private Label Distributor", .handling = Handling::kRead, .classes = Classes({8}),
     .type = Copied("company_identification_code", kDistributorValues, 253)},
    {.name = "final_assembly_number", .label = "Final asmbly num|fr|Numéro ens final|de|Werknummer|kt|seizoubanngou",
     .help = "Final Assembly Number", .classes = Classes({8}), .type = Unsigned(3, {}, Long(16777215), kAbsent, "8u")},
    {.name = "response_preambles", .label = "Num resp preams|fr|Nbre préamb req|de|Anz.Antw.Einl.|kt|puriannburusuu",
     .help = "Number of Response Preambles", .handling = Handling::kWrite, .classes = Classes({7}),
     .type = Unsigned(1)},
    {.name = "burst_command_number", .label = "Burst option|fr|Option rafale|de|Burst-Option|kt|ba-suto opusyonn",
     .help = "Burst Option", .handling = Handling::kWrite, .classes = Classes({7}),
     .type = Enumerated(kBurstOptions, 3)},
    {.name = "burst_mode_select", .label = "Burst mode|fr|Mode rafale|de|Burst-Betriebsart|kt|ba-sutomo-do",
     .help = "Burst Mode Select", .handling = Handling::kWrite, .classes = Classes({7}),
     .type = Copied("burst_mode_control_code", kBurstModeValues, 1)},
};
// clang-format on

}  // namespace dd::catalog::variables::standard
