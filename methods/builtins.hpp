// The builtins of one method execution: what the host lends a method body
// while it runs (dialogues, exchanges with the device, abort handling).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/methods.hpp"
#include "methods/state.hpp"
#include "refhost/method_objects.hpp"

namespace refhost {

// The builtins of one execution: abort list, status handling, abort request and
// last command result live here. Dialogues take their answers, in order, from
// the host state's answer queue (then from its ask hook, if any) and are written
// to its transcript. Exchanges reach the host's simulated device through the
// component's own command descriptions.
//
// Handling code 1 (the host handles the condition itself): with no device
// answering, the host tries the exchange kNoDeviceRetries more times and then
// ends the method (Aborted reads True); a non-zero response code is shown with
// its text and, when the command lists it as an error (or not at all), ends the
// method; device-status bits under the mask are shown. Code 0 returns every
// condition to the body. The transmitter-specific handling is kept but changes
// nothing: the simulated device reports no transmitter-specific status.
class BuiltinsNode : public Node, public dd::IDDBuiltins, public dd::IDDBuiltinsExtension {
 public:
  static constexpr std::int32_t kNoDeviceRetries = 2;
  static constexpr std::int32_t kNoDevice = -3;

  BuiltinsNode(std::shared_ptr<State> s, std::string methodName);
  ~BuiltinsNode() override;
  BuiltinsNode(const BuiltinsNode&) = delete;
  BuiltinsNode& operator=(const BuiltinsNode&) = delete;
  std::int32_t get_LastCommResult() override;
  bool get_Aborted() override;
  std::vector<Ptr<dd::IDDItemRef>> get_AbortMethods() override;
#define DD_MASKED(M) void M(std::int32_t mask, std::int32_t handling) override;
#define DD_PLAIN(M) void M(std::int32_t handling) override;
  DD_HANDLING_BUILTINS(DD_MASKED, DD_PLAIN)
#undef DD_MASKED
#undef DD_PLAIN
  std::int32_t Acknowledge(std::string_view prompt, dd::VariableIds ids) override;
  bool AddAbortMethod(std::string_view methodName) override;
  bool AssignFloat(std::string_view variableName, float value) override;
  bool AssignInt(std::string_view variableName, std::int32_t value) override;
  void Delay(std::int32_t seconds, std::string_view prompt, dd::VariableIds ids) override;
  void DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) override;
  std::int32_t GetDevVarValue(std::string_view prompt, dd::VariableIds ids, std::string_view variableName) override;
  std::int32_t GetLocalVarValue(std::string_view prompt, dd::VariableIds ids, std::int32_t& local) override;
  bool AssignLong(std::string_view variableName, std::int32_t value) override;
  void ProcessAbort() override;
  bool RemoveAbortMethod(std::string_view methodName) override;
  std::int32_t SelectFromList(std::string_view prompt, dd::VariableIds ids, std::string_view options) override;
  std::int32_t Send(std::int32_t command, const Ptr<dd::IDDLocalCharArray>& status) override;
  std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) override;
  std::int32_t SendTrans(std::int32_t command, std::int32_t transaction,
                         const Ptr<dd::IDDLocalCharArray>& status) override;
  std::int16_t GetVarId(std::string_view variableName) override;
  std::string GetDictionaryString(std::string_view text) override;
  void putref_Locals(const Ptr<dd::IKeyedCollection>& locals) override;

 private:
  std::string Shown(const std::string& prompt, dd::VariableIds ids) const;
  // The next answer, or nothing when the user aborted ("abort", end of input).
  std::optional<std::string> NextAnswer(const std::string& prompt, bool secret);
  // What an entry accepts. A value entry may be cancelled: the builtin then
  // fails without an abort. A list takes the 0-based position of an option.
  struct Entry {
    bool secret = false;
    bool integer = false;
    bool cancellable = true;
    std::int32_t options = 0;  // 0: not a list
    std::vector<std::string> choices = {};
    std::string variable = {};
  };
  void StoreHandling(std::string_view member, std::optional<std::int32_t> mask, std::int32_t handling);
  std::optional<dd::Variant> NumberAnswer(const std::string& prompt, const Entry& entry, std::string_view caller);
  // The value, or why the answer does not fit the entry.
  static std::pair<std::optional<dd::Variant>, std::string> Parse(const std::string& answer, const Entry& entry);
  static constexpr std::string_view kCancel = "cancel";
  static constexpr std::string_view kAbort = "abort";
  static constexpr std::size_t kStatusBytes = 3;
  static LocalCharArrayNode& StatusArray(const Ptr<dd::IDDLocalCharArray>& status, std::string_view caller);
  std::int32_t Exchange(std::int32_t command, std::optional<std::int32_t> transaction, LocalCharArrayNode* statusArray,
                        std::string_view caller);
  // Before an exchange: nothing when it goes ahead; otherwise it was not sent
  // (an interrupt or the exchange limit) and this is LastCommResult.
  std::optional<std::int32_t> RefusedExchange(std::int32_t command);
  // The user's interrupt, not yet taken; taking it aborts like the answer "abort".
  bool InterruptPending() const;
  bool TakeInterrupt();
  // Aborts in the user's place; the run keeps the first reason.
  void HostAborts(State::HostAbort why);
  // Sleeps that long unless the user interrupts.
  void Sleep(std::int32_t seconds) const;
  std::int32_t Handling(std::string_view property) const;
  bool Assign(const char* member, const std::string& variableName, Variant value);
  bool IsVariable(std::string_view name) const;
  void Say(std::string line);

  // The host's whole state: a run's dialogue and hooks, the link.
  State& Run() const { return *run_; }

  std::shared_ptr<State> run_;
  std::string method_;
  std::vector<std::string> abortMethods_;
  std::vector<std::string> variableIds_;
  std::int32_t lastCommResult_ = 0;
  bool aborted_ = false;
};

}  // namespace refhost
