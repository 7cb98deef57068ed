#include "platform/rtl/Threads.h"

#include <sys/resource.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/rtl/Exceptions.h"

namespace detail {

// Shared by the thread object, its running body and every handle. The object
// may be gone while handles live on; a handle only ever touches this block.
struct ThreadControl {
  std::mutex lock;
  std::condition_variable ended_cv;
  std::atomic<bool> terminated{false};
  bool started = false;
  bool running = false;  // created and body not yet ended
  bool ended = false;
  int priority = tpNormal;
  pid_t tid = 0;
};

}  // namespace detail

namespace {

thread_local TThread* tCurrent = nullptr;
thread_local bool tWorker = false;

struct Hooks {
  std::mutex lock;
  std::function<void()> onStart, onEnd;
};
Hooks& TheHooks() {
  static Hooks* hooks = new Hooks;  // never destroyed: workers may outlive main's statics
  return *hooks;
}

// The process's own nice value (its main thread's), which the regular
// steps count from: a program started with "nice" keeps its workers below
// its main thread by the same steps.
int BaseNice() {
  static const int base = [] {
    errno = 0;
    const int n = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return (n == -1 && errno != 0) ? 0 : n;
  }();
  return base;
}

// Nice values for the seven steps: idle is the lowest there is, the others
// lie around the process's own value. The time-critical and raised steps
// need privileges and quietly stay where they are without them.
int NiceFor(int index) {
  static const int kOffset[7] = {0, 15, 10, 0, -5, -10, -15};
  if (index < 0) index = 0;
  if (index > 6) index = 6;
  if (index == tpIdle) return 19;
  const int nice = BaseNice() + kOffset[index];
  return nice < -20 ? -20 : nice > 19 ? 19 : nice;
}

void ApplyPriority(pid_t tid, int index) {
  if (tid == 0) return;
  // On Linux the nice value of a thread id belongs to that thread alone.
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(index));
}

}  // namespace

bool TThreadHandle::Running() const {
  auto c = control_.lock();
  if (!c) return false;
  std::lock_guard guard(c->lock);
  return c->running;
}

void TThreadHandle::Terminate() const {
  auto c = control_.lock();
  if (!c) return;
  std::lock_guard guard(c->lock);
  if (c->running) c->terminated = true;
}

bool TThreadHandle::Terminated() const {
  auto c = control_.lock();
  if (!c) return true;
  std::lock_guard guard(c->lock);
  return !c->running || c->terminated;
}

bool TThreadHandle::WaitForEnd(std::chrono::milliseconds timeout) const {
  auto c = control_.lock();
  if (!c) return true;
  std::unique_lock guard(c->lock);
  return c->ended_cv.wait_for(guard, timeout, [&] { return !c->running; });
}

TThread::TThread(bool createSuspended) : control_(std::make_shared<detail::ThreadControl>()) {
  control_->running = true;
  if (!createSuspended) Resume();
}

TThread::~TThread() {
  auto c = control_;
  std::unique_lock guard(c->lock);
  if (c->started && !c->ended && tCurrent != this) {
    // Freed by its owner while it runs: wait for the body, as it uses the object.
    c->ended_cv.wait(guard, [&] { return c->ended; });
  }
  c->running = false;
  c->ended_cv.notify_all();
}

void TThread::Resume() {
  auto c = control_;
  {
    std::lock_guard guard(c->lock);
    if (c->started) return;
    c->started = true;
  }
  try {
    std::thread(&TThread::Run, this, c).detach();
  } catch (const std::system_error& e) {
    std::lock_guard guard(c->lock);
    c->started = false;
    throw EThreadError(std::string("Thread creation error: ") + e.what());
  }
}

void TThread::Terminate() { control_->terminated = true; }

bool TThread::Terminated() const { return control_->terminated; }

void TThread::SetPriority(int index) {
  if (index < tpIdle) index = tpIdle;
  if (index > tpTimeCritical) index = tpTimeCritical;
  std::lock_guard guard(control_->lock);
  control_->priority = index;
  if (control_->tid != 0 && !control_->ended) ApplyPriority(control_->tid, index);
}

int TThread::Priority() const {
  std::lock_guard guard(control_->lock);
  return control_->priority;
}

TThreadHandle TThread::Handle() const { return TThreadHandle(control_); }

void TThread::WaitFor() {
  auto c = control_;
  if (tCurrent == this || FreeOnTerminate) return;
  std::unique_lock guard(c->lock);
  if (!c->started) return;
  c->ended_cv.wait(guard, [&] { return c->ended; });
}

TThread* TThread::Current() { return tCurrent; }

bool TThread::IsWorker() { return tWorker; }

void TThread::SetWorkerHooks(std::function<void()> onStart, std::function<void()> onEnd) {
  Hooks& h = TheHooks();
  std::lock_guard guard(h.lock);
  h.onStart = std::move(onStart);
  h.onEnd = std::move(onEnd);
}

void TThread::Run(TThread* self, std::shared_ptr<detail::ThreadControl> control) {
  tCurrent = self;
  tWorker = true;
  {
    std::lock_guard guard(control->lock);
    control->tid = gettid();
    // Also the default step: a new thread inherits its creator's nice value,
    // and a worker started by a lowered worker must not stay lowered.
    ApplyPriority(control->tid, control->priority);
  }
  std::function<void()> onStart, onEnd;
  {
    Hooks& h = TheHooks();
    std::lock_guard guard(h.lock);
    onStart = h.onStart;
    onEnd = h.onEnd;
  }
  try {
    if (onStart) onStart();
    self->Execute();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "thread ended by an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "thread ended by an unknown exception\n");
  }
  try {
    if (onEnd) onEnd();
  } catch (...) {
  }
  bool freeIt = self->FreeOnTerminate;
  {
    // From here on no handle leads to this worker.
    std::lock_guard guard(control->lock);
    control->running = false;
    if (freeIt) {
      control->ended = true;
      control->ended_cv.notify_all();
    }
  }
  if (freeIt) {
    delete self;  // the destructor sees ended and tCurrent == self: no wait
  } else {
    std::lock_guard guard(control->lock);
    control->ended = true;
    control->ended_cv.notify_all();
  }
  tCurrent = nullptr;
}
