// The one UI lock. Every control property read or write takes it, from any
// thread; the main thread holds it except while its loop waits for events.
// It is recursive. When a worker thread releases its outermost hold, the main
// loop is woken so that the change shows at once.
//
// Nothing may wait (for a box's answer, a thread, a pause) while holding it:
// the class library releases it itself around its waits.
#pragma once
#include <functional>

class TUiLock {
 public:
  TUiLock();
  ~TUiLock();
  TUiLock(const TUiLock&) = delete;
  TUiLock& operator=(const TUiLock&) = delete;
};

// True on the main thread (the thread that runs the message loop: the one that
// called UiInitMainThread, else the thread that started the program).
bool UiIsMainThread();
// Makes the calling thread the main thread and takes the lock for it, for good
// (until UiDoneMainThread). TApplication does this; tests that run a loop of
// their own call it first.
void UiInitMainThread();
// Gives the main thread's permanent hold back (test fixtures).
void UiDoneMainThread();
// Takes the lock for the calling thread for good: from now on a worker that
// touches a control waits until the process ends. The main block calls it
// just before freeing the application object, so that no worker still
// running can reach a freed window (boxes shown meanwhile still work).
void UiHoldForExit();
// How often the calling thread holds the lock now.
int UiLockDepth();
// Wakes the main loop.
void UiWake();

// Runs fn on the main thread and returns when it has run (at once when called
// on the main thread). Used by workers and tests; exceptions thrown by fn are
// passed back to the caller. The caller must not hold the lock.
void UiRunOnMain(const std::function<void()>& fn);
// Queues fn to run on the main thread and returns at once.
void UiPost(std::function<void()> fn);

// While one of these lives, the calling thread's holds on the UI lock are
// given back (the main thread keeps its permanent one, which its loop
// releases itself); they are taken again on destruction. Used around waits.
class TUiUnlockAll {
 public:
  TUiUnlockAll();
  ~TUiUnlockAll();
  TUiUnlockAll(const TUiUnlockAll&) = delete;
  TUiUnlockAll& operator=(const TUiUnlockAll&) = delete;

 private:
  int released_ = 0;
};
