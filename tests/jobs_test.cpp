// The device's one owner: which jobs may run together is decided under one
// lock, quick jobs run while a device job waits for the user, cancelling
// reaches queued and running jobs, and failures come back as they were thrown.
#include "services/jobs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using refhost::Busy;
using refhost::JobContext;
using refhost::JobKind;
using refhost::Jobs;
using refhost::JobState;
using refhost::Json;

// Generous: only a broken owner waits this long.
constexpr auto kBound = 60s;

// Waits until the job has reached a state (bounded).
void AwaitState(Jobs& jobs, std::int64_t id, JobState state) {
  const auto end = std::chrono::steady_clock::now() + kBound;
  while (std::chrono::steady_clock::now() < end) {
    const auto view = jobs.View(id);
    if (view && view->state == state) return;
    std::this_thread::sleep_for(1ms);
  }
  FAIL() << "job " << id << " never became " << refhost::StateName(state);
}

TEST(Jobs, AnExclusiveJobWaitingForTheUserRefusesDeviceJobsAndServesQuickOnes) {
  Jobs jobs;
  std::atomic<bool> answered{false};
  const auto method = jobs.Submit("method loop_test", JobKind::Exclusive, [&](JobContext& job) {
    job.WaitUntil([&] { return answered.load(); }, std::chrono::steady_clock::now() + kBound);
    return Json("ended");
  });
  AwaitState(jobs, method, JobState::Running);

  for (const auto kind : {JobKind::Device, JobKind::Exclusive}) {
    try {
      jobs.Submit("send", kind, [](JobContext&) { return Json(); });
      ADD_FAILURE() << "a device job was queued beside a running method";
    } catch (const Busy& busy) {
      EXPECT_EQ(busy.holder, "method loop_test");
      EXPECT_NE(std::string(busy.what()).find("method loop_test"), std::string::npos);
    }
  }
  // A page is built while the method waits at its question.
  EXPECT_EQ(jobs.Run("page", JobKind::Quick, [](JobContext&) { return Json("page"); }), Json("page"));
  ASSERT_TRUE(jobs.Holder());
  EXPECT_EQ(jobs.Holder()->name, "method loop_test");

  answered = true;
  jobs.Notify();
  AwaitState(jobs, method, JobState::Done);
  EXPECT_EQ(jobs.View(method)->result, Json("ended"));
  EXPECT_FALSE(jobs.Holder());
  EXPECT_EQ(jobs.Run("send", JobKind::Device, [](JobContext&) { return Json(1); }), Json(1));
}

TEST(Jobs, AJobStartedBesideAnotherNeverInterleavesWithIt) {
  // Both submitted at once, many times: either the second is refused, or the
  // two run one after the other; never side by side.
  for (int attempt = 0; attempt < 100; ++attempt) {
    Jobs jobs;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    const auto work = [&](JobContext&) {
      if (inside.fetch_add(1) != 0) ++overlaps;
      std::this_thread::yield();
      inside.fetch_sub(1);
      return Json();
    };
    auto method = std::async(std::launch::async, [&] {
      try {
        return jobs.Run("method", JobKind::Exclusive, work), true;
      } catch (const Busy&) {
        return false;
      }
    });
    auto send = std::async(std::launch::async, [&] {
      try {
        return jobs.Run("send", JobKind::Device, work), true;
      } catch (const Busy&) {
        return false;
      }
    });
    const bool ranMethod = method.get();
    const bool ranSend = send.get();
    EXPECT_TRUE(ranMethod || ranSend) << attempt;
    EXPECT_EQ(overlaps.load(), 0) << attempt;
  }
}

TEST(Jobs, CancellingReachesQueuedAndRunningJobs) {
  Jobs jobs;
  std::atomic<bool> aborted{false};
  std::atomic<bool> release{false};
  const auto running = jobs.Submit("upload", JobKind::Exclusive, [&](JobContext& job) {
    job.OnCancel([&] { aborted = true; });
    for (int step = 0; step < 1000 && !job.Cancelled(); ++step) {
      job.Progress(step, 1000, "exchange");
      job.WaitUntil([&] { return release.load(); }, std::chrono::steady_clock::now() + 10ms);
    }
    return Json("partial");
  });
  AwaitState(jobs, running, JobState::Running);
  const auto queued = jobs.Submit("page", JobKind::Quick, [](JobContext&) { return Json(); });
  // The quick job may already have run inside the upload's wait; if not, it goes now.
  jobs.Cancel(queued);
  EXPECT_TRUE(jobs.Cancel(running));
  AwaitState(jobs, running, JobState::Cancelled);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(jobs.View(running)->result, Json("partial"));
  EXPECT_FALSE(jobs.Cancel(123456));
}

TEST(Jobs, AFailureComesBackAsThrownAndAQuickRunGivesUpWaiting) {
  Jobs jobs;
  struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  EXPECT_THROW(jobs.Run("send", JobKind::Device, [](JobContext&) -> Json { throw Refused("no"); }), Refused);
  const auto failed = jobs.Submit("read", JobKind::Device, [](JobContext&) -> Json { throw Refused("link down"); });
  AwaitState(jobs, failed, JobState::Failed);
  EXPECT_EQ(jobs.View(failed)->error, "link down");

  // Behind a slow device job, a status asked within a bound gets nothing rather than waiting.
  std::atomic<bool> release{false};
  const auto slow = jobs.Submit("read all", JobKind::Device, [&](JobContext&) {
    while (!release) std::this_thread::sleep_for(1ms);
    return Json();
  });
  AwaitState(jobs, slow, JobState::Running);
  EXPECT_FALSE(jobs.RunWithin(
      "status", JobKind::Quick, [](JobContext&) { return Json(1); }, 50ms));
  release = true;
  AwaitState(jobs, slow, JobState::Done);
}

TEST(Jobs, StoppingTheOwnerEndsAWaitingJob) {
  std::atomic<bool> waited{false};
  {
    Jobs jobs;
    const auto id = jobs.Submit("method", JobKind::Exclusive, [&](JobContext& job) {
      waited = !job.WaitUntil([] { return false; }, std::chrono::steady_clock::now() + kBound);
      return Json();
    });
    AwaitState(jobs, id, JobState::Running);
  }
  EXPECT_TRUE(waited);
}

}  // namespace
