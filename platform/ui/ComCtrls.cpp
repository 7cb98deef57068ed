/*
 * Draws a slider and a tabbed notebook with FLTK widgets, keeping the authoritative state in the
 * control objects and copying it to the widgets. The slider clips what it is given and reports a
 * change once the lock block has ended. The notebook derives its tabs from the page captions
 * whenever they are needed, and rebuilds the tab widgets when those captions differ from the ones
 * last built. Clicks, page-turn buttons and program calls meet in ChangePage, which updates the
 * widgets under the UI lock and then runs the handler. Adding or removing a page and finishing a
 * load set the current page directly, with no event.
 */
#include "platform/ui/ComCtrls.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiPrivate.h"

using detail::ControlAccess;
using detail::RunUserHandler;

// ===========================================================================
// TTrackBar
struct TrackBarAccess {
  // FLTK calls this while the user drags. The slider's double is rounded to a whole position, so
  // 6.6 becomes 7, and StorePosition reports whether that differs from the stored one. The handler
  // runs after the inner block has given the lock back.
  static void Moved(Fl_Widget* w, void* p) {
    auto* t = static_cast<TTrackBar*>(p);
    auto* s = static_cast<Fl_Slider*>(w);
    bool changed;
    {
      TUiLock l;
      auto v = static_cast<LONG>(std::lround(s->value()));
      changed = t->StorePosition(v);
      // Writes the stored whole number back so that knob and position_ agree. Setting value() from
      // code does not invoke the callback, so this cannot loop.
      s->value(t->position_);
    }
    if (changed) RunUserHandler([t] { if (t->OnChange) t->OnChange(t); });
  }
};

namespace {
class SliderWidget : public Fl_Slider {
 public:
  explicit SliderWidget(TTrackBar* t) : Fl_Slider(0, 0, 20, 20) {
    type(FL_HOR_NICE_SLIDER);
    step(1);
    // Reports during the drag, not just when the mouse button is released.
    when(FL_WHEN_CHANGED);
    callback(TrackBarAccess::Moved, t);
  }
  int handle(int e) override {
    return detail::HandleWithCursor<Fl_Slider>(this, e);
  }
};
}  // namespace

TTrackBar::TTrackBar(TComponent* owner) : TControl(owner) { SetClassName("TTrackBar"); }
TTrackBar::~TTrackBar() = default;

LONG TTrackBar::Min() const { TUiLock l; return min_; }
LONG TTrackBar::Max() const { TUiLock l; return max_; }
LONG TTrackBar::Position() const { TUiLock l; return position_; }

// Moves the lower end, pushing the upper end along if needed, then clips the position again. With
// 0..10 and position 5, SetMin(20) gives the range 20..20 and position 20, with one OnChange.
void TTrackBar::SetMin(LONG v) {
  bool changed;
  {
    TUiLock l;
    min_ = v;
    // Keeps min_ <= max_, which std::clamp in StorePosition requires; with the ends reversed its
    // behaviour is undefined.
    if (max_ < min_) max_ = min_;
    changed = StorePosition(position_);
    SyncWidget();
  }
  if (changed && OnChange) OnChange(this);
}
void TTrackBar::SetMax(LONG v) {
  bool changed;
  {
    TUiLock l;
    max_ = v;
    // The mirror of SetMin: with 0..10, SetMax(-5) pulls min_ down to -5 as well, and the position
    // follows.
    if (min_ > max_) min_ = max_;
    changed = StorePosition(position_);
    SyncWidget();
  }
  if (changed && OnChange) OnChange(this);
}
void TTrackBar::SetPosition(LONG v) {
  bool changed;
  {
    TUiLock l;
    changed = StorePosition(v);
    // Before the widget exists the position is just stored; SyncWidget copies it over later.
    if (changed && st_->widget) {
      static_cast<Fl_Slider*>(st_->widget)->value(position_);
      st_->widget->redraw();
    }
  }
  // The handler runs on the calling thread, without the lock.
  if (changed && OnChange) OnChange(this);
}

