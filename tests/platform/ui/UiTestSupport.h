// Helpers for the class library's tests: the main thread runs the window
// system's loop while a test thread drives it; synthetic mouse and keyboard
// events; finding windows and buttons by their text; a private prefix.
#pragma once
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/os/NameSpace.h"
#include "platform/ui/UiLock.h"

namespace uitest {

inline bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

#define UI_NEED_DISPLAY() \
  if (!uitest::HaveDisplay()) GTEST_SKIP() << "needs an X display (DISPLAY unset)"

// A folder of the test's own, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string base = std::filesystem::temp_directory_path() / "qui-XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    char* p = mkdtemp(buf.data());
    path_ = p ? p : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Points the C: drive at a private folder for the whole test program.
class PrefixEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>();
    setenv("QUORBELIN_PREFIX", (dir_->path() + "/drive_c").c_str(), 1);
    setenv("HOME", dir_->path().c_str(), 1);
    setenv("QUORBELIN_BEEP", "off", 1);
    ResetNameSpace();
  }
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<TempDir> dir_;
};

// Runs body on a test thread while this (the main) thread runs the loop; the
// main thread must hold its permanent lock (UiInitMainThread). Exceptions of
// the body are passed back.
inline void RunWithLoop(const std::function<void()>& body, int timeoutMs = 20000) {
  std::atomic<bool> done{false};
  std::exception_ptr error;
  std::thread t([&] {
    try {
      body();
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    UiWake();
  });
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done && std::chrono::steady_clock::now() < until) {
    TUiUnlockAll keepOne;
    Fl::wait(0.02);
  }
  if (!done) {
    ADD_FAILURE() << "test thread did not finish in time";
    t.detach();
    return;
  }
  t.join();
  if (error) std::rethrow_exception(error);
}

// Waits (on a test thread) until cond, checked on the main thread, is true.
inline bool WaitUntil(const std::function<bool()>& cond, int ms = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    bool ok = false;
    UiRunOnMain([&] { ok = cond(); });
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// --- on the main thread ---------------------------------------------------
inline Fl_Window* FindWindow(const std::string& title) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->label() && title == w->label() && w->shown()) return w;
  return nullptr;
}

inline Fl_Widget* FindByLabel(Fl_Group* g, const std::string& label) {
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* c = g->child(i);
    if (c->label() && label == c->label()) return c;
    if (Fl_Group* cg = c->as_group())
      if (Fl_Widget* r = FindByLabel(cg, label)) return r;
  }
  return nullptr;
}

// A left click at window coordinates (x, y) of win, through the dispatch a
// real click takes.
inline void ClickAt(Fl_Window* win, int x, int y) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = win->x() + x;
  Fl::e_y_root = win->y() + y;
  Fl::e_keysym = FL_Button + 1;
  Fl::e_state = FL_BUTTON1;
  Fl::e_clicks = 0;
  Fl::e_is_click = 1;
  Fl::handle(FL_PUSH, win);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, win);
}

inline void ClickWidget(Fl_Widget* w) {
  Fl_Window* win = w->as_window() ? w->as_window() : w->window();
  ClickAt(win, w->x() + w->w() / 2, w->y() + w->h() / 2);
}

inline void KeyTo(Fl_Window* win, int key, const char* text = "") {
  Fl::e_keysym = key;
  Fl::e_text = const_cast<char*>(text);
  Fl::e_length = static_cast<int>(std::strlen(text));
  Fl::e_state = 0;
  Fl::handle(FL_KEYDOWN, win);
}

}  // namespace uitest
