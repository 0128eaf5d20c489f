#include "refhost/method_objects.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "host/item_kind.hpp"
#include "refhost/multilingual.hpp"
#include "refhost/variable_objects.hpp"

namespace refhost {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// ---- IDDMethod

MethodNode::MethodNode(std::shared_ptr<State> s) : ItemNode(s, "IDDMethod") {
  Preset("ClassFlags", std::make_shared<ClassFlagsNode>(s, "IDDMethodClassFlags", 10));
}

Ptr<dd::IDDMethodClassFlags> MethodNode::get_ClassFlags() { return GetRef<dd::IDDMethodClassFlags>("ClassFlags"); }

void MethodNode::put_Label(const std::string& text) { Put("Label", Variant::String(text)); }

void MethodNode::put_Help(const std::string& text) { Put("Help", Variant::String(text)); }

bool MethodNode::get_Valid() {
  Enter("get_Valid");
  const Slot* slot = Find("Valid");
  return slot ? slot->value.AsBoolean() : valid_;
}

void MethodNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> MethodNode::get_AsItem() { return AsItem(); }

// ---- IDDLocalCharArray

void LocalCharArrayNode::put_Size(std::int32_t size) {
  Enter("put_Size", size);
  if (size < 0 || size > 65535) {
    throw dd::Error(dd::hresult::kInvalidArg, "IDDLocalCharArray.Size",
                    "size " + std::to_string(size) + " is outside 0 to 65535");
  }
  bytes_.assign(static_cast<std::size_t>(size), '\0');
  Store("Size", Variant::Long(size));
  Mirror();
}

std::string LocalCharArrayNode::get_Text() {
  Enter("get_Text");
  return bytes_.substr(0, bytes_.find('\0'));
}

// Text longer than the array is cut at its size, as a fixed buffer would.
void LocalCharArrayNode::put_Text(const std::string& text) {
  Enter("put_Text");
  const auto kept = text.substr(0, bytes_.size());
  std::fill(bytes_.begin(), bytes_.end(), '\0');
  std::copy(kept.begin(), kept.end(), bytes_.begin());
  Mirror();
}

std::uint8_t LocalCharArrayNode::get_Item(std::int32_t index) {
  Enter("get_Item", index);
  CheckIndex("Item", index, static_cast<std::int32_t>(bytes_.size()) - 1);
  return static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(index)]);
}

void LocalCharArrayNode::SetByte(std::size_t index, std::uint8_t value) {
  if (index < bytes_.size()) bytes_[index] = static_cast<char>(value);
  Mirror();
}

void LocalCharArrayNode::Mirror() { Store("Text", Variant::String(bytes_.substr(0, bytes_.find('\0')))); }

// ---- IKeyedCollection

KeyedCollectionNode::Entry* KeyedCollectionNode::FindEntry(std::string_view key) {
  const auto wanted = Lower(key);
  for (auto& entry : entries_) {
    if (Lower(entry.key) == wanted) return &entry;
  }
  return nullptr;
}

void KeyedCollectionNode::Append(Entry entry, std::string_view member) {
  if (FindEntry(entry.key)) {
    throw dd::Error(dd::hresult::kInvalidArg, "IKeyedCollection." + std::string(member),
                    "the key \"" + entry.key + "\" is already in the collection");
  }
  entries_.push_back(std::move(entry));
}

void KeyedCollectionNode::Add(const std::string& key, const Variant& value) {
  Enter("Add", key);
  Append(Entry{key, value, nullptr, {}}, "Add");
}

void KeyedCollectionNode::AddLongRef(const std::string& key, std::int32_t& local) {
  Enter("AddLongRef", key);
  Append(Entry{key, Variant(), &local, {}}, "AddLongRef");
}

void KeyedCollectionNode::AddLongArrayRef(const std::string& key, std::span<std::int32_t> local) {
  Enter("AddLongArrayRef", key);
  Append(Entry{key, Variant(), nullptr, local}, "AddLongArrayRef");
}

std::int32_t KeyedCollectionNode::get_Count() {
  Enter("get_Count");
  return static_cast<std::int32_t>(entries_.size());
}

// ---- IDDBuiltins

BuiltinsNode::BuiltinsNode(std::shared_ptr<State> s, std::string methodName)
    : Node(std::move(s), "IDDBuiltins"), method_(std::move(methodName)) {}