// Call with the UI lock held. The comparison comes after clipping, so setting 15 on a 0..10 bar
// that already stands at 10 returns false and no OnChange follows.
bool TTrackBar::StorePosition(LONG v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return false;
  position_ = v;
  return true;
}

// Values go through the setters in the order they arrive, so a Position is clipped to the range in
// force at that moment: with the default 0..10, a 50 is stored as 10 unless a larger Max came
// first.
bool TTrackBar::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "Min") { SetMin(v.AsInt()); return true; }
  if (name == "Max") { SetMax(v.AsInt()); return true; }
  if (name == "Position") { SetPosition(v.AsInt()); return true; }
  // Accepted without effect: returning true marks the name as handled, so the base class is not
  // asked about it.
  if (name == "Frequency" || name == "Orientation" || name == "TickStyle" || name == "TickMarks" ||
      name == "LineSize" || name == "PageSize" || name == "ScaleCount")
    return true;
  return TControl::ReadProperty(name, v);
}

bool TTrackBar::BindEvent(std::string_view event, const TEventBinding& h) {
  if (event == "OnChange") {
    detail::BindNotify(h, "OnChange", OnChange);
    return true;
  }
  return TControl::BindEvent(event, h);
}

Fl_Widget* TTrackBar::CreateWidget() { return new SliderWidget(this); }

void TTrackBar::SyncWidget() {
  TControl::SyncWidget();
  auto* s = static_cast<Fl_Slider*>(st_->widget);
  if (!s) return;
  s->bounds(min_, max_);
  s->value(position_);
  // A negative colour means none was set; FL_NO_BOX then draws no background, while the knob keeps
  // its raised box.
  s->box(st_->color >= 0 ? FL_FLAT_BOX : FL_NO_BOX);
  s->slider(FL_UP_BOX);
}

// ===========================================================================
// TTabbedNotebook
namespace {
constexpr int kTabHeight = 25;    // the tab row
constexpr int kPageTop = 8;       // space above a page
constexpr int kStripHeight = 25;  // page status and page-turn buttons
}  // namespace

// The notebook's state beside its FLTK widgets. The page pointers are not deleted here. tabWidgets
// holds one entry per tab as of the last Rebuild, in the same order as Tabs().
struct TTabbedNotebook::Impl {
  TTabbedNotebook* owner = nullptr;
  std::vector<TPage*> pages;
  // Is -1 while there are no pages, otherwise a valid index into pages; ChildAdded and
  // ChildRemoved keep it so.
  LONG current = -1;
  LONG pending = -1;  // a stored page index, applied once the pages are in
  Fl_Group* outer = nullptr;
  Fl_Tabs* tabs = nullptr;
  struct Tab {
    Fl_Group* group = nullptr;
    Fl_Box* status = nullptr;
    Fl_Button* prev = nullptr;
    Fl_Button* next = nullptr;
    LONG first = 0, count = 0;
  };
  std::vector<Tab> tabWidgets;
  // The captions the present tab widgets were built from; a difference from Signature() means they
  // are out of date.
  std::string builtSignature;
  // Set while Rebuild creates widgets. TPage::SyncWidget tests it too, so a page synchronised in
  // the middle of a build does not start another one.
  bool inRebuild = false;

