// The device's HART commands: number, operation, the fields of the request and of
// the reply in frame order, and the response codes in ascending order. Every reply
// opens with response_code and device_status, which the rows leave out.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "catalog/commands/fields.hpp"
#include "catalog/commands/response_codes.hpp"

namespace dd::catalog::commands {

// How a command's transactions are made: one transaction 0 from the row, or one
// per index variable (1 to 13) reading or writing the element it selects.
enum class Transactions : std::uint8_t { Single, ReadArrayMember, WriteArrayMember };

// One row of kCommands. request and reply are spans over the arrays in namespace command, which
// are namespace-scope constants and so outlive the table. An empty span means the frame has no
// fields beyond what every reply opens with: commands 38 and 42 leave both empty. Commands 144 and
// 145 also leave both empty because their fields come per transaction from kArrayTransactions: 144
// uses the readReply sites, and 145 uses writeRequest and writeReply.
struct Command {
  std::string_view name;
  std::int32_t number;
  CommandOperation operation;
  std::span<const Field> request;
  std::span<const Field> reply;
  std::span<const ResponseCode> responseCodes;
  Transactions transactions = Transactions::Single;
};

// clang-format off
namespace command {

using namespace response_code;

// Commands 0 and 11 answer the same identity.
inline constexpr auto kIdentityReply = std::to_array<Field>({
    Constant(254),
    Var("manufacturer_id"),
    Var("device_type"),
    Var("request_preambles"),
    Var("universal_revision"),
    Var("transmitter_revision"),
    Var("software_revision"),
    Var("hardware_revision", 0xF8),
    Var("physical_signaling_code", 0x07),
    Var("device_flags"),
    Var("device_id"),
});

namespace read_unique_identifier {
// A reference, not a copy: commands 0 and 11 share one field list, so editing kIdentityReply
// changes both replies.
inline constexpr const auto& kReply = kIdentityReply;
// Command 0 has no request fields, so, like every read here without them, it omits
// kTooFewDataBytes. Command 11, which adds the tag request, lists it.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
}  // namespace read_unique_identifier

namespace read_pv {
// The leading 1 and the member name match the arguments of IsDynamicMember, which maps element 1
// of dynamic_variables to the collection meas_var and looks the member up there. Fields stand in
// frame order, so units come before the value.
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "DIGITAL_UNITS", {kUniv5, 668, 94}),
    Dynamic(1, "DIGITAL_VALUE", {kUniv5, 668, 132}),
});
// kUpdateFailed appears only for commands 1, 2 and 3. Commands 14 and 15, which also read element
// 1, do not list it.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kUpdateFailed,
    kAccessRestricted};
}  // namespace read_pv

namespace read_pv_current_and_percent_range {
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "ANALOG_VALUE", {kUniv5, 694, 94}),
    Dynamic(1, "PERCENT_RANGE", {kUniv5, 694, 131}),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kUpdateFailed,
    kAccessRestricted};
}  // namespace read_pv_current_and_percent_range

namespace read_dynamic_variables_and_pv_current {
// The only reply tied to kDeviceSource rather than kUniv5 or kCommon7. It reads both elements of
// dynamic_variables in frame order: the analog value of element 1, then units and value of element
// 1, then of element 2. Swapping rows reorders the decoded frame.
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "ANALOG_VALUE", {kDeviceSource, 212, 64}),
    Dynamic(1, "DIGITAL_UNITS", {kDeviceSource, 213, 64}),
    Dynamic(1, "DIGITAL_VALUE", {kDeviceSource, 213, 102}),
    Dynamic(2, "DIGITAL_UNITS", {kDeviceSource, 214, 64}),
    Dynamic(2, "DIGITAL_VALUE", {kDeviceSource, 214, 102}),
});
// Same codes as commands 1 and 2.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kUpdateFailed,
    kAccessRestricted};
}  // namespace read_dynamic_variables_and_pv_current

namespace write_polling_address {
inline constexpr auto kRequest = std::to_array<Field>({
    Var("polling_address"),
});
// The reply echoes the single request field as a separate array, so each side keeps its own entry.
inline constexpr auto kReply = std::to_array<Field>({
    Var("polling_address"),
});
// Exactly the same code set as commands 44, 108 and 109.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kAccessRestricted};
}  // namespace write_polling_address

namespace read_unique_identifier_with_tag {
// Command 11 is registered with operation Command, not Read, although its reply is the identity
// reply of command 0.
inline constexpr auto kRequest = std::to_array<Field>({
    Var("tag"),
});
inline constexpr const auto& kReply = kIdentityReply;
// Lists stay ascending: kTooFewDataBytes sits between kNoSpecificError and kDeviceSpecificError,
// as in every list here that has both.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError,
    kAccessRestricted};
}  // namespace read_unique_identifier_with_tag

