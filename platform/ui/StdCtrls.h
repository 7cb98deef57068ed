// Standard controls: TLabel, TButton, TCheckBox, TComboBox, TEdit, TMemo,
// TListBox. Every property is safe from any thread (Classes.h). Writing a
// state from code (Checked, Visible, Enabled, a combo box's text) runs no
// click or selection handler.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Classes.h"
#include "platform/ui/StringList.h"

// A text. OnClick runs on a click on it.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner = nullptr);
  ~TLabel() override;

  bool WordWrap() const;
  void SetWordWrap(bool w);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a);

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  bool word_wrap_ = false;
  TAlignment alignment_ = taLeftJustify;
};

// A push button. OnClick runs when the user pushes it.
class TButton : public TControl {
 public:
  explicit TButton(TComponent* owner = nullptr);
  ~TButton() override;

  bool Default() const;
  void SetDefault(bool d);

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  bool default_ = false;
};

// A check box. A click toggles it and then runs OnClick, which sees the new
// state; writing Checked from code only changes the state.
class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TComponent* owner = nullptr);
  ~TCheckBox() override;

  bool Checked() const;
  void SetChecked(bool c);

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  friend struct CheckBoxAccess;
  bool checked_ = false;
};

enum TComboBoxStyle { csDropDown, csDropDownList, csSimple };

// A drop-down list with an entry field. Its value is the whole text of the
// entry field: a pick from the list puts the item's text there, the user may
// type over it, and Text / SetText read and write it whole.
class TComboBox : public TControl {
 public:
  explicit TComboBox(TComponent* owner = nullptr);
  ~TComboBox() override;

  std::string Text() const;
  // Replaces the whole text; runs no handler.
  void SetText(std::string_view text);
  // The list; it follows every change made through it.
  TStrings* Items() const;
  // Replaces all entries by a copy of the given list.
  void SetItems(const TStrings& items);
  // Index of the entry picked last (-1: none or typed over).
  LONG ItemIndex() const;
  // Picks entry i (its text goes into the entry field); runs no handler.
  void SetItemIndex(LONG i);
  TComboBoxStyle Style() const;
  void SetStyle(TComboBoxStyle s);

  // The selection moved to an entry, by the mouse or by the keyboard; the
  // entry's text already stands in the entry field.
  TItemSelectEvent OnItemSelect;
  // The entry field's text changed by the user (every key stroke or pick).
  TNotifyEvent OnChange;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;

  struct Impl;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  std::unique_ptr<Impl> impl_;
};

// A one-line entry field. OnChange runs on every change of its text (every
// key stroke, and a write of Text that changes it); OnClick on a click into it.
class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* owner = nullptr);
  ~TEdit() override;

  std::string Text() const;
  void SetText(std::string_view text);
  bool ReadOnly() const;
  void SetReadOnly(bool r);
  LONG MaxLength() const;  // 0: no limit
  void SetMaxLength(LONG n);
  // Selects the whole text.
  void SelectAllText();
  // Copies the selected text to the clipboard (the X clipboard).
  void CopySelectionToClipboard();
  std::string SelText() const;

  TNotifyEvent OnChange;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;

  struct Impl;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  std::unique_ptr<Impl> impl_;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line text, read-only or editable. Lines follows what the user types.
class TMemo : public TControl {
 public:
  explicit TMemo(TComponent* owner = nullptr);
  ~TMemo() override;

  TStrings* Lines() const;
  void SetLines(const TStrings& lines);
  // All lines joined with CR LF (no line end after the last).
  std::string Text() const;
  void SetText(std::string_view text);
  bool ReadOnly() const;
  void SetReadOnly(bool r);
  bool WordWrap() const;
  void SetWordWrap(bool w);
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle s);

  TNotifyEvent OnChange;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;

  struct Impl;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;
  void Realize() override;

 private:
  std::unique_ptr<Impl> impl_;
};

// A list of lines, one of which may be selected.
class TListBox : public TControl {
 public:
  explicit TListBox(TComponent* owner = nullptr);
  ~TListBox() override;

  TStrings* Items() const;
  void SetItems(const TStrings& items);
  LONG ItemIndex() const;
  void SetItemIndex(LONG i);  // runs no handler

  // The user selected entry index.
  TItemSelectEvent OnItemSelect;

  bool ReadProperty(std::string_view name, const TLayoutValue& value) override;
  bool BindEvent(std::string_view event, const TEventBinding& handler) override;

  struct Impl;

 protected:
  Fl_Widget* CreateWidget() override;
  void SyncWidget() override;

 private:
  std::unique_ptr<Impl> impl_;
};
