// The methods' attribute and validity procedures.
#include "catalog/methods/attribute_table.hpp"
#include "catalog/methods/procedures.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/row_order.hpp"

namespace dd::catalog::methods {
namespace {

constexpr std::string_view kSource = "IDDMethod";
constexpr std::int32_t kLastClassFlag = 10;

static_assert(InRegistrationOrder(kMethodAttrs, kMethodNames));
static_assert([] {
  for (const auto& row : kMethodAttrs) {
    if (row.classFlag && (*row.classFlag < 0 || *row.classFlag > kLastClassFlag)) return false;
  }
  return true;
}());

// Every class flag False, in ascending order.
void ResetMethodClassFlags(IDDMethodClassFlags& flags) {
  for (std::int32_t index = 0; index <= kLastClassFlag; ++index) flags.put_Flag(index, false);
}

}  // namespace

void ComputeAttrs(std::size_t item, const Request&, IDDMethod& method) {
  const auto& row = kMethodAttrs[item];
  if (row.label) method.put_Label(*row.label);
  if (row.help) method.put_Help(*row.help);
  if (row.classFlag) {
    ResetMethodClassFlags(*Needed(method.get_ClassFlags(), kSource, "ClassFlags"));
    Needed(method.get_ClassFlags(), kSource, "ClassFlags")->put_Flag(*row.classFlag, true);
  }
}

// No method has a validity condition: the host's Valid stands.
void ComputeValidity(std::size_t, const Request&, IDDMethod&) {}

}  // namespace dd::catalog::methods
