/*
 * Runs device jobs on one owner thread, one at a time, from a FIFO queue. Submit applies the
 * exclusivity rules and queue limit, and Loop starts jobs in order. A running job may run queued
 * quick jobs inline, on the same thread, through WaitUntil or Yield. mutex_ guards every job
 * record, and changed_ is broadcast on each state change. Callers on other threads block in Run,
 * RunWithin, Wait or Await, while calls made from the owner thread run inline. Only the last
 * keptFinished finished records stay viewable.
 */
#include "services/jobs.hpp"

#include <pthread.h>

#include <algorithm>
#include <csignal>

namespace refhost {

// Fields are read and written under the owner's mutex_; cancel is only a request, and state
// changes to Cancelled when the work returns.
struct JobContext::Job {
  std::int64_t id = 0;
  std::string name;
  JobKind kind = JobKind::Quick;
  Jobs::Work work;
  JobState state = JobState::Queued;
  JobProgress progress;
  Json result;
  std::string error;
  std::exception_ptr failure;
  bool cancel = false;
  std::function<void()> onCancel;
};

const char* StateName(JobState state) {
  switch (state) {
    case JobState::Queued: return "queued";
    case JobState::Running: return "running";
    case JobState::Done: return "done";
    case JobState::Failed: return "failed";
    case JobState::Cancelled: return "cancelled";
  }
  // Reached only for a value outside the enumerators.
  return "failed";
}

namespace {

bool Ended(JobState state) {
  return state == JobState::Done || state == JobState::Failed || state == JobState::Cancelled;
}

}  // namespace

// ---- the job's side

void JobContext::Progress(std::int64_t done, std::int64_t total, std::string step) {
  std::lock_guard lock(owner_.mutex_);
  job_->progress = {done, total, std::move(step)};
}

bool JobContext::Cancelled() const {
  std::lock_guard lock(owner_.mutex_);
  // A stopping owner counts as a cancellation for every job.
  return job_->cancel || owner_.stopping_;
}

void JobContext::OnCancel(std::function<void()> hook) {
  std::lock_guard lock(owner_.mutex_);
  job_->onCancel = std::move(hook);
}

// Read without the lock: the id never changes once the record exists. Jobs run inline by Run on
// the owner thread keep id 0 and have no entry in jobs_.
std::int64_t JobContext::Id() const { return job_->id; }

bool JobContext::WaitUntil(const std::function<bool()>& ready, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    std::uint64_t seen = 0;
    {
      std::lock_guard lock(owner_.mutex_);
      // The counter is taken before ready() is asked, so a Notify that lands between the check and
      // the wait still wakes the wait.
      seen = owner_.notifications_;
    }
    // Asked without the owner's lock: it reads state guarded by its own.
    if (ready()) return true;
    std::unique_lock lock(owner_.mutex_);
    if (auto quick = owner_.TakeQuick()) {
      lock.unlock();
      // Run outside the lock, because Execute takes mutex_ itself when it records the result.
      owner_.Execute(quick);
      continue;
    }
    if (owner_.stopping_) return false;
    const bool woken = owner_.changed_.wait_until(lock, deadline, [&] {
      return owner_.stopping_ || owner_.notifications_ != seen ||
             std::any_of(owner_.queue_.begin(), owner_.queue_.end(),
                         [](const auto& job) { return job->kind == JobKind::Quick; });
    });
    // At the deadline, ready() is asked once more and its answer returned.
    if (!woken) {
      lock.unlock();
      return ready();
    }
  }
}

// Drains every queued quick job before returning, each run outside the lock.
void JobContext::Yield() {
  std::unique_lock lock(owner_.mutex_);
  while (auto quick = owner_.TakeQuick()) {
    lock.unlock();
    owner_.Execute(quick);
    lock.lock();
  }
}

// ---- the owner

Jobs::Jobs(Options options) : options_(options), thread_([this] { Loop(); }) {}

