// The device's options and identity, as it reports them, and the reset selector.
#pragma once

#include "catalog/variables/row.hpp"
#include "catalog/variables/type_shorthands.hpp"

namespace dd::catalog::variables::device_options {

// clang-format off
inline constexpr Entry kResets[] = {{0, "No reset|de|Kein Reset"}, {1, "Sensor reset"}, {2, "General reset"}};

// The reset row is write-only: Handling::kWrite makes the engine set only handling flag 0, while
// kRead sets flag 1. Its entries run 0 to 2, and the row passes 2, the largest. Serial number and
// tag are packed ASCII of size 11 and 8, and the bus address is limited to 0 through 15 with edit
// format "2u". current_input_enabled gives no handling and an English-only label. The two counts
// are in class 2, the address in class 7, the rest in class 8.
inline constexpr VariableRow kDeviceOptions[] = {
    {.name = "manu_s_version_enabled", .label = "With S-Version|de|Mit S-Ausführ.", .handling = Handling::kRead,
     .classes = Classes({8}), .type = Enumerated(kNoYes, 1)},
    {.name = "manu_cleaning_function_enabled", .label = "With clean.function|de|Mit Rein.Funktion",
     .handling = Handling::kRead, .classes = Classes({8}), .type = Enumerated(kNoYes, 1)},
    {.name = "manu_reset_device", .label = "Default values|de|Werkswerte", .handling = Handling::kWrite,
     .classes = Classes({8}), .type = Enumerated(kResets, 2)},
    {.name = "current_input_enabled", .label = "Current input enabled", .classes = Classes({8}), .type = Unsigned(1)},
    // The counts are labelled with their own names.
    {.name = "manu_contact_number", .label = "manu_contact_number", .handling = Handling::kRead,
     .classes = Classes({2}), .type = Unsigned(1)},
    {.name = "manu_relay_number", .label = "manu_relay_number", .handling = Handling::kRead, .classes = Classes({2}),
     .type = Unsigned(1)},
    {.name = "manu_SW_version", .label = "Soft.version|de|Soft.Version", .handling = Handling::kRead,
     .classes = Classes({8}), .type = Unsigned(2)},
    {.name = "manu_Serial_No", .label = "Serial Number|de|Seriennummer", .handling = Handling::kRead,
     .classes = Classes({8}), .type = {.kind = TypeKind::PackedAscii, .size = 11}},
    {.name = "phys_tag_desc", .label = "Tag", .handling = Handling::kReadWrite, .classes = Classes({8}),
     .type = {.kind = TypeKind::PackedAscii, .size = 8}},
    {.name = "phys_device_bus_address", .label = "Dev.address|de|Geräteadr.", .handling = Handling::kReadWrite,
     .classes = Classes({7}), .type = UnsignedIn(1, Int(0), Int(15), "2u")},
};
// clang-format on

}  // namespace dd::catalog::variables::device_options
