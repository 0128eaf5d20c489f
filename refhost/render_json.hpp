// The JSON rendition of what the component wrote into a host object: properties
// under their host member names in the order first written, indexed members as
// objects keyed by index, lists as arrays, references as {"Name", "Kind"},
// Variants as {"type", "value"}; properties never written are absent.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/variant.hpp"
#include "refhost/node.hpp"

namespace refhost {

using Json = nlohmann::ordered_json;

Json RenderObject(const Node& node);
Json RenderVariant(const dd::Variant& value);
// The names in a rendered list of references (`[{"Name": ...}, ...]`), in order;
// entries without a name are left out.
std::vector<std::string> RefNames(const Json& list);

class ItemNode;

// What `ddhost describe NAME --json` prints after the item's computing operation:
// the item as the component filled it, the validity (variables and methods only),
// the diagnostics from firstMessage on, and the error (null when none).
Json RenderDescription(const std::string& name, const ItemNode& item, std::optional<bool> valid,
                       const std::vector<std::string>& diagnostics, std::size_t firstMessage, Json error);
Json RenderError(std::int32_t code, const std::string& source, const std::string& message);

}  // namespace refhost
