// Builds the data items of a request or reply from its fields.
#pragma once

#include <span>
#include <string_view>

#include "catalog/commands/fields.hpp"

namespace dd::catalog::commands {

// The source of the errors a command's procedure raises.
inline constexpr std::string_view kSource = "IDDHartCommand";

// Adds the fields from the last to the first, each in front of the list as the
// transaction holds it at that moment, so that the list ends in frame order and
// resolution messages come from the last field to the first.
void AddFields(const Request& request, IDDTransaction& transaction, Ptr<IDDDataItemList> (IDDTransaction::*list)(),
               std::span<const Field> fields);

}  // namespace dd::catalog::commands
