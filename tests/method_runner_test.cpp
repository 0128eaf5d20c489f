// How the reference host ends a method run in the user's place: the user's
// interrupt, scripted answers that run out, and the bound on exchanges. Each
// aborts as the user would, so the abort methods leave the device in a known
// state, and every run ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fixture.hpp"
#include "host/item_kind.hpp"
#include "methods/builtins.hpp"
#include "sim/attach.hpp"
#include "sim/simulated_device.hpp"

namespace ddtest {
namespace {

using sim::SimulatedDevice;
using HostAbort = refhost::State::HostAbort;

constexpr std::int32_t kNoDevice = refhost::BuiltinsNode::kNoDevice;

struct Runner : Loaded {
  std::shared_ptr<SimulatedDevice> device;
  std::atomic<int> interrupt{0};

  explicit Runner(std::vector<std::string> answers = {}, std::vector<sim::ToldAnswer> told = {}) {
    FillArrays();
    device = std::make_shared<SimulatedDevice>(sim::DeviceOptions{}, told);
    sim::Attach(host, device);
    sim::SeedStore(host, *device);
    State().answers.assign(answers.begin(), answers.end());
    State().interrupt = &interrupt;
  }
  refhost::State& State() { return host.HostState(); }
  void Run(const std::string& method, bool inAbort = false) {
    dd::Ptr<dd::HostObject> obj = host.Items().Find(method, dd::Code(dd::ItemKind::Method));
    model.ExecuteMethodBody(host.Kernel(), host.Model(), method, obj, inAbort);
  }
  // Interrupts when the line is shown for the first time.
  void InterruptAt(std::string line) {
    State().echo = [this, line = std::move(line)](const std::string& shown) {
      if (shown == line) interrupt = 1;
    };
  }
  std::string Transcript() {
    std::string out;
    for (const auto& line : State().transcript) out += line + "\n";
    return out;
  }
  // Lines that start with the text.
  int Count(std::string_view start) {
    int n = 0;
    for (const auto& line : State().transcript) n += line.starts_with(start) ? 1 : 0;
    return n;
  }
  Ptr<dd::IDDLocalCharArray> Status() {
    auto status = dd::New<dd::IDDLocalCharArray>(host);
    status->put_Size(3);
    return status;
  }
};

constexpr std::string_view kSent40 = "-> command 40 transaction 0";
constexpr std::string_view kFixedAt4 = "Fld dev output is fixed at 4 mA";
constexpr std::string_view kNote = "NOTE-Loop may be returned to automatic control";

// With no answer left and nobody to ask, the host aborts: the loop test's abort
// method still takes the device out of fixed-current mode, and a question inside
// an abort method gives up, so the run ends.
TEST(MethodRunner, RunningOutOfScriptedAnswersAbortsAsTheUserWould) {
  {
    Runner r({"0"});
    r.Run("loop_test");
    const auto t = r.Transcript();
    EXPECT_NE(t.find("Choose analog output level [4mA;20mA;Other;End]\n> (no answer left: abort)\n"
                     "abort methods of loop_test: leave_fixed_current_mode\n"),
              std::string::npos)
        << t;
    EXPECT_FALSE(r.device->FixedCurrentMode());
    EXPECT_EQ(r.State().hostAbort, HostAbort::AnswersRanOut);
  }
  {
    // As an abort method against a device that never lets go: three rejections, then the question.
    Runner r({}, {{40, 7, false}});
    r.Run("leave_fixed_current_mode", true);
    EXPECT_EQ(r.Count(kSent40), 3) << r.Transcript();
    EXPECT_EQ(r.State().transcript.back(), kNote);
    EXPECT_EQ(r.State().hostAbort, HostAbort::AnswersRanOut);
  }
  {
    Runner r({"0", "3"});
    r.Run("loop_test");
    EXPECT_EQ(r.State().hostAbort, HostAbort::None) << r.Transcript();
    EXPECT_FALSE(r.device->FixedCurrentMode());
  }
}

// A script aborts at an acknowledgement with "abort"; any other answer waits
// for the next prompt that asks for input.
TEST(MethodRunner, AScriptedAbortIsTakenAtAnAcknowledgement) {
  {
    Runner r({"abort"});
    r.Run("loop_test");
    EXPECT_NE(r.Transcript().find("WARN-Loop should be removed from automatic control\n> abort\n"
                                  "abort methods of loop_test: none\n"),
              std::string::npos)
        << r.Transcript();
    EXPECT_EQ(r.Count("-> "), 0);
  }
  {
    Runner r({"0", "abort", "3"});
    r.Run("loop_test");
    const auto t = r.Transcript();
    EXPECT_NE(t.find(std::string(kFixedAt4) + "\n> abort\nabort methods of loop_test: leave_fixed_current_mode\n"),
              std::string::npos)
        << t;
    EXPECT_FALSE(r.device->FixedCurrentMode());
    EXPECT_EQ(r.State().answers.size(), 1u);  // "3" was never asked for
    EXPECT_EQ(r.State().hostAbort, HostAbort::None);
  }
}

// The interrupt aborts at the next builtin that looks, once: the abort method's
// exchanges go ahead and leave fixed-current mode.
TEST(MethodRunner, AnInterruptAbortsTheMethodAndItsAbortMethodsRun) {
  Runner r({"0", "0", "0"});
  r.InterruptAt(std::string(kFixedAt4));
  r.Run("loop_test");
  const auto t = r.Transcript();
  EXPECT_NE(t.find(std::string(kFixedAt4) + "\n> (interrupted: abort)\n"
                                            "abort methods of loop_test: leave_fixed_current_mode\n"),
            std::string::npos)
      << t;
  EXPECT_FALSE(r.device->FixedCurrentMode());
  EXPECT_EQ(r.Count(kSent40), 2) << t;
  EXPECT_EQ(r.State().answers.size(), 2u);
  EXPECT_EQ(r.State().hostAbort, HostAbort::Interrupted);
}

// Where an interrupt is taken: before the method's exchanges and delays it
// aborts; once the abort methods run, they still exchange and wait, and only a
// prompt takes it, as the answer "abort".
TEST(MethodRunner, AnInterruptIsTakenOnceWhereTheUserCouldAbort) {
  Runner r({"1"});
  auto status = r.Status();
  {
    auto b = r.host.Model()->GetBuiltins(nullptr, "sending");
    r.interrupt = 1;
    EXPECT_EQ(b->Send(0, status), kNoDevice);
    EXPECT_TRUE(b->get_Aborted());
    EXPECT_EQ(r.Count("-> command 0: not sent (interrupted: abort)"), 1);
    EXPECT_EQ(r.Count("-> command 0 transaction 0"), 0);
    // Taken once: the next exchange goes ahead.
    auto next = r.host.Model()->GetBuiltins(nullptr, "next");
    EXPECT_EQ(next->Send(0, status), 0);
    EXPECT_FALSE(next->get_Aborted());
  }
  {
    r.State().interruptTaken = false;
    auto b = r.host.Model()->GetBuiltins(nullptr, "waiting");
    b->Delay(1, "Please wait", {});
    EXPECT_TRUE(b->get_Aborted());
    EXPECT_EQ(r.State().transcript.back(), "(interrupted: abort)");
  }
  {
    r.State().interruptTaken = false;
    auto aborted = r.host.Model()->GetBuiltins(nullptr, "aborted");
    aborted->get_AbortMethods();
    auto b = r.host.Model()->GetBuiltins(nullptr, "abort_method");
    b->Delay(1, "Please wait", {});
    EXPECT_EQ(b->Send(0, status), 0);
    EXPECT_FALSE(b->get_Aborted()) << r.Transcript();
    EXPECT_EQ(b->SelectFromList("Give up?", {}, "Give up;Try again"), 0);
    EXPECT_TRUE(b->get_Aborted());
    EXPECT_EQ(r.State().transcript.back(), "> (interrupted: abort)");
    EXPECT_EQ(r.State().answers.size(), 1u);
  }
}

// A delay that really waits stops waiting when the user interrupts.
TEST(MethodRunner, AnInterruptEndsADelayThatWaits) {
  Runner r;
  r.State().sleepDelays = true;
  auto b = r.host.Model()->GetBuiltins(nullptr, "waiting");
  const auto start = std::chrono::steady_clock::now();
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    r.interrupt = 1;
  });
  b->Delay(30, "Please wait", {});
  user.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(b->get_Aborted());
}