  std::string CaptionOf(LONG i) const { return ControlAccess::St(pages[static_cast<std::size_t>(i)]).caption; }
  // Tabs as (first page, page count).
  std::vector<std::pair<LONG, LONG>> Tabs() const {
    std::vector<std::pair<LONG, LONG>> r;
    for (LONG i = 0; i < static_cast<LONG>(pages.size()); ++i) {
      // Page 0 starts a tab even without a caption, so back() has an entry to extend. Captions
      // "A", "", "B" give (0,2) and (2,1).
      if (i == 0 || !CaptionOf(i).empty()) r.push_back({i, 1});
      else r.back().second++;
    }
    return r;
  }
  // Finds the tab whose page range contains the page, or -1 for an index outside the pages. With
  // tabs (0,2) and (2,1), page 1 is in tab 0 and page 2 in tab 1.
  LONG TabOf(LONG page) const {
    auto t = Tabs();
    for (LONG k = 0; k < static_cast<LONG>(t.size()); ++k)
      if (page >= t[static_cast<std::size_t>(k)].first && page < t[static_cast<std::size_t>(k)].first + t[static_cast<std::size_t>(k)].second) return k;
    return -1;
  }
  // The separator follows empty captions too, so adding a page without a caption changes the
  // result, and one page "AB" differs from two pages "A" and "B".
  std::string Signature() const {
    std::string s;
    for (LONG i = 0; i < static_cast<LONG>(pages.size()); ++i) s += CaptionOf(i) + '\x01';
    return s;
  }

  // The area below the tab row in window coordinates; the height stops at 0 for a notebook lower
  // than the row.
  void BodyRect(int& x, int& y, int& w, int& h) const {
    int nx, ny, nw, nh;
    detail::WindowRectOf(owner, nx, ny, nw, nh);
    x = nx;
    y = ny + kTabHeight;
    w = nw;
    h = std::max(0, nh - kTabHeight);
  }
  // The size of a page that has none of its own. A 400 x 300 notebook has a 400 x 275 body and
  // gets pages of 388 x 234. Room for the strip is reserved even on tabs that show no strip.
  void DefaultPageSize(LONG& w, LONG& h) const {
    int x, y, bw, bh;
    BodyRect(x, y, bw, bh);
    w = std::max(0, bw - 12);
    h = std::max(0, bh - kPageTop - kStripHeight - 8);
  }
  // Width and height are decided separately: a positive stored value wins, otherwise the default
  // is used. The page is centred across the body, so a 300 pixel page in a 400 pixel body starts
  // 50 pixels in.
  void PageRect(const TPage* p, int& x, int& y, int& w, int& h) const {
    int bx, by, bw, bh;
    BodyRect(bx, by, bw, bh);
    const TControl::State& s = ControlAccess::St(p);
    LONG dw, dh;
    DefaultPageSize(dw, dh);
    w = s.width > 0 ? s.width : dw;
    h = s.height > 0 ? s.height : dh;
    x = bx + (bw - w) / 2;
    y = by + kPageTop;
  }

  // FLTK has already switched the tab when this runs, so the selected group is translated into
  // that tab's first page. The lookup holds the lock; ChangePage is called after it is released,
  // because it may run the user's handler.
  static void TabsChanged(Fl_Widget* w, void* p) {
    auto* impl = static_cast<Impl*>(p);
    LONG target = -1;
    {
      TUiLock l;
      Fl_Widget* v = static_cast<Fl_Tabs*>(w)->value();
      for (const Tab& t : impl->tabWidgets)
        if (t.group == v) target = t.first;
    }
    TTabbedNotebook* nb = impl->owner;
    if (target >= 0) RunUserHandler([nb, target] { nb->ChangePage(target); });
  }
  static void PrevPressed(Fl_Widget*, void* p) {
    auto* nb = static_cast<TTabbedNotebook*>(p);
    RunUserHandler([nb] { nb->TurnPage(-1); });
  }
  static void NextPressed(Fl_Widget*, void* p) {
    auto* nb = static_cast<TTabbedNotebook*>(p);
    RunUserHandler([nb] { nb->TurnPage(1); });
  }

  void Rebuild();
  void ApplyCurrent();
  void PlaceAll();
};

