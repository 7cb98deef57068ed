#include "platform/ui/UiLock.h"

#include <FL/Fl.H>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/ui/UiPrivate.h"

namespace {
// The thread that started the program, until UiInitMainThread names another.
std::atomic<std::thread::id> g_main_thread{std::this_thread::get_id()};
thread_local int t_depth = 0;      // holds of the calling thread
thread_local int t_permanent = 0;  // of which the main thread's permanent one
std::once_flag g_threads_once;

void Post(Fl_Awake_Handler cb, void* data) {
  detail::EnsureThreads();
  // The awake queue is bounded; a full queue refuses the entry, so retry.
  while (Fl::awake(cb, data) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct MainCall {
  std::function<void()> fn;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::exception_ptr error;
};

void RunMainCall(void* p) {
  auto* call = static_cast<MainCall*>(p);
  try {
    call->fn();
  } catch (...) {
    call->error = std::current_exception();
  }
  std::lock_guard l(call->m);
  call->done = true;
  call->cv.notify_all();
}

void RunPosted(void* p) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(p));
  detail::RunUserHandler(*fn);
}
}  // namespace

namespace detail {
void EnsureThreads() {
  std::call_once(g_threads_once, [] {
    // The first Fl::lock() sets up the window system's thread support.
    Fl::lock();
    Fl::unlock();
  });
}
}  // namespace detail

TUiLock::TUiLock() {
  detail::EnsureThreads();
  Fl::lock();
  ++t_depth;
}

TUiLock::~TUiLock() {
  --t_depth;
  Fl::unlock();
  if (t_depth == 0 && !UiIsMainThread()) Fl::awake();
}

bool UiIsMainThread() { return std::this_thread::get_id() == g_main_thread.load(); }

void UiInitMainThread() {
  g_main_thread.store(std::this_thread::get_id());
  if (t_permanent == 0) {
    detail::EnsureThreads();
    Fl::lock();
    ++t_depth;
    t_permanent = 1;
    // FLTK makes the mutex of its posted-work queue on first use of the queue.
    // A plain wake-up does not use the queue (the loop would make the mutex
    // later, while workers may already post), so post one piece of work here,
    // before any worker exists.
    Fl::awake([](void*) {}, nullptr);
  }
}

void UiDoneMainThread() {
  if (t_permanent != 0) {
    t_permanent = 0;
    --t_depth;
    Fl::unlock();
  }
}

void UiHoldForExit() {
  detail::EnsureThreads();
  Fl::lock();
  ++t_depth;
}

int UiLockDepth() { return t_depth; }

void UiWake() {
  detail::EnsureThreads();
  Fl::awake();
}

void UiRunOnMain(const std::function<void()>& fn) {
  if (UiIsMainThread()) {
    fn();
    return;
  }
  MainCall call;
  call.fn = fn;
  TUiUnlockAll unlocked;
  Post(RunMainCall, &call);
  {
    std::unique_lock l(call.m);
    call.cv.wait(l, [&] { return call.done; });
  }
  if (call.error) std::rethrow_exception(call.error);
}

void UiPost(std::function<void()> fn) {
  Post(RunPosted, new std::function<void()>(std::move(fn)));
}

TUiUnlockAll::TUiUnlockAll() {
  // The main thread keeps one hold: its loop gives that one back itself.
  int keep = UiIsMainThread() ? std::min(t_depth, 1) : 0;
  while (t_depth > keep) {
    --t_depth;
    Fl::unlock();
    ++released_;
  }
  if (released_ > 0 && !UiIsMainThread()) Fl::awake();
}

TUiUnlockAll::~TUiUnlockAll() {
  for (int i = 0; i < released_; ++i) {
    Fl::lock();
    ++t_depth;
  }
}
