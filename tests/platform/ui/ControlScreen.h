// For the tests that look at a control on the screen: its pels as its window
// draws them, and mouse events at a point of it. The window is drawn into an
// image, so other windows on the screen (tests run side by side) cannot cover
// the control.
#pragma once
#include <FL/Fl.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

namespace uitest {

struct ControlPels {
  int width = 0, height = 0;
  std::vector<TColor> pels;  // row 0 at the top; empty while not on a window

  // The pel at (x, y) in the control's own coordinates (lower-left origin);
  // clDefault while there is no image.
  TColor At(int x, int y) const {
    if (pels.empty()) return clDefault;
    return pels[static_cast<std::size_t>(height - 1 - y) * width + x];
  }
};

// On the main thread, with the control's window shown.
inline ControlPels GrabControl(TControl* c) {
  int wx = 0, wy = 0, w = 0, h = 0;
  c->GetWindowRect(wx, wy, w, h);
  ControlPels out;
  Fl_Window* win = c->Widget() ? c->Widget()->window() : nullptr;
  if (!win) return out;
  Fl_Image_Surface surface(win->w(), win->h());
  surface.set_current();
  surface.draw(win, 0, 0);
  std::unique_ptr<Fl_RGB_Image> image(surface.image());
  Fl_Display_Device::display_device()->set_current();
  const auto* d = reinterpret_cast<const unsigned char*>(image->data()[0]);
  const int line = image->ld() ? image->ld() : image->w() * image->d();
  out.width = w;
  out.height = h;
  out.pels.reserve(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = d + static_cast<std::size_t>(wy + y) * line + (wx + x) * image->d();
      out.pels.push_back((p[0] << 16) | (p[1] << 8) | p[2]);
    }
  return out;
}

// Sends a mouse event at (x, y) of the control (own coordinates, lower-left
// origin) to its window as the window system would; held: the left button is
// down during the event.
inline void SendMouse(TControl* c, int event, int x, int y, bool held) {
  int wx = 0, wy = 0, w = 0, h = 0;
  c->GetWindowRect(wx, wy, w, h);
  Fl_Window* win = c->Widget()->window();
  Fl::e_x = wx + x;
  Fl::e_y = wy + (h - 1 - y);
  Fl::e_x_root = win->x() + Fl::e_x;
  Fl::e_y_root = win->y() + Fl::e_y;
  Fl::e_keysym = FL_Button + 1;
  Fl::e_state = held ? FL_BUTTON1 : 0;
  Fl::e_clicks = 0;
  Fl::e_is_click = 0;
  Fl::handle(event, win);
}

}  // namespace uitest
