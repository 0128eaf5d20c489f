// The host as HART master: one transaction of a described command turned into
// a frame, sent through the host's link, and the reply frame read back through
// the same description.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/command_exchange.hpp"
#include "hart/frame.hpp"

namespace refhost {

struct WireLayout;

struct MasterReply {
  bool answered = false;  // false: no reply came, or none that could be read
  std::string problem;    // why a reply could not be read ("bad checksum")
  DeviceAnswer answer;
};

// Whether a reply with that response code carries data: success and warning
// codes of the command's own list (and 0) do; error codes and codes the command
// does not list do not.
bool CarriesData(const CommandDescription& command, std::uint8_t responseCode);

// Sends the frame's request fields as the transaction's description lays them
// out and decodes the reply the same way. A value that does not fit its field
// is an error naming the field, and nothing is sent; a reply shorter than its
// description is an error naming the command. A successful reply of the
// identity command gives the device's long address for the frames that follow.
MasterReply Transact(const std::shared_ptr<ExchangeState>& state, const CommandDescription& command,
                     const CommandDescription::Transaction& transaction, const DeviceFrame& frame,
                     std::string_view caller);

// Bytes of a frame that carry the access code, which nothing may show or keep.
struct SecretBytes {
  std::size_t offset = 0;  // from the delimiter
  std::size_t size = 0;
};
// Where the access code stands in a frame (delimiter to checksum) laid out so.
std::vector<SecretBytes> SecretsOf(const WireLayout& layout, std::span<const std::uint8_t> frame);
// Overwrites those bytes with '*'.
void MaskSecrets(std::span<std::uint8_t> frame, std::span<const SecretBytes> secrets);

// "02 80 00 00 82" and the decoded fields, as --trace shows a frame; secret
// bytes show as "**".
std::string TraceLine(std::string_view direction, std::span<const std::uint8_t> bytes,
                      std::span<const SecretBytes> secrets = {});

}  // namespace refhost