// Queued jobs are marked cancelled and dropped from the queue. Running jobs are flagged, and their
// hooks run after the lock is released so a hook may call back into Jobs. join then waits for the
// running work to return.
Jobs::~Jobs() {
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const auto& job : queue_) {
      job->state = JobState::Cancelled;
      job->error = "the host stopped";
    }
    queue_.clear();
    for (const auto& job : running_) {
      job->cancel = true;
      if (job->onCancel) hooks.push_back(job->onCancel);
    }
  }
  for (const auto& hook : hooks) hook();
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Jobs::Loop() {
  // Signals are the faces' business (Ctrl-C, a server's stop): never this thread's.
  sigset_t all;
  sigfillset(&all);
  // Blocked on this thread only, so the process's signals go to the faces' threads.
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Checked before the queue, so no queued job starts once stopping has begun.
    if (stopping_) return;
    auto job = queue_.front();
    queue_.pop_front();
    Started(job);
    lock.unlock();
    Execute(job);
    lock.lock();
  }
}

// The caller holds mutex_; the broadcast lets Wait and Holder see the job running.
void Jobs::Started(const std::shared_ptr<Job>& job) {
  job->state = JobState::Running;
  running_.push_back(job);
  changed_.notify_all();
}

// The work runs with no lock held. Any exception is kept in failure, so that Run can rethrow it on
// the caller's thread.
void Jobs::Execute(const std::shared_ptr<Job>& job) {
  JobContext context(*this, job);
  Json result;
  std::exception_ptr failure;
  std::string error;
  try {
    result = job->work(context);
  } catch (const std::exception& e) {
    failure = std::current_exception();
    error = e.what();
  } catch (...) {
    failure = std::current_exception();
    error = "an unknown failure";
  }
  {
    std::lock_guard lock(mutex_);
    job->result = std::move(result);
    job->failure = failure;
    job->error = std::move(error);
    // A failure wins over a cancel. A cancelled job that returned normally keeps its result, which
    // Run still returns.
    job->state = failure ? JobState::Failed : job->cancel ? JobState::Cancelled : JobState::Done;
    job->onCancel = nullptr;
    job->work = nullptr;  // what it captured goes now, not when the record is dropped
    running_.erase(std::remove(running_.begin(), running_.end(), job), running_.end());
    Finish(job);
  }
  changed_.notify_all();
}

// The caller holds mutex_. Ids of the oldest finished jobs are dropped past keptFinished: with 2
// kept, finishing 1, 2 and 3 drops record 1, so View(1) gives nullopt and Wait(1) gives nullptr.
void Jobs::Finish(const std::shared_ptr<Job>& job) {
  finished_.push_back(job->id);
  while (finished_.size() > options_.keptFinished) {
    jobs_.erase(finished_.front());
    finished_.pop_front();
  }
}

// The caller holds mutex_. The first quick job anywhere in the queue is taken, overtaking
// non-quick jobs ahead of it.
std::shared_ptr<Jobs::Job> Jobs::TakeQuick() {
  const auto it =
      std::find_if(queue_.begin(), queue_.end(), [](const auto& job) { return job->kind == JobKind::Quick; });
  if (it == queue_.end()) return nullptr;
  auto job = *it;
  queue_.erase(it);
  Started(job);
  return job;
}

std::int64_t Jobs::Submit(std::string name, JobKind kind, Work work) {
  std::int64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw Busy("the host is stopping", "");
    const auto refuse = [&](const Job& holder, const std::string& what) {
      throw Busy("busy: " + holder.name + " is running; " + what + " waits until it has ended", holder.name);
    };
    // Nothing else reaches the device while an exclusive job holds it or waits
    // for it; an exclusive job waits for the short device jobs ahead of it.
    const auto conflicts = [](const Job& other) { return other.kind == JobKind::Exclusive; };
    // Quick jobs skip this check and are accepted even while an exclusive job runs or waits. A
    // non-quick job is refused while any exclusive job is running or queued, yet an exclusive job
    // is accepted behind running non-exclusive ones.
    if (kind != JobKind::Quick) {
      for (const auto& job : running_) {
        if (conflicts(*job)) refuse(*job, name);
      }
      for (const auto& job : queue_) {
        if (conflicts(*job)) refuse(*job, name);
      }
    }
    // The queue limit holds for every kind; Busy names the first running job, or nothing when none
    // runs.
    if (queue_.size() >= options_.queueLimit) {
      throw Busy("busy: too many requests wait for the device", running_.empty() ? "" : running_.front()->name);
    }
    auto job = std::make_shared<Job>();
    id = job->id = nextId_++;
    job->name = std::move(name);
    job->kind = kind;
    job->work = std::move(work);
    jobs_[id] = job;
    queue_.push_back(std::move(job));
  }
  changed_.notify_all();
  return id;
}

