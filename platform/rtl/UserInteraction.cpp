/*
 * Routes questions to the user through one process-wide atomic pointer; while it is null, User
 * hands out the static console object, so callers never test for null.
 */
#include "platform/rtl/UserInteraction.h"

#include <atomic>
#include <cstdio>

namespace {
class ConsoleUser final : public UserInteraction {
 public:
  BoxAnswer MessageBox(BoxKind kind, const std::string& title, const std::string& text) override {
    std::string t = text;
    for (char& c : t) if (c == '\r') c = '\n';
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), t.c_str());
    return (kind == BoxKind::Warning || kind == BoxKind::Question) ? BoxAnswer::No : BoxAnswer::Ok;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  bool JobProperties(const std::string&, std::vector<JobOption>&) override { return false; }
};
ConsoleUser g_console;
std::atomic<UserInteraction*> g_user{nullptr};
}  // namespace

UserInteraction& User() {
  UserInteraction* u = g_user.load(std::memory_order_acquire);
  return u ? *u : g_console;
}

// The pointer isn't owned: the installed object must outlive any reference User has given out. The
// returned previous user lets a caller restore it.
UserInteraction* SetUser(UserInteraction* user) {
  return g_user.exchange(user, std::memory_order_acq_rel);
}
