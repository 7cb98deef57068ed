// Lists of text lines: the abstract TStrings (also the Items of list and combo
// boxes and the Lines of memos, which follow every change) and TStringList.
// A bad index raises EStringListError.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Os2Types.h"
#include "platform/ui/Classes.h"

class TStrings {
 public:
  TStrings() = default;
  virtual ~TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  virtual LONG Count() const = 0;
  // Raise EStringListError when index is not 0 .. Count()-1.
  virtual std::string Get(LONG index) const = 0;
  virtual void Put(LONG index, std::string_view s) = 0;
  // index 0 .. Count() (Count() appends).
  virtual void Insert(LONG index, std::string_view s) = 0;
  virtual void Delete(LONG index) = 0;
  virtual void Clear() = 0;
  // Replaces all lines by a copy of the source's.
  virtual void Assign(const TStrings& source);
  virtual void AssignVector(const std::vector<std::string>& lines);
  virtual std::vector<std::string> ToVector() const;

  LONG Add(std::string_view s);
  std::string Strings(LONG index) const { return Get(index); }
  std::string operator[](LONG index) const { return Get(index); }
  // First line equal to s ignoring letter case; -1 when none.
  LONG IndexOf(std::string_view s) const;
  void Exchange(LONG a, LONG b);

  // All lines, each followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, LF or CR; a final line end adds no empty line.
  void SetText(std::string_view text);

  // Writes every line followed by CR LF into a new file or over an existing
  // one (an OS/2 file name). Raises EFCreateError when it cannot be created.
  void SaveToFile(std::string_view fileName) const;
  // Reads the file's lines (OS/2 file name). Raises EFOpenError.
  void LoadFromFile(std::string_view fileName);

 protected:
  [[noreturn]] static void IndexError(LONG index);
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  LONG Count() const override;
  std::string Get(LONG index) const override;
  void Put(LONG index, std::string_view s) override;
  void Insert(LONG index, std::string_view s) override;
  void Delete(LONG index) override;
  void Clear() override;
  void AssignVector(const std::vector<std::string>& lines) override;
  std::vector<std::string> ToVector() const override { return lines_; }

  // Runs after every change.
  TNotifyEvent OnChange;

 private:
  void Changed();
  std::vector<std::string> lines_;
};
