// A scripted user for tests: records every request the program makes of the
// user (kind, caption, exact text, thread) and answers from a script.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/UserInteraction.h"

class ScriptedUser : public UserInteraction {
 public:
  struct Record {
    std::string what;   // "error", "info", "warning", "question", "file", "jobprops"
    std::string title;
    std::string text;
    std::thread::id thread;
  };

  ScriptedUser() { previous_ = SetUser(this); }
  ~ScriptedUser() override { SetUser(previous_); }
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  // Answers given in order; when the script runs out, boxes get OK / No,
  // the file dialog is cancelled and the job properties are left alone.
  void AnswerBox(BoxAnswer a) { std::lock_guard l(m_); boxes_.push_back(a); }
  void AnswerFile(std::optional<std::string> f) { std::lock_guard l(m_); files_.push_back(std::move(f)); }
  // Edits the options as the user would; return false to cancel.
  void AnswerJobProperties(std::function<bool(std::vector<JobOption>&)> f) { std::lock_guard l(m_); jobs_.push_back(std::move(f)); }

  std::vector<Record> Records() const { std::lock_guard l(m_); return records_; }
  std::size_t Count() const { std::lock_guard l(m_); return records_.size(); }
  // Waits until at least n requests were made (true) or the time ran out.
  bool WaitFor(std::size_t n, int ms = 5000) {
    std::unique_lock l(m_);
    return cv_.wait_for(l, std::chrono::milliseconds(ms), [&] { return records_.size() >= n; });
  }

  BoxAnswer MessageBox(BoxKind kind, const std::string& title, const std::string& text) override {
    static const char* names[] = {"error", "info", "warning", "question"};
    std::lock_guard l(m_);
    records_.push_back({names[static_cast<int>(kind)], title, text, std::this_thread::get_id()});
    cv_.notify_all();
    if (!boxes_.empty()) { BoxAnswer a = boxes_.front(); boxes_.pop_front(); return a; }
    return (kind == BoxKind::Warning || kind == BoxKind::Question) ? BoxAnswer::No : BoxAnswer::Ok;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest& r) override {
    std::lock_guard l(m_);
    records_.push_back({"file", r.title, r.filterName, std::this_thread::get_id()});
    cv_.notify_all();
    if (!files_.empty()) { auto f = files_.front(); files_.pop_front(); return f; }
    return std::nullopt;
  }
  bool JobProperties(const std::string& queue, std::vector<JobOption>& options) override {
    std::function<bool(std::vector<JobOption>&)> f;
    {
      std::lock_guard l(m_);
      records_.push_back({"jobprops", queue, "", std::this_thread::get_id()});
      cv_.notify_all();
      if (jobs_.empty()) return false;
      f = std::move(jobs_.front());
      jobs_.pop_front();
    }
    return f(options);
  }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<BoxAnswer> boxes_;
  std::deque<std::optional<std::string>> files_;
  std::deque<std::function<bool(std::vector<JobOption>&)>> jobs_;
  std::vector<Record> records_;
  UserInteraction* previous_ = nullptr;
};