namespace {
class NotebookWidget : public Fl_Group {
 public:
  explicit NotebookWidget(TTabbedNotebook* nb) : Fl_Group(0, 0, 50, 50) {
    user_data(nb);
    box(FL_NO_BOX);
    // Without a resizable child FLTK does not scale the contents on a resize; PlaceAll computes
    // their places instead.
    resizable(nullptr);
    // A group's constructor makes it the current group, and end() closes it so that widgets
    // created later do not land in it by accident.
    end();
  }
};

class PageWidget : public Fl_Group {
 public:
  explicit PageWidget(TPage* p) : Fl_Group(0, 0, 50, 50) {
    user_data(p);
    box(FL_FLAT_BOX);
    resizable(nullptr);
    end();
  }
};

class TurnButton : public Fl_Button {
 public:
  // Keeps a click on the button from taking the keyboard focus.
  TurnButton(const char* l) : Fl_Button(0, 0, 25, 25, l) { clear_visible_focus(); }
};
}  // namespace

// Replaces the tab groups with new ones made from Tabs(), while the page widgets survive and move
// into their new groups. Does nothing before CreateWidget has made the Fl_Tabs, or when entered
// again during a build.
void TTabbedNotebook::Impl::Rebuild() {
  if (!tabs || inRebuild) return;
  inRebuild = true;
  Fl_Group* saved = Fl_Group::current();
  // New FLTK widgets join the current group by themselves. With none set, they go just where add()
  // puts them; the old group is restored below.
  Fl_Group::current(nullptr);
  // Take the pages out before the tab groups go.
  for (TPage* p : pages) {
    Fl_Widget* pw = ControlAccess::St(p).widget;
    if (pw && pw->parent()) pw->parent()->remove(pw);
  }
  // clear() deletes what is still inside the groups, which is why the page widgets were detached
  // first.
  tabs->clear();
  tabWidgets.clear();
  int bx, by, bw, bh;
  BodyRect(bx, by, bw, bh);
  TFont f = detail::EffectiveFont(owner);
  Fl_Color bg = detail::ToFlColor(ControlAccess::St(owner).color, FL_BACKGROUND_COLOR);
  for (auto [first, count] : Tabs()) {
    Tab t;
    t.first = first;
    t.count = count;
    t.group = new Fl_Group(bx, by, bw, bh);
    t.group->end();
    t.group->copy_label(detail::EscapeLabel(CaptionOf(first)).c_str());
    t.group->labelfont(detail::ToFlFont(f));
    t.group->labelsize(detail::ToFlSize(f));
    t.group->box(FL_THIN_UP_BOX);
    t.group->color(bg);
    t.group->selection_color(bg);
    t.group->resizable(nullptr);
    // A tab with one page has no strip; its three pointers stay null, and PlaceAll and
    // ApplyCurrent test status before using them.
    if (count > 1) {
      t.status = new Fl_Box(bx, by, 10, kStripHeight);
      t.status->box(FL_NO_BOX);
      t.status->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
      t.status->labelfont(detail::ToFlFont(f));
      t.status->labelsize(detail::ToFlSize(f));
      t.prev = new TurnButton("@<");
      t.next = new TurnButton("@>");
      t.prev->callback(PrevPressed, owner);
      t.next->callback(NextPressed, owner);
      t.prev->color(bg);
      t.next->color(bg);
      t.group->add(t.status);
      t.group->add(t.prev);
      t.group->add(t.next);
    }
    for (LONG i = first; i < first + count; ++i) {
      Fl_Widget* pw = ControlAccess::Ensure(pages[static_cast<std::size_t>(i)]);
      if (pw) t.group->add(pw);
    }
    tabs->add(t.group);
    tabWidgets.push_back(t);
  }
  tabs->selection_color(bg);
  Fl_Group::current(saved);
  // Recorded so that the next SyncWidget finds the tabs up to date and just refreshes fonts and
  // colours.
  builtSignature = Signature();
  inRebuild = false;
  PlaceAll();
  ApplyCurrent();
}