namespace read_message {
inline constexpr auto kReply = std::to_array<Field>({
    Var("message"),
});
// The smallest set, shared by commands 0, 12, 13, 14, 15, 16 and 42.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
}  // namespace read_message

namespace read_tag_descriptor_date {
// Three fields in frame order. Command 18 writes the same three in the same order and echoes them
// back.
inline constexpr auto kReply = std::to_array<Field>({
    Var("tag"),
    Var("descriptor"),
    Var("date"),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
}  // namespace read_tag_descriptor_date

namespace read_pv_sensor_info {
// All five fields belong to element 1. No command here reads this group for element 2.
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "SENSOR_SERIAL_NUMBER", {kUniv5, 928, 64}),
    Dynamic(1, "SENSOR_UNITS", {kUniv5, 928, 109}),
    Dynamic(1, "UPPER_SENSOR_LIMIT", {kUniv5, 929, 64}),
    Dynamic(1, "LOWER_SENSOR_LIMIT", {kUniv5, 929, 107}),
    Dynamic(1, "MINIMUM_SPAN", {kUniv5, 930, 64}),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
}  // namespace read_pv_sensor_info

namespace read_pv_output_info {
// Mixes collection members of element 1 with two fields built by Var, write_protect and
// private_label_distributor, which name variables directly.
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "ALARM_CODE", {kUniv5, 997, 64}),
    Dynamic(1, "TRANSFER_FUNCTION", {kUniv5, 997, 99}),
    Dynamic(1, "RANGE_UNITS", {kUniv5, 998, 64}),
    Dynamic(1, "UPPER_RANGE_VALUE", {kUniv5, 998, 100}),
    Dynamic(1, "LOWER_RANGE_VALUE", {kUniv5, 998, 142}),
    Dynamic(1, "DAMPING_VALUE", {kUniv5, 999, 64}),
    Var("write_protect"),
    Var("private_label_distributor"),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
}  // namespace read_pv_output_info

namespace read_final_assembly_number {
inline constexpr auto kReply = std::to_array<Field>({
    Var("final_assembly_number"),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
}  // namespace read_final_assembly_number

namespace write_message {
inline constexpr auto kRequest = std::to_array<Field>({
    Var("message"),
});
inline constexpr auto kReply = std::to_array<Field>({
    Var("message"),
});
// Commands 17, 18 and 19 share this set: data writes that list kTooFewDataBytes and
// kWriteProtected but no value-range codes.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError,
    kWriteProtected, kAccessRestricted};
}  // namespace write_message

namespace write_tag_descriptor_date {
inline constexpr auto kRequest = std::to_array<Field>({
    Var("tag"),
    Var("descriptor"),
    Var("date"),
});
// The same three fields as the request, in the same order.
inline constexpr auto kReply = std::to_array<Field>({
    Var("tag"),
    Var("descriptor"),
    Var("date"),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError,
    kWriteProtected, kAccessRestricted};
}  // namespace write_tag_descriptor_date

namespace write_final_assembly_number {
inline constexpr auto kRequest = std::to_array<Field>({
    Var("final_assembly_number"),
});
inline constexpr auto kReply = std::to_array<Field>({
    Var("final_assembly_number"),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kTooFewDataBytes, kDeviceSpecificError,
    kWriteProtected, kAccessRestricted};
}  // namespace write_final_assembly_number

namespace write_pv_damping_value {
// Request and reply name the same member of element 1 but carry different triples, 130 and 48
// against 135 and 78, so each side keeps its own numbers.
inline constexpr auto kRequest = std::to_array<Field>({
    Dynamic(1, "DAMPING_VALUE", {kCommon7, 130, 48}),
});
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "DAMPING_VALUE", {kCommon7, 135, 78}),
});
// kSetToNearestValue appears only here and for command 145.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kValueTooHigh, kValueTooLow, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kSetToNearestValue, kAccessRestricted};
}  // namespace write_pv_damping_value

namespace write_pv_range_values {
// Only RANGE_UNITS is wrapped in Info, in both request and reply; the two range values are plain
// Dynamic fields.
inline constexpr auto kRequest = std::to_array<Field>({
    Info(Dynamic(1, "RANGE_UNITS", {kCommon7, 162, 48})),
    Dynamic(1, "UPPER_RANGE_VALUE", {kCommon7, 162, 90}),
    Dynamic(1, "LOWER_RANGE_VALUE", {kCommon7, 162, 132}),
});
inline constexpr auto kReply = std::to_array<Field>({
    Info(Dynamic(1, "RANGE_UNITS", {kCommon7, 168, 48})),
    Dynamic(1, "UPPER_RANGE_VALUE", {kCommon7, 168, 90}),
    Dynamic(1, "LOWER_RANGE_VALUE", {kCommon7, 168, 132}),
});
// The longest list, with twelve codes. It includes the lower-range, upper-range, range-limit and
// span codes that no other command lists.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kLowerRangeTooHigh, kLowerRangeTooLow, kUpperRangeTooHigh,
    kUpperRangeTooLow, kRangeOutOfLimits, kSpanTooSmall, kAccessRestricted};
}  // namespace write_pv_range_values

