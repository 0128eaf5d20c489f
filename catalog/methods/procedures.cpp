#include "catalog/methods/procedures.hpp"

#include "catalog/registration/name_index.hpp"

namespace dd::catalog::methods {
namespace {

// The method bodies are not written yet.
void ExecuteBody(std::size_t, const Request&, const std::string&, Ptr<HostObject>&, bool&) {}

}  // namespace

void Execute(const Request& request, const std::string& name, Ptr<HostObject>& obj, bool& inAbort) {
  if (const auto item = kMethodIndex.Find(name)) ExecuteBody(*item, request, name, obj, inAbort);
}

}  // namespace dd::catalog::methods