void TTabbedNotebook::Impl::PlaceAll() {
  // CreateWidget sets outer after tabs, so a non-null outer means tabs exists too.
  if (!outer) return;
  int nx, ny, nw, nh;
  detail::WindowRectOf(owner, nx, ny, nw, nh);
  tabs->resize(nx, ny, nw, nh);
  int bx, by, bw, bh;
  BodyRect(bx, by, bw, bh);
  for (Tab& t : tabWidgets) {
    t.group->resize(bx, by, bw, bh);
    if (t.status) {
      int px, py, pw, ph;
      PageRect(pages[static_cast<std::size_t>(t.first)], px, py, pw, ph);
      // Centres the strip in the space left under the tab's first page. In a 400 x 300 notebook at
      // 0,0 the default page ends at 267 and the body at 300; of the 33 pixels 25 are the strip,
      // so it starts 4 lower, at 271. The max keeps it from moving up over the page.
      int sy = py + ph + std::max(0, (by + bh - (py + ph) - kStripHeight) / 2);
      t.next->resize(px + pw - 25, sy, 25, kStripHeight);
      t.prev->resize(px + pw - 52, sy, 25, kStripHeight);
      t.status->resize(px, sy, std::max(0, pw - 60), kStripHeight);
    }
  }
  for (TPage* p : pages) ControlAccess::Bounds(p);
}

// Brings the widgets in line with current and fires no event. The tab number is worked out from
// the present captions, so tabWidgets must have been built from the same ones; that is why
// SyncWidget rebuilds first when they differ.
void TTabbedNotebook::Impl::ApplyCurrent() {
  if (!tabs || tabWidgets.empty()) return;
  LONG t = current >= 0 ? TabOf(current) : 0;
  if (t < 0) t = 0;
  Fl_Widget* before = tabs->value();
  tabs->value(tabWidgets[static_cast<std::size_t>(t)].group);
  (void)before;
  for (LONG i = 0; i < static_cast<LONG>(pages.size()); ++i) {
    Fl_Widget* pw = ControlAccess::St(pages[static_cast<std::size_t>(i)]).widget;
    if (!pw) continue;
    if (i == current) pw->show();
    else pw->hide();
  }
  for (Tab& tab : tabWidgets) {
    if (!tab.status) continue;
    // Counts from 0 inside the tab. For a tab of pages 2 to 4 with current 3 this is 1, shown as
    // "Page 2 of 3" with both buttons active. Tabs without the current page show page 1, the one a
    // click would open.
    LONG within = (current >= tab.first && current < tab.first + tab.count) ? current - tab.first : 0;
    std::string s = "Page " + std::to_string(within + 1) + " of " + std::to_string(tab.count);
    tab.status->copy_label(s.c_str());
    if (within > 0) tab.prev->activate(); else tab.prev->deactivate();
    if (within + 1 < tab.count) tab.next->activate(); else tab.next->deactivate();
  }
  tabs->redraw();
}

TTabbedNotebook::TTabbedNotebook(TComponent* owner) : TControl(owner), impl_(std::make_unique<Impl>()) {
  SetClassName("TTabbedNotebook");
  impl_->owner = this;
}
// Detaches the page widgets first, because an FLTK group deletes its children and the pages still
// refer to those widgets.
TTabbedNotebook::~TTabbedNotebook() {
  TUiLock l;
  for (TPage* p : impl_->pages) {
    Fl_Widget* pw = ControlAccess::St(p).widget;
    if (pw && pw->parent()) pw->parent()->remove(pw);
  }
  impl_->pages.clear();
}

LONG TTabbedNotebook::PageCount() const { TUiLock l; return static_cast<LONG>(impl_->pages.size()); }
// Throws EListError for a bad index, unlike SetPageIndex, which ignores one.
TPage* TTabbedNotebook::Pages(LONG index) const {
  TUiLock l;
  if (index < 0 || index >= static_cast<LONG>(impl_->pages.size())) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return impl_->pages[static_cast<std::size_t>(index)];
}
TPage* TTabbedNotebook::AddPage(std::string_view caption) {
  TUiLock l;
  auto* p = new TPage(Owner() ? Owner() : this);
  // Set before the parent, so that the tabs are built with the caption as soon as the page joins
  // the notebook.
  p->SetCaption(caption);
  p->SetParent(this);
  return p;
}