namespace reset_configuration_change_flag {
// Command 38 has no data in either direction, so it defines no kRequest or kReply, and its row
// passes empty spans.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kWriteProtected,
    kAccessRestricted};
}  // namespace reset_configuration_change_flag

namespace enter_exit_fixed_pv_current_mode {
inline constexpr auto kRequest = std::to_array<Field>({
    Dynamic(1, "ANALOG_VALUE", {kCommon7, 331, 48}),
});
// Echoes element 1's ANALOG_VALUE, with its own triple.
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "ANALOG_VALUE", {kCommon7, 335, 78}),
});
// kInMultidropMode appears only here.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kValueTooHigh, kValueTooLow, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kInMultidropMode, kAccessRestricted};
}  // namespace enter_exit_fixed_pv_current_mode

namespace perform_master_reset {
// Like command 38, command 42 carries no data fields.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kAccessRestricted};
}  // namespace perform_master_reset

namespace write_pv_units {
inline constexpr auto kRequest = std::to_array<Field>({
    Dynamic(1, "DIGITAL_UNITS", {kCommon7, 440, 48}),
});
// The reply echoes element 1's DIGITAL_UNITS.
inline constexpr auto kReply = std::to_array<Field>({
    Dynamic(1, "DIGITAL_UNITS", {kCommon7, 445, 78}),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kAccessRestricted};
}  // namespace write_pv_units

namespace read_additional_transmitter_status {
// Four plain variables, read in frame order.
inline constexpr auto kReply = std::to_array<Field>({
    Var("xmtr_specific_status_0"),
    Var("xmtr_specific_status_1"),
    Var("xmtr_specific_status_2"),
    Var("xmtr_specific_status_3"),
});
// kUpdateInProgress appears only here.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kDeviceSpecificError, kUpdateInProgress,
    kAccessRestricted};
}  // namespace read_additional_transmitter_status

namespace write_number_of_response_preambles {
inline constexpr auto kRequest = std::to_array<Field>({
    Var("response_preambles"),
});
inline constexpr auto kReply = std::to_array<Field>({
    Var("response_preambles"),
});
// The same codes as command 34 except kSetToNearestValue.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kValueTooHigh, kValueTooLow, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kAccessRestricted};
}  // namespace write_number_of_response_preambles

namespace write_burst_command_number {
inline constexpr auto kRequest = std::to_array<Field>({
    Var("burst_command_number"),
});
inline constexpr auto kReply = std::to_array<Field>({
    Var("burst_command_number"),
});
// Same code set as commands 6, 44 and 109.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kAccessRestricted};
}  // namespace write_burst_command_number

namespace burst_mode_control {
inline constexpr auto kRequest = std::to_array<Field>({
    Var("burst_mode_select"),
});
inline constexpr auto kReply = std::to_array<Field>({
    Var("burst_mode_select"),
});
inline constexpr std::array kResponseCodes = {kNoSpecificError, kInvalidSelection, kTooFewDataBytes,
    kDeviceSpecificError, kWriteProtected, kAccessRestricted};
}  // namespace burst_mode_control

namespace read_member_of_variable_array {
// The only list with kOptionNotAvailable and kWriteProtectedReadable. It keeps kTooFewDataBytes
// even though the row's own request span is empty.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kOptionNotAvailable, kTooFewDataBytes,
    kWriteProtectedReadable};
}  // namespace read_member_of_variable_array

namespace write_member_of_variable_array {
// The only list with kInvalidValueSelection. It also lists kSetToNearestValue and the value-range
// codes, because command 145 writes elements of any of the thirteen arrays through its
// transactions.
inline constexpr std::array kResponseCodes = {kNoSpecificError, kInvalidSelection, kValueTooHigh, kValueTooLow,
    kTooFewDataBytes, kInvalidValueSelection, kWriteProtected, kSetToNearestValue, kAccessRestricted};
}  // namespace write_member_of_variable_array

}  // namespace command

