// The thread class. A thread object is created suspended (or running), runs
// its virtual Execute once on a thread of its own, and frees itself when the
// body ends if FreeOnTerminate is set. Stopping is cooperative: Terminate only
// sets the flag that the body polls.
//
// Handles: TThreadHandle names a worker only while its body runs (from
// creation until Execute returns). Through a handle whose worker has ended,
// Terminate does nothing and Running is false.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace detail { struct ThreadControl; }

// The seven priority steps: 0 idle class; 1..5 regular class with delta
// -31, -16, 0, +16, +31; 6 time-critical. Index 3 is the default.
enum TThreadPriority : int {
  tpIdle = 0, tpLowest = 1, tpLower = 2, tpNormal = 3, tpHigher = 4, tpHighest = 5, tpTimeCritical = 6
};

class TThread;

class TThreadHandle {
 public:
  TThreadHandle() = default;
  // True while the named worker exists and its body has not ended.
  bool Running() const;
  // Sets the worker's stop flag while it runs; does nothing otherwise.
  void Terminate() const;
  // The worker's stop flag; true when the handle names no running worker.
  bool Terminated() const;
  // Waits until the named body has ended (true) or the time ran out (false).
  // Meant for tests and shutdown code; the program never waits for workers.
  bool WaitForEnd(std::chrono::milliseconds timeout) const;
  bool Empty() const { return control_.expired(); }
  void Reset() { control_.reset(); }

 private:
  friend class TThread;
  explicit TThreadHandle(std::weak_ptr<detail::ThreadControl> c) : control_(std::move(c)) {}
  std::weak_ptr<detail::ThreadControl> control_;
};

class TThread {
 public:
  // createSuspended false starts the body at once, from this constructor:
  // before a derived class's own constructor has run. A derived class is
  // therefore created suspended and resumed once it is whole.
  explicit TThread(bool createSuspended);
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts a suspended thread; nothing when it runs or has run already.
  void Resume();
  // Sets the stop flag only.
  void Terminate();
  bool Terminated() const;
  // Priority index 0..6 (see TThreadPriority); applied to this thread alone
  // when it starts running, or at once when it runs already.
  void SetPriority(int index);
  int Priority() const;
  // The weak handle naming this worker while it runs.
  TThreadHandle Handle() const;
  // Waits for the body to end (not for a FreeOnTerminate thread).
  void WaitFor();

  // The object deletes itself after Execute when set (before Resume).
  std::atomic<bool> FreeOnTerminate{false};

  // The thread object whose body runs on the calling thread; nullptr on the
  // main thread and on threads this class did not start.
  static TThread* Current();
  // True on a thread started by this class (a worker).
  static bool IsWorker();
  // Called on each worker as its first and last action (the class library
  // gives each worker its own anchor block and message queue there).
  static void SetWorkerHooks(std::function<void()> onStart, std::function<void()> onEnd);

 protected:
  virtual void Execute() = 0;

 private:
  static void Run(TThread* self, std::shared_ptr<detail::ThreadControl> control);
  std::shared_ptr<detail::ThreadControl> control_;
};