LONG TTabbedNotebook::PageIndex() const { TUiLock l; return impl_->current; }
void TTabbedNotebook::SetPageIndex(LONG index) {
  {
    TUiLock l;
    // While loading, the index may arrive before its pages. A PageIndex of 2 read with no pages
    // yet is kept in pending, and Loaded applies it once three pages exist.
    if ((ComponentState() & csLoading) && (index < 0 || index >= static_cast<LONG>(impl_->pages.size()))) {
      impl_->pending = index;
      return;
    }
  }
  ChangePage(index);
}
std::string TTabbedNotebook::ActivePage() const {
  TUiLock l;
  if (impl_->current < 0) return std::string();
  // The tab ranges cover the pages without gaps, so a valid current page has a tab and the index
  // below is not -1.
  LONG t = impl_->TabOf(impl_->current);
  auto tabs = impl_->Tabs();
  return impl_->CaptionOf(tabs[static_cast<std::size_t>(t)].first);
}
void TTabbedNotebook::SetActivePage(std::string_view name) {
  LONG target = -1;
  {
    TUiLock l;
    for (LONG i = 0; i < static_cast<LONG>(impl_->pages.size()) && target < 0; ++i) {
      std::string c = impl_->CaptionOf(i);
      // Empty captions are skipped, so an empty name matches no page; among equal captions the
      // first one wins.
      if (!c.empty() && detail::SameText(c, name)) target = i;
    }
  }
  if (target >= 0) ChangePage(target);
}

LONG TTabbedNotebook::TabCount() const { TUiLock l; return static_cast<LONG>(impl_->Tabs().size()); }
LONG TTabbedNotebook::TabOfPage(LONG pageIndex) const { TUiLock l; return impl_->TabOf(pageIndex); }
std::string TTabbedNotebook::PageStatusText() const {
  TUiLock l;
  if (impl_->current < 0) return std::string();
  auto tabs = impl_->Tabs();
  auto [first, count] = tabs[static_cast<std::size_t>(impl_->TabOf(impl_->current))];
  if (count <= 1) return std::string();
  return "Page " + std::to_string(impl_->current - first + 1) + " of " + std::to_string(count);
}

// Stays inside the tab: with pages 2 to 4, a step of 1 from page 4 gives 5, which is outside the
// range, and nothing happens.
void TTabbedNotebook::TurnPage(int delta) {
  LONG target = -1;
  {
    TUiLock l;
    if (impl_->current < 0) return;
    auto tabs = impl_->Tabs();
    auto [first, count] = tabs[static_cast<std::size_t>(impl_->TabOf(impl_->current))];
    LONG n = impl_->current + delta;
    if (n >= first && n < first + count) target = n;
  }
  if (target >= 0) ChangePage(target);
}

void TTabbedNotebook::SelectTab(LONG tab) {
  LONG target = -1;
  {
    TUiLock l;
    auto tabs = impl_->Tabs();
    if (tab >= 0 && tab < static_cast<LONG>(tabs.size())) target = tabs[static_cast<std::size_t>(tab)].first;
  }
  if (target >= 0) ChangePage(target);
}

// The common route for clicks, buttons and program calls. An index out of range or equal to the
// current page changes nothing and fires nothing, but the widgets are still brought back in line.
void TTabbedNotebook::ChangePage(LONG index) {
  bool changed = false;
  {
    TUiLock l;
    if (index >= 0 && index < static_cast<LONG>(impl_->pages.size()) && index != impl_->current) {
      impl_->current = index;
      impl_->ApplyCurrent();
      changed = true;
    } else {
      // Keep the widgets showing the current page (a user's tab click on
      // the tab already shown).
      impl_->ApplyCurrent();
    }
  }
  if (changed) {
    // Calls a copy, so a handler that assigns a new OnPageChanged does not destroy the function
    // object being run.
    TNotifyEvent h = OnPageChanged;
    if (h) h(this);
  }
}