void BuiltinsNode::Say(std::string line) { HostState().transcript.push_back(std::move(line)); }

std::string BuiltinsNode::Shown(const std::string& prompt, dd::VariableIds ids) const {
  std::string text = PickLanguage(prompt, HostState().language);
  const auto at = text.find("%0");
  if (at == std::string::npos || ids.empty()) return text;
  const auto id = ids[0];
  std::string value = "?";
  if (id >= 0 && static_cast<std::size_t>(id) < variableIds_.size()) {
    const auto& values = HostState().values;
    const auto it = values.find(variableIds_[static_cast<std::size_t>(id)]);
    value = it == values.end() ? std::string() : it->second.ToString();
  }
  return text.replace(at, 2, value);
}

std::string BuiltinsNode::NextAnswer(const std::string& prompt) {
  auto& answers = HostState().answers;
  if (answers.empty()) {
    throw dd::Error(dd::hresult::kFail, "IDDBuiltins", "no answer for the prompt \"" + prompt + "\"");
  }
  auto answer = answers.front();
  answers.pop_front();
  Say("> " + answer);
  return answer;
}

// A number typed by the user, or "abort" to abort the method.
std::int32_t BuiltinsNode::NumberAnswer(const std::string& prompt) {
  const auto answer = NextAnswer(prompt);
  if (answer == "abort") {
    aborted_ = true;
    return 0;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), value);
  if (error != std::errc() || end != answer.data() + answer.size()) {
    throw dd::Error(dd::hresult::kInvalidArg, "IDDBuiltins", "the answer \"" + answer + "\" is not a whole number");
  }
  return value;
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
  std::vector<Ptr<dd::IDDItemRef>> refs;
  for (const auto& name : abortMethods_) {
    refs.push_back(ItemRefNode::Make(SharedState(), name, dd::Code(dd::ItemKind::Method)));
  }
  return refs;
}

