#include "catalog/commands/procedures.hpp"

namespace dd::catalog::commands {

// The command catalog is not filled yet.
void ComputeAttrs(std::size_t, const Request&, IDDHartCommand&) {}

}  // namespace dd::catalog::commands
