// How a method has the host treat the status of its command exchanges: fixed
// lists of calls on the status-handling builtins, each written once.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/methods.hpp"

namespace dd::catalog::methods {

struct HandlingCall {
  enum class Setter : std::uint8_t {
    CommStatus,
    DeviceStatus,
    ResponseCode,
    NoDevice,
    XmtrCommStatus,
    XmtrDeviceStatus,
    XmtrResponseCode,
    XmtrNoDevice,
  };
  Setter setter;
  std::int32_t mask;  // for the setters without a mask: unused
  StatusHandling handling;
};

using HandlingBlock = std::span<const HandlingCall>;

namespace handling {

using S = HandlingCall::Setter;
inline constexpr auto kIgnore = StatusHandling::Ignore;
inline constexpr auto kHost = StatusHandling::HostHandles;

// Default: every condition goes back to the body.
inline constexpr auto kDefault = std::to_array<HandlingCall>({
    {S::ResponseCode, 0, kIgnore},
    {S::DeviceStatus, 255, kIgnore},
    {S::XmtrDeviceStatus, 255, kIgnore},
    {S::XmtrResponseCode, 0, kIgnore},
});

// The same four, response codes first.
inline constexpr auto kResponseCodesFirst = std::to_array<HandlingCall>({
    {S::ResponseCode, 0, kIgnore},
    {S::XmtrResponseCode, 0, kIgnore},
    {S::DeviceStatus, 255, kIgnore},
    {S::XmtrDeviceStatus, 255, kIgnore},
});

// Communication tolerant: communication errors go back to the body too.
inline constexpr auto kCommTolerant = std::to_array<HandlingCall>({
    {S::ResponseCode, 0, kIgnore},
    {S::DeviceStatus, 255, kIgnore},
    {S::CommStatus, 127, kIgnore},
    {S::XmtrCommStatus, 127, kIgnore},
    {S::XmtrDeviceStatus, 255, kIgnore},
    {S::XmtrResponseCode, 0, kIgnore},
});

// Master reset: the host deals with communication errors and a silent device.
inline constexpr auto kMasterReset = std::to_array<HandlingCall>({
    {S::CommStatus, 127, kHost},
    {S::ResponseCode, 0, kIgnore},
    {S::DeviceStatus, 255, kIgnore},
    {S::CommStatus, 255, kHost},
    {S::NoDevice, 0, kHost},
    {S::XmtrCommStatus, 127, kHost},
    {S::XmtrDeviceStatus, 255, kIgnore},
    {S::XmtrResponseCode, 0, kIgnore},
    {S::XmtrCommStatus, 255, kHost},
    {S::XmtrNoDevice, 0, kHost},
});

}  // namespace handling

// Makes the calls in list order.
void Apply(IDDBuiltins& builtins, HandlingBlock block);

}  // namespace dd::catalog::methods