#define DD_HANDLING(Member, Property)                                   \
  void BuiltinsNode::Member(std::int32_t mask, std::int32_t handling) { \
    Enter(#Member, mask, handling);                                     \
    Store(Property "Mask", Variant::Long(mask));                        \
    Store(Property "Handling", Variant::Long(handling));                \
  }
DD_HANDLING(SetCommStatusHandling, "CommStatus")
DD_HANDLING(SetDeviceStatusHandling, "DeviceStatus")
DD_HANDLING(SetXmtrCommStatusHandling, "XmtrCommStatus")
DD_HANDLING(SetXmtrDeviceStatusHandling, "XmtrDeviceStatus")
#undef DD_HANDLING

#define DD_HANDLING(Member, Property)                    \
  void BuiltinsNode::Member(std::int32_t handling) {     \
    Enter(#Member, handling);                            \
    Store(Property "Handling", Variant::Long(handling)); \
  }
DD_HANDLING(SetResponseCodeHandling, "ResponseCode")
DD_HANDLING(SetNoDeviceHandling, "NoDevice")
DD_HANDLING(SetXmtrResponseCodeHandling, "XmtrResponseCode")
DD_HANDLING(SetXmtrNoDeviceHandling, "XmtrNoDevice")
#undef DD_HANDLING

std::int32_t BuiltinsNode::Acknowledge(const std::string& prompt, dd::VariableIds ids) {
  Enter("Acknowledge");
  Say(Shown(prompt, ids));
  return 0;
}

bool BuiltinsNode::AddAbortMethod(const std::string& methodName) {
  Enter("AddAbortMethod", methodName);
  abortMethods_.push_back(methodName);
  return true;
}

bool BuiltinsNode::Assign(const std::string& variableName, Variant value) {
  HostState().values[variableName] = std::move(value);
  return true;
}

bool BuiltinsNode::AssignFloat(const std::string& variableName, float value) {
  Enter("AssignFloat", variableName);
  return Assign(variableName, Variant::Single(value));
}

bool BuiltinsNode::AssignInt(const std::string& variableName, std::int32_t value) {
  Enter("AssignInt", variableName, value);
  return Assign(variableName, Variant::Long(value));
}

bool BuiltinsNode::AssignLong(const std::string& variableName, std::int32_t value) {
  Enter("AssignLong", variableName, value);
  return Assign(variableName, Variant::Long(value));
}

void BuiltinsNode::Delay(std::int32_t seconds, const std::string& prompt, dd::VariableIds ids) {
  Enter("Delay", seconds);
  Say("[" + std::to_string(seconds) + " s] " + Shown(prompt, ids));
}

void BuiltinsNode::DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) {
  Enter("DisplayResponseStatus", command, responseCode);
  Say("Command " + std::to_string(command) + " answered with response code " + std::to_string(responseCode));
}

std::int32_t BuiltinsNode::GetDevVarValue(const std::string& prompt, dd::VariableIds ids,
                                          const std::string& variableName) {
  Enter("GetDevVarValue", variableName);
  const auto shown = Shown(prompt, ids);
  Say(shown);
  const auto value = NumberAnswer(shown);
  if (!aborted_) Assign(variableName, Variant::Long(value));
  return 0;
}

std::int32_t BuiltinsNode::GetLocalVarValue(const std::string& prompt, dd::VariableIds ids, std::int32_t& local) {
  Enter("GetLocalVarValue");
  const auto shown = Shown(prompt, ids);
  Say(shown);
  const auto value = NumberAnswer(shown);
  if (!aborted_) local = value;
  return 0;
}

void BuiltinsNode::ProcessAbort() {
  Enter("ProcessAbort");
  aborted_ = true;
}

bool BuiltinsNode::RemoveAbortMethod(const std::string& methodName) {
  Enter("RemoveAbortMethod", methodName);
  const auto it = std::find(abortMethods_.begin(), abortMethods_.end(), methodName);
  if (it == abortMethods_.end()) return false;
  abortMethods_.erase(it);
  return true;
}

std::int32_t BuiltinsNode::SelectFromList(const std::string& prompt, dd::VariableIds ids, const std::string& options) {
  Enter("SelectFromList");
  const auto shown = Shown(prompt, ids);
  const auto choices = PickLanguage(options, HostState().language);
  Say(shown + " [" + choices + "]");
  const auto count = static_cast<std::int32_t>(std::count(choices.begin(), choices.end(), ';')) + 1;
  const auto choice = NumberAnswer(shown);
  if (!aborted_ && (choice < 0 || choice >= count)) {
    throw dd::Error(dd::hresult::kInvalidArg, "IDDBuiltins.SelectFromList",
                    "choice " + std::to_string(choice) + " is not one of the " + std::to_string(count) + " options");
  }
  return choice;
}

// No device is connected to this host yet: every exchange finds no device.
std::int32_t BuiltinsNode::Exchange(std::int32_t command, std::int32_t transaction, const Ptr<dd::IDDLocalCharArray>&) {
  Say("Command " + std::to_string(command) + (transaction >= 0 ? " transaction " + std::to_string(transaction) : "") +
      ": no device answered");
  lastCommResult_ = -3;
  return lastCommResult_;
}

std::int32_t BuiltinsNode::Send(std::int32_t command, const Ptr<dd::IDDLocalCharArray>& status) {
  Enter("Send", command);
  return Exchange(command, -1, status);
}

std::int32_t BuiltinsNode::SendCommandTrans(std::int32_t command, std::int32_t transaction) {
  Enter("SendCommandTrans", command, transaction);
  return Exchange(command, transaction, nullptr);
}

std::int32_t BuiltinsNode::SendTrans(std::int32_t command, std::int32_t transaction,
                                     const Ptr<dd::IDDLocalCharArray>& status) {
  Enter("SendTrans", command, transaction);
  return Exchange(command, transaction, status);
}

std::int16_t BuiltinsNode::GetVarId(const std::string& variableName) {
  Enter("GetVarId", variableName);
  const auto it = std::find(variableIds_.begin(), variableIds_.end(), variableName);
  if (it != variableIds_.end()) return static_cast<std::int16_t>(it - variableIds_.begin());
  variableIds_.push_back(variableName);
  return static_cast<std::int16_t>(variableIds_.size() - 1);
}

std::string BuiltinsNode::GetDictionaryString(const std::string& text) {
  Enter("GetDictionaryString");
  return PickLanguage(text, HostState().language);
}

void BuiltinsNode::putref_Locals(const Ptr<dd::IKeyedCollection>& locals) { PutRef("Locals", locals); }

}  // namespace refhost