bool TTabbedNotebook::ReadProperty(std::string_view name, const TLayoutValue& v) {
  if (name == "PageIndex") { SetPageIndex(v.AsInt()); return true; }
  if (name == "ActivePage") { SetActivePage(v.AsText()); return true; }
  if (name == "TabFont" || name == "TabStyle" || name == "TabsPerRow" || name == "TabHeight") return true;
  return TControl::ReadProperty(name, v);
}

bool TTabbedNotebook::BindEvent(std::string_view event, const TEventBinding& h) {
  // Both event names bind the same field, so a later binding under either name works on the same
  // handler.
  if (event == "OnPageChanged" || event == "OnChange") {
    detail::BindNotify(h, "OnPageChanged", OnPageChanged);
    return true;
  }
  return TControl::BindEvent(event, h);
}

LONG TTabbedNotebook::ClientWidth() const { TUiLock l; return st_->width; }
// Leaves out the tab row, matching GetClientOrigin: a height of 300 gives 275.
LONG TTabbedNotebook::ClientHeight() const { TUiLock l; return std::max<LONG>(0, st_->height - kTabHeight); }

void TTabbedNotebook::GetClientOrigin(int& x, int& y) const {
  int w, h;
  detail::WindowRectOf(this, x, y, w, h);
  y += kTabHeight;
}

// Makes just the outer group and an empty Fl_Tabs; the groups for the tabs come from Rebuild.
Fl_Widget* TTabbedNotebook::CreateWidget() {
  auto* outer = new NotebookWidget(this);
  Fl_Group* saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  impl_->tabs = new Fl_Tabs(0, 0, 50, 50);
  impl_->tabs->end();
  impl_->tabs->resizable(nullptr);
  impl_->tabs->callback(Impl::TabsChanged, impl_.get());
  impl_->tabs->when(FL_WHEN_CHANGED);
  outer->add(impl_->tabs);
  Fl_Group::current(saved);
  impl_->outer = outer;
  return outer;
}

void TTabbedNotebook::SyncWidget() {
  TControl::SyncWidget();
  if (!impl_->outer) return;
  // FLTK shows a parent's tooltip over children that have none, so it is cleared here to keep it
  // off the pages.
  impl_->outer->tooltip(nullptr);
  // The empty test covers a notebook whose tabs have not been built yet, when both signatures may
  // be equal and empty.
  if (impl_->builtSignature != impl_->Signature() || impl_->tabWidgets.empty()) impl_->Rebuild();
  else {
    TFont f = detail::EffectiveFont(this);
    Fl_Color bg = detail::ToFlColor(st_->color, FL_BACKGROUND_COLOR);
    for (auto& t : impl_->tabWidgets) {
      t.group->labelfont(detail::ToFlFont(f));
      t.group->labelsize(detail::ToFlSize(f));
      t.group->color(bg);
      t.group->selection_color(bg);
    }
    impl_->tabs->selection_color(bg);
    impl_->ApplyCurrent();
  }
}

void TTabbedNotebook::SyncBounds() {
  if (!st_->widget) return;
  int x, y, w, h;
  detail::WindowRectOf(this, x, y, w, h);
  st_->widget->resize(x, y, w, h);
  // PlaceAll also places the pages, so the loop after it leaves them out and handles the other
  // children.
  impl_->PlaceAll();
  for (TControl* ch : st_->children)
    if (dynamic_cast<TPage*>(ch) == nullptr) ControlAccess::Bounds(ch);
}

