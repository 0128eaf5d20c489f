// The loop test and the two methods that end it: the dialogue that fixes the
// analog output's current with command 40, leaving fixed current mode, and the
// reminder to return the loop to automatic control.
#include "catalog/methods/analog_value.hpp"
#include "catalog/methods/bodies.hpp"
#include "catalog/methods/texts.hpp"

namespace dd::catalog::methods {
namespace {

constexpr std::array kLoopTestLocals = {
    Local::status,       Local::choice,       Local::var_id, Local::use_abort_method,
    Local::disp_string1, Local::disp_string2, Local::slen1,  Local::slen2};
constexpr std::array kLeavingLocals = {Local::status, Local::var_id, Local::disp_string1, Local::slen1};
constexpr std::array kReminderLocals = {Local::disp_string1, Local::slen1};

constexpr std::int32_t kFixedCurrentCommand = 40;
constexpr std::int32_t kEnd = 3;
// Too high and too low: shown, and the user chooses again.
bool Tolerated(std::int32_t code) { return code == 3 || code == 4; }

// While an abort method, the user cannot abort it: after this many rejections
// in a row they are asked whether to try again.
constexpr int kRejectionsBeforeAsking = 3;
// Only this answer goes on. A host may answer a question the user aborted or
// cancelled with the first option or a negative one; either must end the loop.
constexpr std::int32_t kTryAgain = 1;

// Shows the code of a rejected command 40; other than too high or too low, it
// shows the error for 2 seconds and aborts the method.
[[nodiscard]] bool Rejected(Frame& f, std::int32_t code) {
  if (!f.DisplayResponseStatus(kFixedCurrentCommand, code)) return false;
  if (Tolerated(code)) return true;
  f.FromDictionary(f.locals.disp_string1, texts::kError);
  if (!f.Delay(2, f.locals.disp_string1, Frame::NoIds())) return false;
  return f.ProcessAbort();
}

// Sets the analog value that command 40 carries; false when the body ends.
[[nodiscard]] bool ChooseCurrent(Frame& f) {
  auto& l = f.locals;
  switch (l.choice) {
    case 0: f.Builtins().AssignFloat(ResolveAnalogValue(f.request(), sites::kChoice4mA), 4.0F); return true;
    case 1: f.Builtins().AssignFloat(ResolveAnalogValue(f.request(), sites::kChoice20mA), 20.0F); return true;
    case 2: {
      f.FromDictionary(l.disp_string1, texts::kOutput);
      const auto variable = ResolveAnalogValue(f.request(), sites::kChoiceOther);
      return f.GetDevVarValue(l.disp_string1, Frame::NoIds(), variable);
    }
    default: return f.ProcessAbort();  // "End", or outside the list
  }
}

}  // namespace

void LoopTest(const Execution& run) {
  Frame f(run, kLoopTestLocals);
  auto& l = f.locals;
  auto& b = f.Builtins();
  f.FromDictionary(l.disp_string1, texts::kWarn);
  if (!f.Acknowledge(l.disp_string1, Frame::NoIds())) return;
  b.AddAbortMethod("return_to_normal");
  f.Apply(handling::kDefault);
  l.use_abort_method = 0;
  do {
    f.FromDictionary(l.disp_string1, texts::kChoose);
    f.FromDictionary(l.disp_string2, texts::kOptions);
    if (!f.SelectFromList(l.disp_string1, Frame::NoIds(), l.disp_string2, l.choice)) return;
    if (!ChooseCurrent(f)) return;
    if (!f.Send(kFixedCurrentCommand)) return;
    if (l.use_abort_method == 0) {
      if (const auto code = f.ResponseCode(); code != 0 && !Tolerated(code)) {
        if (!Rejected(f, code)) return;
      }
      if (f.ResponseCode() == 0) {
        // The device now holds a fixed current: the abort must take it back.
        b.RemoveAbortMethod("return_to_normal");
        b.AddAbortMethod("leave_fixed_current_mode");
        l.use_abort_method = 1;
      }
    }
    if (const auto code = f.ResponseCode(); code != 0) {
      if (!Rejected(f, code)) return;
    } else {
      const auto variable = ResolveAnalogValue(f.request(), sites::kFixed);
      if (!f.GetVarId(variable, l.var_id[0])) return;
      f.FromDictionary(l.disp_string1, texts::kFixed);
      if (!f.Acknowledge(l.disp_string1, f.VarId())) return;
    }
  } while (l.choice < kEnd);
  (void)f.ProcessAbort();
}

void LeaveFixedCurrentMode(const Execution& run) {
  Frame f(run, kLeavingLocals);
  auto& l = f.locals;
  f.Builtins().AssignFloat(ResolveAnalogValue(f.request(), sites::kLeaving), 0.0F);
  f.Apply(handling::kResponseCodesFirst);
  int rejections = 0;
  bool gaveUp = false;
  do {
    f.FromDictionary(l.disp_string1, texts::kReturning);
    if (!f.Delay(3, l.disp_string1, Frame::NoIds())) return;
    if (!f.Send(kFixedCurrentCommand)) return;
    const auto code = f.ResponseCode();
    if (code == 0) break;
    if (!f.DisplayResponseStatus(kFixedCurrentCommand, code)) return;
    if (f.InAbort() && ++rejections % kRejectionsBeforeAsking == 0) {
      std::int32_t answer = 0;
      f.FromDictionary(l.disp_string1, texts::kStillRejected);
      if (!f.SelectFromList(l.disp_string1, Frame::NoIds(), texts::kGiveUpOrTryAgain, answer)) return;
      gaveUp = answer != kTryAgain;
    }
  } while (!gaveUp);
  f.FromDictionary(l.disp_string1, texts::kNote);
  (void)f.Acknowledge(l.disp_string1, Frame::NoIds());
}

void ReturnToNormal(const Execution& run) {
  Frame f(run, kReminderLocals);
  f.FromDictionary(f.locals.disp_string1, texts::kNote);
  (void)f.Acknowledge(f.locals.disp_string1, Frame::NoIds());
}

}  // namespace dd::catalog::methods
