// The JSON rendition of what the component wrote into a host object: properties
// under their host member names in the order first written, indexed members as
// objects keyed by index, lists as arrays, references as {"Name", "Kind"},
// Variants as {"type", "value"}; properties never written are absent.
#pragma once

#include <nlohmann/json.hpp>

#include "host/variant.hpp"
#include "refhost/node.hpp"

namespace refhost {

using Json = nlohmann::ordered_json;

Json RenderObject(const Node& node);
Json RenderVariant(const dd::Variant& value);

}  // namespace refhost
