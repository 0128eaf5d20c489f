/*
 * Implements the builtins a method body calls while it runs, over one shared host State. Dialogues
 * go through NumberAnswer and NextAnswer, which take answers from the state's queue and then from
 * its ask hook, and give up as an abort when neither is left or an interrupt is pending. Sends go
 * through Exchange: RefusedExchange first counts or refuses the exchange, then the request is
 * framed and transacted, the reply stored, and the handling codes the body stored with the
 * Set...Handling builtins applied. Say echoes every step and appends it to the transcript.
 */
#include "methods/builtins.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

#include "exchange/command_exchange.hpp"
#include "exchange/master.hpp"
#include "host/item_kind.hpp"
#include "refhost/multilingual.hpp"
#include "refhost/variable_objects.hpp"

namespace refhost {

// ---- IDDBuiltins

BuiltinsNode::BuiltinsNode(std::shared_ptr<State> s, std::string methodName)
    : Node(s, "IDDBuiltins"), run_(std::move(s)), method_(std::move(methodName)) {
  Say("-- method " + method_);
  // executions counts the BuiltinsNode objects alive on this State; the post-increment reads 0
  // only when none is, so a node created while another is alive keeps the exchange count and abort
  // state of the run.
  auto& state = Run();
  // A new run: the exchange allowance and the abort state of the last one are gone.
  if (state.executions++ == 0) {
    state.exchanges = 0;
    state.abortMethodsRunning = false;
    state.hostAbort = State::HostAbort::None;
  }
}

// This decrement pairs with the constructor's increment, so the first node created after all
// others are gone starts a fresh run.
BuiltinsNode::~BuiltinsNode() { --Run().executions; }

// The echo hook sees each line first; the transcript keeps every line in order, secret answers in
// their masked form.
void BuiltinsNode::Say(std::string line) {
  auto& state = Run();
  if (state.echo) state.echo(line);
  state.transcript.push_back(std::move(line));
}

bool BuiltinsNode::IsVariable(std::string_view name) const {
  // The item table is held weakly; once it is gone, no name counts as a variable and assignments
  // are refused.
  const auto items = Run().items.lock();
  return items && items->Find(name, dd::Code(dd::ItemKind::Variable));
}

// Only the first %0 is replaced, and only by the variable of ids[0]: an id GetVarId never handed
// out shows as ?, and a known variable with no current value shows as empty text.
std::string BuiltinsNode::Shown(const std::string& prompt, dd::VariableIds ids) const {
  std::string text = PickLanguage(prompt, Run().language);
  const auto at = text.find("%0");
  if (at == std::string::npos || ids.empty()) return text;
  const auto id = ids[0];
  std::string value = "?";
  if (id >= 0 && static_cast<std::size_t>(id) < variableIds_.size()) {
    const auto& name = variableIds_[static_cast<std::size_t>(id)];
    const auto& values = Run().values;
    const auto it = values.find(name);
    value = it == values.end() ? std::string() : ShownValue(name, it->second);
  }
  return text.replace(at, 2, value);
}

// Once the interrupt has been taken, interruptTaken keeps this false, so a single interrupt aborts
// only once.
bool BuiltinsNode::InterruptPending() const {
  const auto& state = Run();
  return state.interrupt && state.interrupt->load() != 0 && !state.interruptTaken;
}

bool BuiltinsNode::TakeInterrupt() {
  if (!InterruptPending()) return false;
  Run().interruptTaken = true;
  HostAborts(State::HostAbort::Interrupted);
  return true;
}

// aborted_ belongs to this node while the reason belongs to the State: a later HostAborts marks
// this node aborted but leaves the first reason in place.
void BuiltinsNode::HostAborts(State::HostAbort why) {
  auto& state = Run();
  if (state.hostAbort == State::HostAbort::None) state.hostAbort = why;
  aborted_ = true;
}

// With no answer left and nobody to ask, the host gives up as the user would:
// the method is aborted, and a question inside an abort method gives up.
std::optional<std::string> BuiltinsNode::NextAnswer(const std::string& prompt, bool secret) {
  auto& state = Run();
  // Checking the interrupt before the queue keeps a scripted answer from being used up by an
  // interrupted prompt.
  if (TakeInterrupt()) {
    Say("> (interrupted: abort)");
    return std::nullopt;
  }
  std::optional<std::string> answer;
  if (!state.answers.empty()) {
    answer = state.answers.front();
    state.answers.pop_front();
  } else if (state.ask) {
    answer = state.ask(prompt, secret);
    // The ask hook may block while the user interrupts, so the interrupt is checked again after it
    // returns and wins over whatever it answered.
    if (TakeInterrupt()) {
      Say("> (interrupted: abort)");
      return std::nullopt;
    }
  } else {
    Say("> (no answer left: abort)");
    HostAborts(State::HostAbort::AnswersRanOut);
    return std::nullopt;
  }
  // A null answer from the ask hook is end of input; it and "abort" mark this node aborted without
  // a host-abort reason, since the user chose it.
  if (!answer || *answer == kAbort) {
    Say(answer ? "> abort" : "> (end of input: abort)");
    aborted_ = true;
    return std::nullopt;
  }
  // A secret answer is logged masked, except "cancel", which is shown as typed so the transcript
  // tells a cancel from a value.
  Say("> " + (secret && *answer != kCancel ? std::string(kMasked) : *answer));
  return answer;
}

// A number typed by the user, or nothing when the user aborted or cancelled the
// entry. An answer that does not fit is an error in a script; at the terminal
// the user is told and asked again, so that a typo does not end the method
// before its abort methods have run.
std::optional<Variant> BuiltinsNode::NumberAnswer(const std::string& prompt, const Entry& entry,
                                                  std::string_view caller) {
  using Kind = State::Question::Kind;
  // Publishes in the state the kind of entry being asked for: a list with options is a Choice,
  // otherwise an integer entry is a WholeNumber and any other a Number.
  Run().question = {entry.options > 0 ? Kind::Choice
                    : entry.integer   ? Kind::WholeNumber
                                      : Kind::Number,
                    entry.choices, entry.variable, entry.secret, entry.cancellable};
  for (;;) {
    // typed is decided before NextAnswer pops the queue: a refused answer that came from the
    // script is an error, while one from the ask hook is refused and asked again.
    const bool typed = Run().answers.empty();
    const auto answer = NextAnswer(prompt, entry.secret);
    // "cancel" is recognised only where the entry allows it; for a list it goes on to Parse and is
    // refused as not a number.
    if (!answer || (entry.cancellable && *answer == kCancel)) return std::nullopt;
    const auto [value, refusal] = Parse(*answer, entry);
    if (value) return value;
    if (!typed) throw dd::Error(dd::hresult::kInvalidArg, std::string(caller), refusal);
    Say(refusal + "; try again");
  }
}

// The typed text stays out of the refusal where it is a secret.
std::pair<std::optional<Variant>, std::string> BuiltinsNode::Parse(const std::string& answer, const Entry& entry) {
  // An integer reading is tried first, so "3" is a Long even for a real entry; for a list only 0
  // to options-1 passes, e.g. with 3 options "2" gives Long 2 and "3" is refused.
  const char* first = answer.data();
  const char* last = first + answer.size();
  std::int32_t whole = 0;
  if (const auto [end, error] = std::from_chars(first, last, whole); error == std::errc() && end == last) {
    if (entry.options == 0 || (whole >= 0 && whole < entry.options)) return {Variant::Long(whole), ""};
    return {std::nullopt,
            "choice " + std::to_string(whole) + " is not one of the " + std::to_string(entry.options) + " options"};
  }
  // The real reading serves only a non-integer entry whose whole text is a finite number: "2.5"
  // gives Double 2.5, while "inf", "nan" or "2.5x" are refused.
  double real = 0;
  if (const auto [end, error] = std::from_chars(first, last, real);
      !entry.integer && error == std::errc() && end == last && std::isfinite(real)) {
    return {Variant::Double(real), ""};
  }
  return {std::nullopt, "the answer " + (entry.secret ? std::string(kMasked) : "\"" + answer + "\"") + " is not a " +
                            (entry.integer ? "whole number" : "number")};
}

std::int32_t BuiltinsNode::get_LastCommResult() {
  Enter("get_LastCommResult");
  return lastCommResult_;
}

bool BuiltinsNode::get_Aborted() {
  Enter("get_Aborted");
  return aborted_;
}

std::vector<Ptr<dd::IDDItemRef>> BuiltinsNode::get_AbortMethods() {
  Enter("get_AbortMethods");
  // The abort methods start now, with an exchange allowance of their own.
  Run().abortMethodsRunning = true;
  Run().exchanges = 0;
  // Each name becomes an item reference looked up as a Method, in the order AddAbortMethod added
  // them, less removals.
  std::vector<Ptr<dd::IDDItemRef>> refs;
  std::string names;
  for (const auto& name : abortMethods_) {
    refs.push_back(ItemRefNode::Make(run_, name, dd::Code(dd::ItemKind::Method)));
    names += (names.empty() ? "" : ", ") + name;
  }
  Say("abort methods of " + method_ + ": " + (names.empty() ? "none" : names));
  return refs;
}

// SetCommStatusHandling keeps its code as "CommStatusHandling" and its mask as "CommStatusMask".
void BuiltinsNode::StoreHandling(std::string_view member, std::optional<std::int32_t> mask, std::int32_t handling) {
  // The member name without "Set" is the property, and without "Handling" as well it is the mask's
  // stem; e.g. SetDeviceStatusHandling stores DeviceStatusMask and DeviceStatusHandling, the
  // properties Exchange reads.
  constexpr std::string_view kSet = "Set", kHandling = "Handling";
  const auto property = member.substr(kSet.size());
  if (mask) {
    Store(std::string(property.substr(0, property.size() - kHandling.size())) + "Mask", Variant::Long(*mask));
  }
  Store(property, Variant::Long(handling));
}

// #M is both the traced name and the member name StoreHandling cuts apart, so every builtin listed
// in DD_HANDLING_BUILTINS has to start with Set and end with Handling.
#define DD_MASKED(M)                                               \
  void BuiltinsNode::M(std::int32_t mask, std::int32_t handling) { \
    Enter(#M, mask, handling);                                     \
    StoreHandling(#M, mask, handling);                             \
  }
#define DD_PLAIN(M)                             \
  void BuiltinsNode::M(std::int32_t handling) { \
    Enter(#M, handling);                        \
    StoreHandling(#M, std::nullopt, handling);  \
  }
DD_HANDLING_BUILTINS(DD_MASKED, DD_PLAIN)
#undef DD_MASKED
#undef DD_PLAIN

// What the body set; a condition it never set a handling for returns to it (0).
std::int32_t BuiltinsNode::Handling(std::string_view property) const {
  // Every stored handling is a Long from StoreHandling, so AsLong finds the kind it asks for.
  const Slot* slot = Find(property);
  return slot ? slot->value.AsLong() : 0;
}

std::int32_t BuiltinsNode::Acknowledge(std::string_view promptView, dd::VariableIds ids) {
  const std::string prompt(promptView);
  Enter("Acknowledge");
  const auto shown = Shown(prompt, ids);
  Say(shown);
  // On a terminal the user acknowledges with a line of their own; a script
  // answers an acknowledgement only to abort there.
  const auto& state = Run();
  // With answers queued, the front one is taken only when it is "abort", so a script's next answer
  // stays for the next real question; with an empty queue only an ask hook waits for the user's
  // line.
  const bool asks = state.answers.empty() ? static_cast<bool>(state.ask) : state.answers.front() == kAbort;
  if (asks || InterruptPending()) {
    // An acknowledgement is no entry, so the published question is cleared.
    Run().question = {};
    NextAnswer(shown + " (Enter to go on)", false);
  }
  // Always 0, even after an abort; the abort shows through Aborted.
  return 0;
}

bool BuiltinsNode::AddAbortMethod(std::string_view methodNameView) {
  const std::string methodName(methodNameView);
  Enter("AddAbortMethod", methodName);
  const auto items = Run().items.lock();
  // Only a name the item table knows as a Method is added; duplicates are kept, so a name added
  // twice appears twice in AbortMethods and needs two removals.
  if (!items || !items->Find(methodName, dd::Code(dd::ItemKind::Method))) {
    Say("AddAbortMethod: no method named \"" + methodName + "\"; nothing added");
    return false;
  }
  abortMethods_.push_back(methodName);
  return true;
}

bool BuiltinsNode::Assign(const char* member, const std::string& variableName, Variant value) {
  if (!IsVariable(variableName)) {
    Say(std::string(member) + ": no variable named \"" + variableName + "\"; nothing assigned");
    return false;
  }
  // Logged before the store, in the variable's shown form; the value replaces any earlier value of
  // that name.
  Say("set " + variableName + " = " + ShownValue(variableName, value));
  Run().values[variableName] = std::move(value);
  return true;
}

bool BuiltinsNode::AssignFloat(std::string_view variableNameView, float value) {
  const std::string variableName(variableNameView);
  Enter("AssignFloat", variableName);
  return Assign("AssignFloat", variableName, Variant::Single(value));
}

bool BuiltinsNode::AssignInt(std::string_view variableNameView, std::int32_t value) {
  const std::string variableName(variableNameView);
  Enter("AssignInt", variableName);
  // AssignInt and AssignLong store the same Long kind.
  return Assign("AssignInt", variableName, Variant::Long(value));
}

bool BuiltinsNode::AssignLong(std::string_view variableNameView, std::int32_t value) {
  const std::string variableName(variableNameView);
  Enter("AssignLong", variableName);
  return Assign("AssignLong", variableName, Variant::Long(value));
}

void BuiltinsNode::Delay(std::int32_t seconds, std::string_view promptView, dd::VariableIds ids) {
  const std::string prompt(promptView);
  Enter("Delay", seconds);
  // Negative seconds are refused before anything is shown, handed to the hook or slept.
  if (seconds < 0) {
    throw dd::Error(dd::hresult::kInvalidArg, "IDDBuiltins.Delay",
                    "a delay of " + std::to_string(seconds) + " s: the seconds must not be negative");
  }
  Say("[" + std::to_string(seconds) + " s] " + Shown(prompt, ids));
  if (Run().delay) Run().delay(seconds, Shown(prompt, ids));
  // Without sleepDelays a scripted run passes delays at once; the delay hook still sees every one.
  if (Run().sleepDelays) Sleep(seconds);
  // The abort methods go on after an interrupt: only their prompts take it.
  if (!Run().abortMethodsRunning && TakeInterrupt()) Say("(interrupted: abort)");
}

void BuiltinsNode::Sleep(std::int32_t seconds) const {
  using Clock = std::chrono::steady_clock;
  constexpr auto kSlice = std::chrono::milliseconds(50);
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  // Waits in slices of at most 50 ms so an interrupt ends the wait within one slice; e.g. 2 s is
  // 40 slices, the last one cut to what remains. The interrupt is left for Delay to take.
  for (auto now = Clock::now(); now < end && !InterruptPending(); now = Clock::now()) {
    std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, end - now));
  }
}

void BuiltinsNode::DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) {
  Enter("DisplayResponseStatus", command, responseCode);
  // A response code fills one status byte, so only 0 to 255 is accepted.
  if (responseCode < 0 || responseCode > 255) {
    throw dd::Error(dd::hresult::kInvalidArg, "IDDBuiltins.DisplayResponseStatus",
                    "response code " + std::to_string(responseCode) + " is outside 0 to 255");
  }
  const auto description = DescribeCommand(run_, command, "IDDBuiltins.DisplayResponseStatus");
  Say(description.ResponseText(responseCode, Run().language));
}

std::int32_t BuiltinsNode::GetDevVarValue(std::string_view promptView, dd::VariableIds ids,
                                          std::string_view variableNameView) {
  const std::string prompt(promptView);
  const std::string variableName(variableNameView);
  Enter("GetDevVarValue", variableName);
  if (!IsVariable(variableName)) {
    Say("GetDevVarValue: no variable named \"" + variableName + "\"; nothing asked");
    // 1 reports that nothing was stored; 0 that the variable now holds the answer.
    return 1;
  }
  const auto shown = Shown(prompt, ids);
  Say(shown + " (" + variableName + ")");
  // Only the access-code parameter is a secret entry, so only its answer is masked in the
  // transcript and in refusals.
  const auto value = NumberAnswer(shown, {.secret = variableName == kAccessCodeParameter, .variable = variableName},
                                  "IDDBuiltins.GetDevVarValue");
  if (!value) return 1;
  // A value entry stores a Long or a Double, depending on what was typed.
  Run().values[variableName] = *value;
  return 0;
}

// The host cannot tell which local holds a secret (the access code is entered
// here), so it never shows what was typed into a local.
std::int32_t BuiltinsNode::GetLocalVarValue(std::string_view promptView, dd::VariableIds ids, std::int32_t& local) {
  const std::string prompt(promptView);
  Enter("GetLocalVarValue");
  const auto shown = Shown(prompt, ids);
  Say(shown);
  // An integer entry only ever parses to a Long, so AsLong cannot mismatch.
  const auto value = NumberAnswer(shown, {.secret = true, .integer = true}, "IDDBuiltins.GetLocalVarValue");
  if (!value) return 1;
  local = value->AsLong();
  return 0;
}

void BuiltinsNode::ProcessAbort() {
  Enter("ProcessAbort");
  // Sets only this node's flag; no host-abort reason is recorded, as with the answer "abort".
  aborted_ = true;
}

bool BuiltinsNode::RemoveAbortMethod(std::string_view methodNameView) {
  const std::string methodName(methodNameView);
  Enter("RemoveAbortMethod", methodName);
  // Removes the first occurrence only.
  const auto it = std::find(abortMethods_.begin(), abortMethods_.end(), methodName);
  if (it == abortMethods_.end()) return false;
  abortMethods_.erase(it);
  return true;
}

std::int32_t BuiltinsNode::SelectFromList(std::string_view promptView, dd::VariableIds ids,
                                          std::string_view optionsView) {
  const std::string prompt(promptView);
  const std::string options(optionsView);
  Enter("SelectFromList");
  const auto shown = Shown(prompt, ids);
  const auto choices = PickLanguage(options, Run().language);
  Say(shown + " [" + choices + "]");
  // Options are split at ';' after the language is picked; count is one more than the separators,
  // so "A;B;C" gives 3 choices and text without ';' counts one.
  const auto count = static_cast<std::int32_t>(std::count(choices.begin(), choices.end(), ';')) + 1;
  std::vector<std::string> each;
  for (std::size_t from = 0;;) {
    const auto semicolon = choices.find(';', from);
    each.push_back(choices.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from));
    if (semicolon == std::string::npos) break;
    from = semicolon + 1;
  }
  // A list cannot be cancelled; an abort returns 0, the same as choosing the first option, so the
  // body tells them apart by Aborted.
  const auto choice =
      NumberAnswer(shown, {.integer = true, .cancellable = false, .options = count, .choices = std::move(each)},
                   "IDDBuiltins.SelectFromList");
  return choice ? choice->AsLong() : 0;
}

// The host fills all three status bytes: anything else it refuses before sending.
LocalCharArrayNode& BuiltinsNode::StatusArray(const Ptr<dd::IDDLocalCharArray>& status, std::string_view caller) {
  if (!status) throw dd::Error(dd::hresult::kPointer, std::string(caller), "no status array given");
  // Only the host's own LocalCharArrayNode can be filled; another implementation of the interface
  // is refused.
  const auto array = std::dynamic_pointer_cast<LocalCharArrayNode>(status);
  if (!array) {
    throw dd::Error(dd::hresult::kInvalidArg, std::string(caller), "the status array does not belong to this host");
  }
  // A longer array is accepted; Exchange writes only its first three bytes.
  if (array->Bytes().size() < kStatusBytes) {
    throw dd::Error(dd::hresult::kInvalidArg, std::string(caller),
                    "the status array holds " + std::to_string(array->Bytes().size()) + " characters, not " +
                        std::to_string(kStatusBytes));
  }
  return *array;
}

// An interrupt outside the abort methods aborts instead of sending. Past the
// limit, the method is aborted; past the abort methods' own allowance, every
// exchange goes unanswered, as with no device, so that every loop ends.
std::optional<std::int32_t> BuiltinsNode::RefusedExchange(std::int32_t command) {
  auto& state = Run();
  const auto what = "command " + std::to_string(command);
  // Inside the abort methods an interrupt is not taken here, so they can still reach the device.
  if (!state.abortMethodsRunning && TakeInterrupt()) {
    Say("-> " + what + ": not sent (interrupted: abort)");
    return lastCommResult_ = kNoDevice;
  }
  // A limit of 0 means no limit. Each exchange let through is counted once, retries included in
  // it; e.g. with limit 5 the sixth send of the body is refused.
  if (state.exchangeLimit == 0 || state.exchanges < state.exchangeLimit) {
    ++state.exchanges;
    return std::nullopt;
  }
  const auto limit = std::to_string(state.exchangeLimit);
  // In the body the limit aborts; in the abort methods, whose count restarted in get_AbortMethods,
  // every further send fails as with no device.
  if (!state.abortMethodsRunning) {
    Say("-> " + what + ": not sent: the method has used its " + limit + " exchanges; the host aborts it");
    HostAborts(State::HostAbort::ExchangeLimit);
    return lastCommResult_ = kNoDevice;
  }
  Say("-> " + what + ": not sent: the abort methods have used their " + limit + " exchanges");
  Say("<- no answer");
  // Past the abort methods' allowance, NoDeviceHandling 1 ends the method as a missing device
  // would.
  if (Handling("NoDeviceHandling") == 1) {
    Say("the host ends the method: no device answered " + what);
    aborted_ = true;
  }
  return lastCommResult_ = kNoDevice;
}

std::int32_t BuiltinsNode::Exchange(std::int32_t command, std::optional<std::int32_t> transaction,
                                    LocalCharArrayNode* statusArray, std::string_view caller) {
  if (const auto refused = RefusedExchange(command)) return *refused;
  auto& state = Run();
  const auto what = "command " + std::to_string(command);
  std::optional<DeviceAnswer> answer;
  // With no link the exchange still counts toward the limit and falls through to the no-answer
  // path.
  if (!state.link) {
    Say("-> " + what + ": no device is connected");
  } else {
    const auto description = DescribeCommand(run_, command, caller);
    const auto& chosen = description.Pick(transaction, caller);
    // The frame is built once and reused by every retry.
    const auto frame = BuildFrame(state, description, chosen, caller);
    Say(RequestLine(description, frame));
    const auto transact = [&] {
      auto reply = Transact(run_, description, chosen, frame, caller);
      if (!reply.problem.empty()) Say("<- unreadable reply (" + reply.problem + ")");
      return reply.answered ? std::optional<DeviceAnswer>(std::move(reply.answer)) : std::nullopt;
    };
    answer = transact();
    // With NoDeviceHandling 1, kNoDeviceRetries retries follow the first attempt: at most three
    // transactions for one counted exchange.
    for (std::int32_t retry = 0; !answer && retry < kNoDeviceRetries && Handling("NoDeviceHandling") == 1; ++retry) {
      Say("<- no answer; the host tries again");
      answer = transact();
    }
    if (answer) {
      Say(StoreReply(state, chosen, *answer));
      // Status bytes are written only when a reply came; an unanswered send leaves the caller's
      // array as it was.
      const std::uint8_t bytes[kStatusBytes] = {answer->responseCode, answer->deviceStatus, answer->commStatus};
      for (std::size_t i = 0; statusArray && i < kStatusBytes; ++i) statusArray->SetByte(i, bytes[i]);
      // Any reply sets LastCommResult to 0 whatever its response code; the code itself goes to the
      // status array.
      lastCommResult_ = 0;
      const auto code = answer->responseCode;
      if (code != 0 && Handling("ResponseCodeHandling") == 1) {
        Say(description.ResponseText(code, state.language));
        // Success and warning categories go back to the body; errors end the method.
        if (const auto* row = description.Code(code);
            !row || row->type >= static_cast<std::int32_t>(dd::ResponseCodeType::DataEntryError)) {
          Say("the host ends the method after response code " + std::to_string(code));
          aborted_ = true;
        }
      }
      // Bits outside DeviceStatusMask are ignored; an unset mask reads 0, so no bit is shown until
      // the body sets a mask.
      const auto deviceBits = answer->deviceStatus & Handling("DeviceStatusMask");
      if (deviceBits != 0 && Handling("DeviceStatusHandling") == 1) {
        Say("Command " + std::to_string(command) + ": device status bits " + std::to_string(deviceBits));
      }
      return lastCommResult_;
    }
  }
  // Reached both with no link and after the last unanswered retry.
  Say("<- no answer");
  lastCommResult_ = kNoDevice;
  if (Handling("NoDeviceHandling") == 1) {
    Say("the host ends the method: no device answered " + what);
    aborted_ = true;
  }
  return lastCommResult_;
}

std::int32_t BuiltinsNode::Send(std::int32_t command, const Ptr<dd::IDDLocalCharArray>& status) {
  Enter("Send", command);
  constexpr std::string_view kCaller = "IDDBuiltins.Send";
  // StatusArray is checked before Exchange, so a bad array fails without counting an exchange.
  return Exchange(command, std::nullopt, &StatusArray(status, kCaller), kCaller);
}

std::int32_t BuiltinsNode::SendCommandTrans(std::int32_t command, std::int32_t transaction) {
  Enter("SendCommandTrans", command, transaction);
  // No status array is passed here, so the reply's status bytes reach no array.
  return Exchange(command, transaction, nullptr, "IDDBuiltins.SendCommandTrans");
}

std::int32_t BuiltinsNode::SendTrans(std::int32_t command, std::int32_t transaction,
                                     const Ptr<dd::IDDLocalCharArray>& status) {
  Enter("SendTrans", command, transaction);
  constexpr std::string_view kCaller = "IDDBuiltins.SendTrans";
  return Exchange(command, transaction, &StatusArray(status, kCaller), kCaller);
}

std::int16_t BuiltinsNode::GetVarId(std::string_view variableNameView) {
  const std::string variableName(variableNameView);
  Enter("GetVarId", variableName);
  // Ids are positions in variableIds_, given once per name in order of first request; e.g. "a",
  // "b", "a" give 0, 1, 0, which Shown resolves back to names.
  const auto it = std::find(variableIds_.begin(), variableIds_.end(), variableName);
  if (it != variableIds_.end()) return static_cast<std::int16_t>(it - variableIds_.begin());
  variableIds_.push_back(variableName);
  return static_cast<std::int16_t>(variableIds_.size() - 1);
}

std::string BuiltinsNode::GetDictionaryString(std::string_view textView) {
  const std::string text(textView);
  Enter("GetDictionaryString");
  // Picks the run's language from the multilingual text, as prompts and list options do.
  return PickLanguage(text, Run().language);
}

void BuiltinsNode::putref_Locals(const Ptr<dd::IKeyedCollection>& locals) {
  PutRef("Locals", locals);
  // Kept in the shared State as well as by PutRef.
  Run().locals = locals;
}

}  // namespace refhost
