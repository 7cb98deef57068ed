#include "platform/rtl/Threads.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A worker whose body waits until the test lets it go, and which tells the
// test when its object is destroyed.
class Worker : public TThread {
 public:
  Worker(std::atomic<bool>& destroyed, bool suspended = true) : TThread(suspended), destroyed_(destroyed) {}
  ~Worker() override { destroyed_ = true; }
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::atomic<bool> sawTerminated{false};
  std::atomic<int> nice{-100};
  std::atomic<bool> worker{false};
  std::atomic<TThread*> current{nullptr};

 protected:
  void Execute() override {
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    worker = TThread::IsWorker();
    current = TThread::Current();
    started = true;
    while (!release) std::this_thread::sleep_for(1ms);
    sawTerminated = Terminated();
  }

 private:
  std::atomic<bool>& destroyed_;
};

template <class F>
bool Eventually(F f, std::chrono::milliseconds limit = 5000ms) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!f()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(TThread, SuspendedUntilResumedThenFreesItself) {
  std::atomic<bool> destroyed{false};
  auto* w = new Worker(destroyed);
  TThreadHandle h = w->Handle();
  w->FreeOnTerminate = true;
  w->SetPriority(tpLower);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(w->started);   // created suspended
  EXPECT_TRUE(h.Running());   // the handle names it from its creation
  w->Resume();
  ASSERT_TRUE(Eventually([&] { return w->started.load(); }));
  EXPECT_TRUE(w->worker);
  EXPECT_EQ(w->current, w);
  EXPECT_FALSE(TThread::IsWorker());  // the test's own thread is none
  // Index 2 is one step below normal: a lowered nice value for that thread
  // alone, counted from the process's own (the test may run under "nice").
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  EXPECT_EQ(w->nice, std::min(base + 10, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), base);
  w->release = true;
  ASSERT_TRUE(h.WaitForEnd(5000ms));
  ASSERT_TRUE(Eventually([&] { return destroyed.load(); }));
  EXPECT_FALSE(h.Running());
}

TEST(TThread, TerminateOnlySetsTheFlag) {
  std::atomic<bool> destroyed{false};
  auto* w = new Worker(destroyed);
  TThreadHandle h = w->Handle();
  w->FreeOnTerminate = true;
  w->Resume();
  ASSERT_TRUE(Eventually([&] { return w->started.load(); }));
  h.Terminate();
  EXPECT_TRUE(h.Terminated());
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(h.Running());  // the body goes on until it looks at the flag
  EXPECT_FALSE(destroyed);
  w->release = true;
  ASSERT_TRUE(h.WaitForEnd(5000ms));
  ASSERT_TRUE(Eventually([&] { return destroyed.load(); }));
}

TEST(TThread, StaleHandleReachesNothing) {
  std::atomic<bool> destroyedOld{false}, destroyedNew{false};
  auto* old = new Worker(destroyedOld);
  TThreadHandle stale = old->Handle();
  old->FreeOnTerminate = true;
  old->release = true;
  old->Resume();
  ASSERT_TRUE(stale.WaitForEnd(5000ms));
  ASSERT_TRUE(Eventually([&] { return destroyedOld.load(); }));

  // A new worker of the same kind runs now; the old handle must not stop it.
  auto* fresh = new Worker(destroyedNew);
  TThreadHandle current = fresh->Handle();
  fresh->FreeOnTerminate = true;
  fresh->Resume();
  ASSERT_TRUE(Eventually([&] { return fresh->started.load(); }));
  stale.Terminate();
  EXPECT_FALSE(stale.Running());
  EXPECT_TRUE(stale.Terminated());
  EXPECT_FALSE(current.Terminated());
  fresh->release = true;
  ASSERT_TRUE(current.WaitForEnd(5000ms));
  ASSERT_TRUE(Eventually([&] { return destroyedNew.load(); }));
  EXPECT_TRUE(TThreadHandle().Terminated());  // an empty handle names nothing
  TThreadHandle().Terminate();                // and stopping through it is harmless
}

TEST(TThread, ManyHandlesRacingTheEnd) {
  // Stop requests from other threads while workers end and free themselves.
  for (int round = 0; round < 50; ++round) {
    std::atomic<bool> destroyed{false};
    auto* w = new Worker(destroyed);
    TThreadHandle h = w->Handle();
    w->FreeOnTerminate = true;
    w->release = true;
    std::thread stopper([h] {
      for (int i = 0; i < 100; ++i) {
        h.Terminate();
        (void)h.Running();
      }
    });
    w->Resume();
    stopper.join();
    ASSERT_TRUE(h.WaitForEnd(5000ms));
    ASSERT_TRUE(Eventually([&] { return destroyed.load(); }));
  }
}

// A lowered worker starts a worker of the default step, as the print job
// starts the next scanner: the new one must not inherit the lowered value.
class Starter : public TThread {
 public:
  Starter(std::atomic<bool>& innerDestroyed, std::atomic<int>& innerNice)
      : TThread(true), innerDestroyed_(innerDestroyed), innerNice_(innerNice) {}

 protected:
  void Execute() override {
    auto* inner = new Worker(innerDestroyed_);
    TThreadHandle h = inner->Handle();
    inner->FreeOnTerminate = true;
    inner->Resume();
    while (!inner->started) std::this_thread::sleep_for(1ms);
    innerNice_ = inner->nice.load();
    inner->release = true;
    h.WaitForEnd(5000ms);
  }

 private:
  std::atomic<bool>& innerDestroyed_;
  std::atomic<int>& innerNice_;
};

TEST(TThread, DefaultStepIsNotInheritedFromALoweredCreator) {
  if (geteuid() != 0) GTEST_SKIP() << "raising a thread's nice value back needs privileges";
  std::atomic<bool> innerDestroyed{false};
  std::atomic<int> innerNice{-100};
  auto* s = new Starter(innerDestroyed, innerNice);
  TThreadHandle h = s->Handle();
  s->FreeOnTerminate = true;
  s->SetPriority(tpLower);
  s->Resume();
  ASSERT_TRUE(h.WaitForEnd(5000ms));
  ASSERT_TRUE(Eventually([&] { return innerDestroyed.load(); }));
  EXPECT_EQ(innerNice, getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())));
}

class Thrower : public TThread {
 public:
  Thrower() : TThread(true) {}

 protected:
  void Execute() override { throw std::runtime_error("worker failed"); }
};

TEST(TThread, ExceptionInBodyEndsOnlyThatWorker) {
  auto* t = new Thrower;
  TThreadHandle h = t->Handle();
  t->FreeOnTerminate = true;
  t->Resume();
  EXPECT_TRUE(h.WaitForEnd(5000ms));
}

TEST(TThread, OwnedWorkerWaitedForAndHooksRun) {
  std::atomic<int> starts{0}, ends{0};
  TThread::SetWorkerHooks([&] { ++starts; }, [&] { ++ends; });
  std::atomic<bool> destroyed{false};
  {
    Worker w(destroyed, /*suspended=*/true);
    w.release = true;
    w.Resume();
    w.Resume();  // a second resume starts nothing
    w.WaitFor();
    EXPECT_TRUE(w.started);
    EXPECT_FALSE(w.Handle().Running());
  }
  EXPECT_TRUE(destroyed);
  TThread::SetWorkerHooks(nullptr, nullptr);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

TEST(TThread, NeverResumedWorkerIsFreedByItsOwner) {
  std::atomic<bool> destroyed{false};
  auto* w = new Worker(destroyed);
  TThreadHandle h = w->Handle();
  delete w;
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(h.Running());
  EXPECT_FALSE(w == nullptr);
}

}  // namespace
