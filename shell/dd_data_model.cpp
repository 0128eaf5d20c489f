/*
 * Implements the DDDataModel members by expanding each row of shell/facade_operations.def through
 * the DD_FACADE_* macros below. The row's Body column picks the body. Dispatch looks the name up
 * in a catalog index and runs the catalog procedure on the handed-in object, and Named calls a
 * catalog procedure with the name and inAbort. Same calls Procedure unqualified, and Nothing only
 * discards its arguments. Compute operations return the object they filled, and validity
 * operations read its Valid flag afterwards.
 */
#include "shell/dd_data_model.hpp"

#include <string_view>

#include "catalog/arrays/procedures.hpp"
#include "catalog/commands/procedures.hpp"
#include "catalog/menus/procedures.hpp"
#include "catalog/methods/procedures.hpp"
#include "catalog/registration/name_index.hpp"
#include "catalog/registration/registration.hpp"
#include "catalog/relations/procedures.hpp"
#include "catalog/variables/procedures.hpp"

namespace dd {
namespace {

// Finds the item in its kind's table and runs its procedure on the object; a
// name that is no item of the kind leaves the object untouched.
template <class Index, class Object, class Procedure>
void Dispatch(const Index& index, const catalog::Request& request, std::string_view operation, const std::string& name,
              const Ptr<Object>& obj, Procedure procedure) {
  const auto item = index.Find(name);
  if (!item) return;
  procedure(*item, request, Need(obj, operation, [&] { return "the object handed in for '" + name + "'"; }));
}

template <class Object>
bool ValidOf(const Ptr<Object>& obj, std::string_view operation) {
  return Need(obj, operation, "the object handed in").get_Valid();
}

}  // namespace

// Each call builds a fresh Request from the caller's kernel and model plus the facade's object
// service and settings.
catalog::Request DDDataModel::RequestOf(const Kernel& kernel, const Model& componentModel) const {
  return {kernel, componentModel, objects_, settings_};
}

// One body per column Body; the operation's own name is the source of its failures.
#define DD_BODY_Dispatch(Name, Index, Procedure) \
  Dispatch(catalog::Index, RequestOf(kernel, componentModel), "IDDDataModel." #Name, name, obj, catalog::Procedure)
// Procedure has no catalog:: prefix here, so it resolves where the macro expands and gets the
// facade's own four arguments.
#define DD_BODY_Same(Name, Index, Procedure) Procedure(kernel, componentModel, name, obj)
// Only EXECUTE rows can use this body, since only they have inAbort in scope; the name goes to the
// procedure without an index lookup.
#define DD_BODY_Named(Name, Index, Procedure) catalog::Procedure(RequestOf(kernel, componentModel), name, obj, inAbort)
#define DD_BODY_Nothing(Name, Index, Procedure) (void)kernel, (void)componentModel, (void)name

#define DD_FACADE_INIT(Name)                                                                                     \
  void DDDataModel::Name(const Model& componentModel, const RefList& commandList, const RefList& relationList) { \
    catalog::Name(objects_, catalog::Lists{componentModel, commandList, relationList});                          \
  }
// The body fills obj in place through its reference, and the same pointer is returned.
#define DD_FACADE_COMPUTE(Name, Kind, Object, Body, Index, Procedure)                                       \
  Ptr<Object> DDDataModel::Name(const Kernel& kernel, const Model& componentModel, const std::string& name, \
                                Ptr<Object>& obj) {                                                         \
    DD_BODY_##Body(Name, Index, Procedure);                                                                 \
    return obj;                                                                                             \
  }
// Validity is read from the object after the body ran, so a Nothing row reports whatever the
// object held when it was handed in.
#define DD_FACADE_VALIDITY(Name, Kind, Object, Body, Index, Procedure)                               \
  bool DDDataModel::Name(const Kernel& kernel, const Model& componentModel, const std::string& name, \
                         Ptr<Object>& obj) {                                                         \
    DD_BODY_##Body(Name, Index, Procedure);                                                          \
    return ValidOf(obj, "IDDDataModel." #Name);                                                      \
  }
// Returns nothing; the outcome is in obj and in inAbort.
#define DD_FACADE_EXECUTE(Name, Kind, Object, Body, Index, Procedure)                                                  \
  void DDDataModel::Name(const Kernel& kernel, const Model& componentModel, const std::string& name, Ptr<Object>& obj, \
                         bool& inAbort) {                                                                              \
    DD_BODY_##Body(Name, Index, Procedure);                                                                            \
  }
// Takes no kernel or model; a fresh object is made through the object service alone.
#define DD_FACADE_COMPILER(Name, Object) \
  Ptr<Object> DDDataModel::Name() { return New<Object>(objects_); }
#include "shell/facade_operations.def"
#undef DD_BODY_Dispatch
#undef DD_BODY_Same
#undef DD_BODY_Named
#undef DD_BODY_Nothing

}  // namespace dd
