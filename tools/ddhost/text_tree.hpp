// A readable, indented rendition of the JSON that describe produces.
#pragma once

#include <ostream>

#include "refhost/render_json.hpp"

namespace ddhost {

void PrintTree(std::ostream& out, const refhost::Json& value, int indent = 0);

}  // namespace ddhost
