// Writing a value as a host does: the value goes into the store, then each of
// the variable's post-edit methods carries it to the device; the device's last
// reply says whether it took it.
#pragma once

#include <string>
#include <string_view>

#include "host/variant.hpp"

namespace dd {
class DDDataModel;
}

namespace refhost {

class RefHost;

// Runs one post-edit method; "" when the device took the value, otherwise why
// not, as a user reads it. `caller` names the program in messages.
std::string RunWriteMethod(RefHost& host, dd::DDDataModel& model, const std::string& method,
                           const std::string& language, std::string_view caller);
// "" when the store holds `value` as the variable's type shows it; otherwise the
// value it holds (the device answered with another one).
std::string HeldInstead(RefHost& host, const std::string& name, const dd::Variant& value, const std::string& language);

}  // namespace refhost