void TTabbedNotebook::ChildAdded(TControl* child) {
  auto* page = dynamic_cast<TPage*>(child);
  if (!page) {
    TControl::ChildAdded(child);
    return;
  }
  impl_->pages.push_back(page);
  // The first page becomes current without an OnPageChanged.
  if (impl_->current < 0) impl_->current = 0;
  // Rebuild returns at once without the Fl_Tabs, so the notebook's widget has to exist first.
  // Realizing comes last, when the page's widget already sits in its tab group.
  EnsureWidget();
  ControlAccess::Ensure(page);
  impl_->Rebuild();
  if (st_->realized) ControlAccess::RealizeTree(page);
}

void TTabbedNotebook::ChildRemoved(TControl* child) {
  auto it = std::find(impl_->pages.begin(), impl_->pages.end(), child);
  if (it == impl_->pages.end()) return;
  LONG idx = static_cast<LONG>(it - impl_->pages.begin());
  impl_->pages.erase(it);
  // Keeps the same page current where possible. With pages 0 to 3 and current 2, removing page 0
  // gives 1, the same page; removing page 2 leaves 2, now the following page. Removing the last
  // page while it is current steps back by one, to -1 when none is left.
  if (impl_->current >= static_cast<LONG>(impl_->pages.size())) impl_->current = static_cast<LONG>(impl_->pages.size()) - 1;
  else if (idx < impl_->current) impl_->current--;
  impl_->Rebuild();
}

void TTabbedNotebook::Loaded() {
  // A stored page index waits for the pages; it is no change of page.
  TUiLock l;
  if (impl_->pending >= 0 && impl_->pending < static_cast<LONG>(impl_->pages.size())) {
    impl_->current = impl_->pending;
    impl_->ApplyCurrent();
  }
  impl_->pending = -1;
}

// ===========================================================================
// TPage
TPage::TPage(TComponent* owner) : TControl(owner) { SetClassName("TPage"); }
TPage::~TPage() = default;

Fl_Widget* TPage::CreateWidget() { return new PageWidget(this); }
Fl_Widget* TPage::ClientGroup() const { return st_->widget; }

void TPage::SyncWidget() {
  Fl_Widget* w = st_->widget;
  if (!w) return;
  auto* nb = dynamic_cast<TTabbedNotebook*>(st_->parent);
  // A page without a colour of its own takes the notebook's, and clDefault when it has no
  // notebook.
  TColor c = st_->color >= 0 ? st_->color : (nb ? ControlAccess::St(nb).color : clDefault);
  w->color(detail::ToFlColor(c, FL_BACKGROUND_COLOR));
  w->tooltip(nullptr);
  w->redraw();
  // Page captions decide the tabs, so a page whose caption changed has the whole tab row rebuilt.
  if (nb && nb->impl_->tabs && !nb->impl_->inRebuild && nb->impl_->builtSignature != nb->impl_->Signature())
    nb->impl_->Rebuild();
}

void TPage::GetClientOrigin(int& x, int& y) const {
  auto* nb = dynamic_cast<TTabbedNotebook*>(st_->parent);
  if (!nb) {
    TControl::GetClientOrigin(x, y);
    return;
  }
  int w = 0, h = 0;
  nb->impl_->PageRect(this, x, y, w, h);
}

void TPage::SyncBounds() {
  Fl_Widget* w = st_->widget;
  auto* nb = dynamic_cast<TTabbedNotebook*>(st_->parent);
  if (!w || !nb) return;
  int x, y, ww, hh;
  nb->impl_->PageRect(this, x, y, ww, hh);
  // A page without a full size takes the computed one and stores it. PageRect then treats it as
  // the page's own size, so it no longer follows the notebook's size.
  if (st_->width <= 0 || st_->height <= 0) {
    st_->width = ww;
    st_->height = hh;
  }
  // Resizes and redraws just on a real difference; the children are placed in either case.
  if (w->x() != x || w->y() != y || w->w() != ww || w->h() != hh) {
    w->resize(x, y, ww, hh);
    w->redraw();
  }
  for (TControl* ch : st_->children) ControlAccess::Bounds(ch);
}
