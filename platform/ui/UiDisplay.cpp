// The connection to the display, opened on first use.
#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>

#include "platform/ui/UiPrivate.h"

namespace detail {
namespace {
bool g_display_open = false;
}

bool EnsureDisplay() {
  if (g_display_open) return true;
  const char* d = std::getenv("DISPLAY");
  if (d == nullptr || *d == '\0') return false;
  fl_open_display();
  g_display_open = true;
  return true;
}

bool DisplayOpen() { return g_display_open; }
int ScreenWidth() { return EnsureDisplay() ? Fl::w() : 1280; }
int ScreenHeight() { return EnsureDisplay() ? Fl::h() : 1024; }
}  // namespace detail
