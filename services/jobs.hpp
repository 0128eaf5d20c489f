// One owner of the device: a thread that alone touches the host, the component
// and the link. Every face submits jobs to it (reads, writes, method runs,
// uploads, downloads, trend samples, page builds) and waits for them or watches
// their progress; whether a job may run now is decided here, under one lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "refhost/render_json.hpp"

namespace refhost {

// A job refused at once because the device is held by another job (named), or
// because too many wait already.
struct Busy : std::runtime_error {
  Busy(const std::string& message, std::string holderName)
      : std::runtime_error(message), holder(std::move(holderName)) {}
  std::string holder;
};

enum class JobKind {
  Quick,      // asks the component only (a page, a tree): runs while a device job waits for the user
  Device,     // a short exchange (a send, a trend sample): refused while an exclusive job holds the device
  Exclusive,  // holds the device from start to end (a method, an upload, a download): one at a time, after
              // the device jobs queued before it
};

enum class JobState { Queued, Running, Done, Failed, Cancelled };
const char* StateName(JobState state);

struct JobProgress {
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::string step;  // what it does now, for the user
};

struct JobView {
  std::int64_t id = 0;
  std::string name;
  JobState state = JobState::Queued;
  JobProgress progress;
  Json result;        // when done
  std::string error;  // when failed
};

class Jobs;

// What a running job sees of its owner.
class JobContext {
 public:
  void Progress(std::int64_t done, std::int64_t total, std::string step);
  bool Cancelled() const;
  // What cancelling this job does beside the flag (a method's abort), until the job ends.
  void OnCancel(std::function<void()> hook);
  // Waits until `ready` or the deadline, running the quick jobs that come in
  // meanwhile; false at the deadline or when the owner stops. `ready` is asked
  // again after every Notify.
  bool WaitUntil(const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline);
  // Runs the quick jobs waiting now (between the exchanges of a long job).
  void Yield();
  std::int64_t Id() const;

 private:
  friend class Jobs;
  struct Job;
  JobContext(Jobs& owner, std::shared_ptr<Job> job) : owner_(owner), job_(std::move(job)) {}
  Jobs& owner_;
  std::shared_ptr<Job> job_;
};

class Jobs {
 public:
  struct Options {
    std::size_t queueLimit = 32;    // jobs waiting at most; more are refused
    std::size_t keptFinished = 64;  // finished jobs whose outcome can still be asked for
  };
  explicit Jobs(Options options);
  Jobs() : Jobs(Options{}) {}
  // Cancels what waits, asks the running job to cancel, and waits for it.
  ~Jobs();
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  using Work = std::function<Json(JobContext&)>;
  // Queues the job; Busy when it cannot run now.
  std::int64_t Submit(std::string name, JobKind kind, Work work);
  // Submits and waits for its end; a failure comes back as the job threw it.
  // Called from a job (the owner's own thread), it runs at once.
  Json Run(std::string name, JobKind kind, Work work);
  // Like Run, but gives up when the job has not started within `within`: it is
  // cancelled and nothing comes back. One that started is waited for.
  std::optional<Json> RunWithin(std::string name, JobKind kind, Work work, std::chrono::milliseconds within);

  std::optional<JobView> View(std::int64_t id) const;
  // Waits until the job has ended (at once for one that is gone).
  void Await(std::int64_t id);
  // Cancels a queued job at once, asks a running one to stop; false for no such job.
  bool Cancel(std::int64_t id);
  // The job that holds the device now or will next (an exclusive job), if any.
  std::optional<JobView> Holder() const;
  // Wakes the job waiting in WaitUntil: something it waits for may have come.
  void Notify();
  bool OnOwnerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  friend class JobContext;
  using Job = JobContext::Job;
  void Loop();
  // Marks a job taken from the queue as running (the lock held).
  void Started(const std::shared_ptr<Job>& job);
  void Execute(const std::shared_ptr<Job>& job);
  void Finish(const std::shared_ptr<Job>& job);
  // The first queued quick job, taken out of the queue and marked running (the
  // lock held); none when none waits.
  std::shared_ptr<Job> TakeQuick();
  std::shared_ptr<Job> Wait(std::int64_t id, std::optional<std::chrono::steady_clock::time_point> deadline);
  JobView ViewOf(const Job& job) const;

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // the queue, a job's state, a notification
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::shared_ptr<Job>> running_;  // the outer job and any quick jobs run inside its waits
  std::map<std::int64_t, std::shared_ptr<Job>> jobs_;
  std::deque<std::int64_t> finished_;
  std::int64_t nextId_ = 1;
  std::uint64_t notifications_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace refhost