// The method gets the limit, one more aborts it; its abort methods get as many
// again, and past those nothing is sent and no device answers.
TEST(MethodRunner, TheExchangeLimitAbortsThenStopsSending) {
  Runner r;
  r.State().exchangeLimit = 2;
  auto status = r.Status();
  auto method = r.host.Model()->GetBuiltins(nullptr, "method");
  EXPECT_EQ(method->Send(0, status), 0);
  EXPECT_EQ(method->Send(0, status), 0);
  EXPECT_FALSE(method->get_Aborted());
  EXPECT_EQ(method->Send(0, status), kNoDevice);
  EXPECT_TRUE(method->get_Aborted());
  EXPECT_EQ(r.State().transcript.back(),
            "-> command 0: not sent: the method has used its 2 exchanges; the host aborts it");
  EXPECT_EQ(r.State().hostAbort, HostAbort::ExchangeLimit);

  method->get_AbortMethods();
  auto abortMethod = r.host.Model()->GetBuiltins(nullptr, "abort_method");
  EXPECT_EQ(abortMethod->Send(0, status), 0);
  EXPECT_EQ(abortMethod->Send(0, status), 0);
  EXPECT_EQ(abortMethod->Send(0, status), kNoDevice);
  EXPECT_EQ(abortMethod->get_LastCommResult(), kNoDevice);
  EXPECT_FALSE(abortMethod->get_Aborted());  // returned to the body, as its handling asks
  abortMethod->SetNoDeviceHandling(1);
  EXPECT_EQ(abortMethod->Send(0, status), kNoDevice);
  EXPECT_TRUE(abortMethod->get_Aborted());
  EXPECT_EQ(r.Count("-> command 0 transaction 0"), 4);
  EXPECT_EQ(r.Count("-> command 0: not sent: the abort methods have used their 2 exchanges"), 2);
}

// A device that never lets go: without the bound, leave_fixed_current_mode
// would ask the device for ever.
TEST(MethodRunner, TheExchangeLimitEndsAMethodThatLoopsOnTheDevice) {
  Runner r({}, {{40, 7, false}});
  r.State().exchangeLimit = 5;
  r.Run("leave_fixed_current_mode");
  EXPECT_EQ(r.Count(kSent40), 5);
  EXPECT_EQ(r.State().hostAbort, HostAbort::ExchangeLimit);
  EXPECT_EQ(r.State().transcript.back(), "abort methods of leave_fixed_current_mode: none");
}

}  // namespace
}  // namespace ddtest
