/*
 * Runs one post-edit method and judges the device's last reply to it. It also compares the value
 * the store holds afterwards with the one written, by how each is shown.
 */
#include "services/write_value.hpp"

#include "exchange/command_exchange.hpp"
#include "host/item_kind.hpp"
#include "methods/host.hpp"
#include "refhost/render_json.hpp"
#include "services/presentation.hpp"
#include "shell/dd_data_model.hpp"

namespace refhost {

std::string RunWriteMethod(RefHost& host, dd::DDDataModel& model, const std::string& method,
                           const std::string& language, std::string_view caller) {
  auto& state = host.HostState();
  dd::Ptr<dd::HostObject> obj = host.Items().Find(method, dd::Code(dd::ItemKind::Method));
  bool inAbort = false;
  // Cleared first so only this method's replies count. Only the last one decides; an earlier
  // failed exchange inside the method does not.
  state.lastReply = {};
  model.ExecuteMethodBody(host.Kernel(), host.Model(), method, obj, inAbort);
  const auto& last = state.lastReply;
  if (last.command < 0) return "the method sent nothing";
  if (!last.answered) return "no device answered command " + std::to_string(last.command);
  // A reply without data is a refusal, told through the command's response-code text in the given
  // language.
  if (!last.carriedData) {
    return DescribeCommand(host.SharedState(), last.command, caller).ResponseText(last.responseCode, language);
  }
  return {};
}

std::string HeldInstead(RefHost& host, const std::string& name, const dd::Variant& value, const std::string& language) {
  // The device's answer comes back in the wire's type (a float as single).
  const auto held = host.Value(name);
  const auto object = RenderObject(*host.Items().Find(name, dd::Code(dd::ItemKind::Variable)));
  // The shown texts are compared, not the values, so an answer of another precision matches the
  // written value when both display alike.
  if (ShowValue(name, object, held, language) == ShowValue(name, object, value, language)) return {};
  return ShownValue(name, held);
}

}  // namespace refhost
