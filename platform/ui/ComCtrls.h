// Common controls: the track bar TTrackBar and the tabbed notebook
// TTabbedNotebook with its pages TPage.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Classes.h"

// A horizontal slider over Min .. Max. Writing Position clips it to the range
// and runs OnChange only when the value changes; a move by the user runs
// OnChange once per new value.
class TTrackBar : public TControl {
 public:
  explicit TTrackBar(TComponent* owner = nullptr);
  ~TTrackBar() override;

  LONG Min() const;
  void SetMin(LONG v);
  LONG Max() const;
  void SetMax(LONG v);
  LONG Position() const;
  void SetPosition(LONG v);

  TNotifyEvent OnChange;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  friend struct TrackBarAccess;
  // Stores v (clipped); true when the position changed.
  bool StorePosition(LONG v);
  LONG min_ = 0, max_ = 10, position_ = 0;
};

// One page of a notebook. A page with a caption starts a tab of its own; a
// page without one joins the tab of the page before it.
class TPage : public TControl {
 public:
  explicit TPage(TComponent* owner = nullptr);
  ~TPage() override;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;
  void SyncBounds() override;
  Fl_Widget* ClientGroup() const override;
  // A page's controls are measured from the page as the notebook places it.
  void GetClientOrigin(int& x, int& y) const override;
};

// A notebook with tabs on top. Its pages are numbered from 0 in their order
// (a page index counts pages, not tabs). A tab that holds several pages shows
// "Page N of M" and two page-turn buttons while it is selected.
// OnPageChanged runs on every real change of the current page, whether the
// user or the program made it, and never when the current page is chosen again.
class TTabbedNotebook : public TControl {
 public:
  explicit TTabbedNotebook(TComponent* owner = nullptr);
  ~TTabbedNotebook() override;

  LONG PageCount() const;
  TPage* Pages(LONG index) const;
  // Adds a page at the end (caption empty: it joins the previous tab).
  TPage* AddPage(std::string_view caption);

  LONG PageIndex() const;
  // Out-of-range indexes are ignored.
  void SetPageIndex(LONG index);
  // Caption of the tab of the current page.
  std::string ActivePage() const;
  // Turns to the captioned page of that name, ignoring letter case; an
  // unknown name changes nothing.
  void SetActivePage(std::string_view name);

  // The number of tabs, and the tab (0-based) a page belongs to.
  LONG TabCount() const;
  LONG TabOfPage(LONG pageIndex) const;
  // The status text the current tab shows ("Page 2 of 3"), empty for a tab
  // with one page.
  std::string PageStatusText() const;
  // The page-turn buttons (a user's turn): to the next / previous page of the
  // current tab; nothing at its end.
  void TurnPage(int delta);
  // Selects a tab as a user's click does (its first page).
  void SelectTab(LONG tab);

  TNotifyEvent OnPageChanged;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;
  void Loaded() override;
  LONG ClientWidth() const override;
  LONG ClientHeight() const override;

  struct Impl;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;
  void SyncBounds() override;
  void GetClientOrigin(int& x, int& y) const override;
  void ChildAdded(TControl* child) override;
  void ChildRemoved(TControl* child) override;

 private:
  friend class TPage;
  // Changes the page; fires OnPageChanged after the lock is given back.
  void ChangePage(LONG index);
  std::unique_ptr<Impl> impl_;
};
