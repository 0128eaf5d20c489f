/*
 * Builds the frame each method body runs in and wraps the host builtins it calls. The constructor
 * creates the character-array locals, fetches this method's builtins and sets slen1 and slen2.
 * Before each prompt, HandOver passes the locals in the current scope to the host. Every wrapped
 * builtin ends with GoOn. When an abort is pending outside an abort run, GoOn runs the abort list
 * through Execute and returns false, so the body returns at once.
 */
#include "catalog/methods/frame.hpp"

#include "catalog/methods/procedures.hpp"

namespace dd::catalog::methods {
namespace {

constexpr std::string_view kSource = "ExecuteMethodBody";

// Indexed by the Local's underlying value, so the order must match the enumeration. The
// static_assert checks only the count and the last name.
constexpr auto kLocalNames =
    std::to_array<std::string_view>({"status", "rc", "iCode", "choice", "var_id", "use_abort_method", "disp_string1",
                                     "disp_string2", "slen1", "slen2"});
// Every Local named, in the enumeration's order.
static_assert(kLocalNames.size() == static_cast<std::size_t>(Local::slen2) + 1 && kLocalNames.back() == "slen2");

// ResponseCode reads item 0 of this three-item array after Send or SendTrans has passed it to the
// host.
constexpr std::int32_t kStatusSize = 3;
// Both text buffers get this size, and slen1 and slen2 are set to the same value.
constexpr std::int32_t kTextSize = 60;

Ptr<IDDLocalCharArray> NewCharArray(IHostObjects& objects, std::int32_t size) {
  auto array = New<IDDLocalCharArray>(objects);
  array->put_Size(size);
  return array;
}

std::string_view NameOf(Local local) { return kLocalNames[static_cast<std::size_t>(local)]; }

}  // namespace

// The host sees the calls in block order, so a block that calls one setter twice (kMasterReset
// sets CommStatus with 127, then 255) keeps that sequence. The mask reaches only the four masked
// setters.
void Apply(IDDBuiltins& builtins, HandlingBlock block) {
  using S = HandlingCall::Setter;
  for (const auto& call : block) {
    const auto handling = static_cast<std::int32_t>(call.handling);
    switch (call.setter) {
      case S::CommStatus: builtins.SetCommStatusHandling(call.mask, handling); break;
      case S::DeviceStatus: builtins.SetDeviceStatusHandling(call.mask, handling); break;
      case S::ResponseCode: builtins.SetResponseCodeHandling(handling); break;
      case S::NoDevice: builtins.SetNoDeviceHandling(handling); break;
      case S::XmtrCommStatus: builtins.SetXmtrCommStatusHandling(call.mask, handling); break;
      case S::XmtrDeviceStatus: builtins.SetXmtrDeviceStatusHandling(call.mask, handling); break;
      case S::XmtrResponseCode: builtins.SetXmtrResponseCodeHandling(handling); break;
      case S::XmtrNoDevice: builtins.SetXmtrNoDeviceHandling(handling); break;
    }
  }
}

// A buffer prompt reads the buffer when the builtin is called, not when the Prompt is built. It
// holds a pointer to the Frame's Ptr, so the locals must outlive it.
std::string Prompt::Text() const {
  if (!buffer_) return std::string(literal_);
  return Need(*buffer_, kSource, "a text buffer of the method").get_Text();
}

// Only declared locals get a character array. An undeclared status or text buffer stays null, and
// Send, ResponseCode or FromDictionary reach Need or Needed with it.
Frame::Frame(const Execution& run, Scope declared)
    : request_(run.request), obj_(run.obj), inAbort_(run.inAbort), scope_(declared) {
  const auto& request = run.request;
  const auto& name = run.name;
  for (const auto local : declared) {
    switch (local) {
      case Local::status: locals.status = NewCharArray(request.objects, kStatusSize); break;
      case Local::disp_string1: locals.disp_string1 = NewCharArray(request.objects, kTextSize); break;
      case Local::disp_string2: locals.disp_string2 = NewCharArray(request.objects, kTextSize); break;
      default: break;
    }
  }
  // Passed as a callable, so the message naming the method is built on request.
  const auto what = [&] { return "the builtins for the method '" + std::string(name) + "'"; };
  builtins_ = Needed(request.Model().GetBuiltins(run.obj, name), "IDDHostComponentModel.GetBuiltins", what);
  extension_ = Query<IDDBuiltinsExtension>(builtins_, "IDDHostComponentModel.GetBuiltins", what);
  for (const auto local : declared) {
    if (local == Local::slen1) locals.slen1 = kTextSize;
    if (local == Local::slen2) locals.slen2 = kTextSize;
  }
}

// The translated text replaces the buffer's contents. The buffer must be a declared local.
void Frame::FromDictionary(const Ptr<IDDLocalCharArray>& buffer, std::string_view text) {
  auto translated = builtins_->GetDictionaryString(text);
  Need(buffer, kSource, "a text buffer of the method").put_Text(translated);
}

std::int32_t Frame::ResponseCode() { return Need(locals.status, kSource, "the status array").get_Item(0); }

// A new collection is built for every prompt from scope_, which Narrowed may have swapped.
// Character arrays go in as objects, and integers and var_id go in through the Ref adders with the
// Frame's own fields. putref_Locals then gives the host this collection.
void Frame::HandOver() {
  auto collection = New<IKeyedCollection>(request_.objects);
  for (const auto local : scope_) {
    const std::string key(NameOf(local));
    switch (local) {
      case Local::status: collection->Add(key, Variant::Object(locals.status)); break;
      case Local::disp_string1: collection->Add(key, Variant::Object(locals.disp_string1)); break;
      case Local::disp_string2: collection->Add(key, Variant::Object(locals.disp_string2)); break;
      case Local::var_id: collection->AddLongArrayRef(key, locals.var_id); break;
      case Local::rc: collection->AddLongRef(key, locals.rc); break;
      case Local::iCode: collection->AddLongRef(key, locals.iCode); break;
      case Local::choice: collection->AddLongRef(key, locals.choice); break;
      case Local::use_abort_method: collection->AddLongRef(key, locals.use_abort_method); break;
      case Local::slen1: collection->AddLongRef(key, locals.slen1); break;
      case Local::slen2: collection->AddLongRef(key, locals.slen2); break;
    }
  }
  builtins_->putref_Locals(collection);
}

bool Frame::GoOn() {
  // An abort method always goes on, so it runs to its end even while Aborted reads true.
  if (!builtins_->get_Aborted() || inAbort_) return true;
  for (const auto& ref : builtins_->get_AbortMethods()) {
    const auto method = Need(ref, "IDDBuiltins.AbortMethods", "an entry of the abort list").get_Name();
    // Execute takes the flag by reference, so each abort method gets its own true flag.
    bool inAbort = true;
    Execute(request_, method, obj_, inAbort);
  }
  return false;
}

bool Frame::Acknowledge(const Prompt& prompt, VariableIds ids) {
  HandOver();
  builtins_->Acknowledge(prompt.Text(), ids);
  return GoOn();
}

bool Frame::Delay(std::int32_t seconds, const Prompt& prompt, VariableIds ids) {
  HandOver();
  builtins_->Delay(seconds, prompt.Text(), ids);
  return GoOn();
}

bool Frame::GetDevVarValue(const Prompt& prompt, VariableIds ids, const std::string& variable) {
  HandOver();
  builtins_->GetDevVarValue(prompt.Text(), ids, variable);
  return GoOn();
}

bool Frame::GetLocalVarValue(const Prompt& prompt, VariableIds ids, std::int32_t& local, std::int32_t& result) {
  HandOver();
  result = builtins_->GetLocalVarValue(prompt.Text(), ids, local);
  return GoOn();
}

bool Frame::SelectFromList(const Prompt& prompt, VariableIds ids, const Prompt& options, std::int32_t& result) {
  HandOver();
  auto text = prompt.Text();
  result = builtins_->SelectFromList(text, ids, options.Text());
  return GoOn();
}

bool Frame::DisplayResponseStatus(std::int32_t command, std::int32_t responseCode) {
  builtins_->DisplayResponseStatus(command, responseCode);
  return GoOn();
}

bool Frame::ProcessAbort() {
  builtins_->ProcessAbort();
  return GoOn();
}

// Send and SendTrans need status declared, because the host gets the status array that
// ResponseCode reads afterwards.
bool Frame::Send(std::int32_t command) {
  builtins_->Send(command, Needed(locals.status, kSource, "the status array"));
  return GoOn();
}

bool Frame::SendTrans(std::int32_t command, std::int32_t transaction) {
  builtins_->SendTrans(command, transaction, Needed(locals.status, kSource, "the status array"));
  return GoOn();
}

// No status array is passed, so a body that sends only this way, like WriteBack with its empty
// scope, needs no locals.
bool Frame::SendCommandTrans(std::int32_t command, std::int32_t transaction) {
  builtins_->SendCommandTrans(command, transaction);
  return GoOn();
}

// The id is stored in result before the abort check, so it is set even when false is returned.
bool Frame::GetVarId(const std::string& variable, std::int32_t& result) {
  result = builtins_->GetVarId(variable);
  return GoOn();
}

}  // namespace dd::catalog::methods
