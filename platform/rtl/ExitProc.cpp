/*
 * Keeps a mutex-guarded chain of exit procedures and runs it when the process ends. Both forms of
 * ReportUnhandled and the terminate handler finish in ProgramEnd, which takes the head off, runs
 * it without holding the lock and goes on with the head it left behind. An atomic flag lets only
 * one caller walk the chain.
 */
#include "platform/rtl/ExitProc.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UserInteraction.h"

namespace {

struct Chain {
  std::mutex lock;
  ExitProcedure head = nullptr;
  // What was the head when each procedure was installed, so that the chain
  // goes on even past a procedure that forgot to restore it.
  std::vector<std::pair<ExitProcedure, ExitProcedure>> installed;
};

// Created on first use, so procedures can be installed even from static initialisers.
Chain& TheChain() {
  static Chain* chain = new Chain;  // never destroyed
  return *chain;
}

std::atomic<std::size_t> gHeap{0};
std::atomic<std::size_t> gStack{0};
std::atomic<bool> gEnding{false};
std::atomic<pid_t> gEndingThread{0};

constexpr std::size_t kMinHeap = 32u * 1024u * 1024u;

void OnTerminate() {
  if (auto e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      // Does not return; the ProgramEnd below serves the cases of no exception or one not derived
      // from std::exception.
      ReportUnhandled(ex);
    } catch (...) {
    }
  }
  ProgramEnd();
}

}  // namespace

void InitSystem(std::size_t heapBytes, std::size_t stackBytes) {
  gHeap = std::max(heapBytes, kMinHeap);
  gStack = stackBytes;
  std::set_terminate(&OnTerminate);
}

std::size_t RunTimeHeapSize() { return gHeap; }
std::size_t RunTimeStackSize() { return gStack; }

ExitProcedure ExitProcHead() {
  Chain& c = TheChain();
  std::lock_guard guard(c.lock);
  return c.head;
}

void SetExitProcHead(ExitProcedure proc) {
  Chain& c = TheChain();
  std::lock_guard guard(c.lock);
  c.head = proc;
}

ExitProcedure InstallExitProc(ExitProcedure proc) {
  Chain& c = TheChain();
  std::lock_guard guard(c.lock);
  ExitProcedure previous = c.head;
  c.installed.emplace_back(proc, previous);
  c.head = proc;
  return previous;
}

void ProgramEnd() {
  // A second caller (an exit procedure or another thread ending the program
  // at the same time) waits for the first one's _exit.
  if (gEnding.exchange(true)) {
    // Waiting here would hang the thread on itself. The rest of the chain is skipped.
    if (gEndingThread.load() == gettid()) _exit(0);  // an exit procedure ended the program itself
    for (;;) pause();
  }
  gEndingThread = gettid();
  Chain& c = TheChain();
  std::vector<ExitProcedure> done;
  for (;;) {
    ExitProcedure proc;
    ExitProcedure fallback = nullptr;
    {
      std::lock_guard guard(c.lock);
      proc = c.head;
      if (!proc) break;
      // Clearing the head first shows afterwards whether the procedure set a new one. The lock
      // must be released before the call, because the procedure may call SetExitProcHead, which
      // takes the same non-recursive mutex.
      c.head = nullptr;
      // Searched from the newest entry, so a procedure installed twice gets its latest
      // predecessor.
      for (auto it = c.installed.rbegin(); it != c.installed.rend(); ++it)
        if (it->first == proc) {
          fallback = it->second;
          break;
        }
    }
    if (std::find(done.begin(), done.end(), proc) != done.end()) break;  // a loop in the chain
    done.push_back(proc);
    try {
      proc();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "exit procedure failed: %s\n", e.what());
    } catch (...) {
    }
    std::lock_guard guard(c.lock);
    // With A installed before B, the entries are (A, null) and (B, A). If B leaves the head null,
    // A runs next; after A the fallback is null and the loop ends.
    if (!c.head) c.head = fallback;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(0);
}

void ReportUnhandled(const std::exception& e) {
  std::string text = e.what();
  if (const auto* ex = dynamic_cast<const Exception*>(&e))
    text = std::string("Exception ") + ex->ClassName() + ":\r" + ex->Message();
  try {
    // If the box itself throws, the text still reaches stderr.
    User().MessageBox(BoxKind::Error, "Unhandled exception", text);
  } catch (...) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  ProgramEnd();
}

void ReportUnhandled() {
  try {
    if (auto e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    ReportUnhandled(ex);
  } catch (...) {
    ReportUnhandled(Exception("Unknown exception"));
  }
  ProgramEnd();
}