// Gives nullptr for an unknown or already dropped id. With a deadline, the job returned may not
// have ended yet.
std::shared_ptr<Jobs::Job> Jobs::Wait(std::int64_t id, std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return nullptr;
  auto job = it->second;
  const auto ended = [&] { return Ended(job->state); };
  if (deadline) {
    changed_.wait_until(lock, *deadline, ended);
  } else {
    changed_.wait(lock, ended);
  }
  return job;
}

Json Jobs::Run(std::string name, JobKind kind, Work work) {
  // Runs inline with a fresh record that never enters the queue or jobs_ and bypasses Submit's
  // checks, since waiting on the owner's own thread would never end. Exceptions propagate
  // directly.
  if (OnOwnerThread()) {
    // A job that asks for another: the owner is already here.
    auto job = std::make_shared<Job>();
    job->name = std::move(name);
    job->kind = kind;
    JobContext context(*this, job);
    return work(context);
  }
  const auto id = Submit(std::move(name), kind, std::move(work));
  const auto job = Wait(id, std::nullopt);
  std::lock_guard lock(mutex_);
  if (job->failure) std::rethrow_exception(job->failure);
  // Cancelled with no result throws the recorded error, or "cancelled" when none was recorded.
  if (job->state == JobState::Cancelled && job->result.is_null()) {
    throw std::runtime_error(job->error.empty() ? "cancelled" : job->error);
  }
  return job->result;
}

std::optional<Json> Jobs::RunWithin(std::string name, JobKind kind, Work work, std::chrono::milliseconds within) {
  if (OnOwnerThread()) return Run(std::move(name), kind, std::move(work));
  const auto id = Submit(std::move(name), kind, std::move(work));
  auto job = Wait(id, std::chrono::steady_clock::now() + within);
  std::unique_lock lock(mutex_);
  // Not started by the deadline: the job is withdrawn and recorded as cancelled, and nullopt tells
  // the caller it never ran.
  if (job->state == JobState::Queued) {
    queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
    job->state = JobState::Cancelled;
    job->work = nullptr;
    Finish(job);
    return std::nullopt;
  }
  // Started: what it uses belongs to the caller, so the caller waits for its end.
  changed_.wait(lock, [&] { return Ended(job->state); });
  // Unlike Run, a job cancelled without a result gives a null Json here instead of throwing.
  if (job->failure) std::rethrow_exception(job->failure);
  return job->result;
}

JobView Jobs::ViewOf(const Job& job) const {
  return {job.id, job.name, job.state, job.progress, job.result, job.error};
}

std::optional<JobView> Jobs::View(std::int64_t id) const {
  std::lock_guard lock(mutex_);
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return std::nullopt;
  return ViewOf(*it->second);
}

void Jobs::Await(std::int64_t id) {
  // Returns at once on the owner thread, where waiting would block the only thread that could end
  // the job.
  if (OnOwnerThread()) return;  // a job cannot wait for itself
  Wait(id, std::nullopt);
}

bool Jobs::Cancel(std::int64_t id) {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) return false;
    const auto& job = it->second;
    // A queued job ends at once. A running one is only flagged, and ends when its work sees
    // Cancelled(). An ended job is left alone, yet the call still returns true.
    if (job->state == JobState::Queued) {
      queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
      job->state = JobState::Cancelled;
      job->work = nullptr;
      Finish(job);
    } else if (job->state == JobState::Running) {
      job->cancel = true;
      hook = job->onCancel;
    }
  }
  if (hook) hook();
  // Bumps the counter so a job inside WaitUntil asks its condition again.
  Notify();
  return true;
}

// Reports the first running non-quick job, otherwise the first queued exclusive one.
std::optional<JobView> Jobs::Holder() const {
  std::lock_guard lock(mutex_);
  for (const auto& job : running_) {
    if (job->kind != JobKind::Quick) return ViewOf(*job);
  }
  for (const auto& job : queue_) {
    if (job->kind == JobKind::Exclusive) return ViewOf(*job);
  }
  return std::nullopt;
}

void Jobs::Notify() {
  {
    std::lock_guard lock(mutex_);
    // The counter lets WaitUntil tell a notification from a spurious wakeup.
    ++notifications_;
  }
  changed_.notify_all();
}

}  // namespace refhost