// In registration order.
inline constexpr auto kCommands = std::to_array<Command>({
    {"read_unique_identifier", 0, CommandOperation::Read,
     {}, command::read_unique_identifier::kReply,
     command::read_unique_identifier::kResponseCodes},
    {"read_pv", 1, CommandOperation::Read,
     {}, command::read_pv::kReply,
     command::read_pv::kResponseCodes},
    {"read_pv_current_and_percent_range", 2, CommandOperation::Read,
     {}, command::read_pv_current_and_percent_range::kReply,
     command::read_pv_current_and_percent_range::kResponseCodes},
    {"read_dynamic_variables_and_pv_current", 3, CommandOperation::Read,
     {}, command::read_dynamic_variables_and_pv_current::kReply,
     command::read_dynamic_variables_and_pv_current::kResponseCodes},
    {"write_polling_address", 6, CommandOperation::Write,
     command::write_polling_address::kRequest, command::write_polling_address::kReply,
     command::write_polling_address::kResponseCodes},
    {"read_unique_identifier_with_tag", 11, CommandOperation::Command,
     command::read_unique_identifier_with_tag::kRequest, command::read_unique_identifier_with_tag::kReply,
     command::read_unique_identifier_with_tag::kResponseCodes},
    {"read_message", 12, CommandOperation::Read,
     {}, command::read_message::kReply,
     command::read_message::kResponseCodes},
    {"read_tag_descriptor_date", 13, CommandOperation::Read,
     {}, command::read_tag_descriptor_date::kReply,
     command::read_tag_descriptor_date::kResponseCodes},
    {"read_pv_sensor_info", 14, CommandOperation::Read,
     {}, command::read_pv_sensor_info::kReply,
     command::read_pv_sensor_info::kResponseCodes},
    {"read_pv_output_info", 15, CommandOperation::Read,
     {}, command::read_pv_output_info::kReply,
     command::read_pv_output_info::kResponseCodes},
    {"read_final_assembly_number", 16, CommandOperation::Read,
     {}, command::read_final_assembly_number::kReply,
     command::read_final_assembly_number::kResponseCodes},
    {"write_message", 17, CommandOperation::Write,
     command::write_message::kRequest, command::write_message::kReply,
     command::write_message::kResponseCodes},
    {"write_tag_descriptor_date", 18, CommandOperation::Write,
     command::write_tag_descriptor_date::kRequest, command::write_tag_descriptor_date::kReply,
     command::write_tag_descriptor_date::kResponseCodes},
    {"write_final_assembly_number", 19, CommandOperation::Write,
     command::write_final_assembly_number::kRequest, command::write_final_assembly_number::kReply,
     command::write_final_assembly_number::kResponseCodes},
    {"write_pv_damping_value", 34, CommandOperation::Write,
     command::write_pv_damping_value::kRequest, command::write_pv_damping_value::kReply,
     command::write_pv_damping_value::kResponseCodes},
    {"write_pv_range_values", 35, CommandOperation::Write,
     command::write_pv_range_values::kRequest, command::write_pv_range_values::kReply,
     command::write_pv_range_values::kResponseCodes},
    {"reset_configuration_change_flag", 38, CommandOperation::Command,
     {}, {},
     command::reset_configuration_change_flag::kResponseCodes},
    {"enter_exit_fixed_pv_current_mode", 40, CommandOperation::Command,
     command::enter_exit_fixed_pv_current_mode::kRequest, command::enter_exit_fixed_pv_current_mode::kReply,
     command::enter_exit_fixed_pv_current_mode::kResponseCodes},
    {"perform_master_reset", 42, CommandOperation::Command,
     {}, {},
     command::perform_master_reset::kResponseCodes},
    {"write_pv_units", 44, CommandOperation::Write,
     command::write_pv_units::kRequest, command::write_pv_units::kReply,
     command::write_pv_units::kResponseCodes},
    {"read_additional_transmitter_status", 48, CommandOperation::Read,
     {}, command::read_additional_transmitter_status::kReply,
     command::read_additional_transmitter_status::kResponseCodes},
    {"write_number_of_response_preambles", 59, CommandOperation::Write,
     command::write_number_of_response_preambles::kRequest, command::write_number_of_response_preambles::kReply,
     command::write_number_of_response_preambles::kResponseCodes},
    {"write_burst_command_number", 108, CommandOperation::Write,
     command::write_burst_command_number::kRequest, command::write_burst_command_number::kReply,
     command::write_burst_command_number::kResponseCodes},
    {"burst_mode_control", 109, CommandOperation::Write,
     command::burst_mode_control::kRequest, command::burst_mode_control::kReply,
     command::burst_mode_control::kResponseCodes},
    {"read_member_of_variable_array", 144, CommandOperation::Read,
     {}, {},
     command::read_member_of_variable_array::kResponseCodes, Transactions::ReadArrayMember},
    {"write_member_of_variable_array", 145, CommandOperation::Write,
     {}, {},
     command::write_member_of_variable_array::kResponseCodes, Transactions::WriteArrayMember},
});
// clang-format on

}  // namespace dd::catalog::commands
