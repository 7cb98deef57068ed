/*
 * Builds the shared line-list operations on a few virtual primitives, then supplies two
 * vector-backed stores for them. Text and SaveToFile start from a ToVector copy, while SetText,
 * LoadFromFile and Assign all end in AssignVector. TStringList takes no lock and reports changes
 * through OnChange. ControlStrings holds a TUiLock through each method and runs its changed_
 * callback while still holding it.
 */
#include "platform/ui/StringList.h"

#include "platform/os/FileStream.h"
#include "platform/os/FileUtils.h"
#include "platform/ui/UiPrivate.h"

void TStrings::IndexError(LONG index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// ToVector finishes its copy before AssignVector starts, so two lock-taking lists are locked one
// after the other, not together.
void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  AssignVector(source.ToVector());
}

// Goes through Clear and one Insert per line, so a subclass that notifies in those would do so for
// every line; both stores below override it to notify once.
void TStrings::AssignVector(const std::vector<std::string>& lines) {
  Clear();
  for (const std::string& s : lines) Add(s);
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> r;
  LONG n = Count();
  r.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (LONG i = 0; i < n; ++i) r.push_back(Get(i));
  return r;
}

LONG TStrings::Add(std::string_view s) {
  LONG n = Count();
  Insert(n, s);
  return n;
}

LONG TStrings::IndexOf(std::string_view s) const {
  std::vector<std::string> v = ToVector();
  for (std::size_t i = 0; i < v.size(); ++i)
    if (detail::SameText(v[i], s)) return static_cast<LONG>(i);
  return -1;
}

// Both reads come before the first write, so a bad index raises with the list unchanged. A
// successful swap makes two Put calls and thus two notifications.
void TStrings::Exchange(LONG a, LONG b) {
  std::string sa = Get(a), sb = Get(b);
  Put(a, sb);
  Put(b, sa);
}

std::string TStrings::Text() const {
  std::string r;
  for (const std::string& s : ToVector()) {
    r += s;
    r += "\r\n";
  }
  return r;
}

// "a\n\nb\n" gives "a", "" and "b": after the last line end p equals the size and the loop stops.
// Empty text yields no lines and so empties the list.
void TStrings::SetText(std::string_view text) {
  std::string t = detail::ToNewlines(text);
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < t.size()) {
    std::size_t q = t.find('\n', p);
    if (q == std::string::npos) {
      lines.push_back(t.substr(p));
      break;
    }
    lines.push_back(t.substr(p, q - p));
    p = q + 1;
  }
  AssignVector(lines);
}

void TStrings::SaveToFile(std::string_view fileName) const {
  std::string data = Text();
  TFileStream f(fileName, fmCreate);
  // An empty list skips the write but still leaves an empty file; a short write raises as well.
  if (!data.empty() && f.Write(data.data(), static_cast<std::int64_t>(data.size())) != static_cast<std::int64_t>(data.size()))
    throw EFCreateError("Cannot write file " + std::string(fileName));
}

void TStrings::LoadFromFile(std::string_view fileName) {
  std::string contents;
  // Raises before SetText runs, so a failed read keeps the old lines.
  if (!ReadFileText(fileName, contents)) throw EFOpenError("Cannot open file " + std::string(fileName));
  SetText(contents);
}

// ---------------------------------------------------------------------------
LONG TStringList::Count() const { return static_cast<LONG>(lines_.size()); }
std::string TStringList::Get(LONG index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return lines_[static_cast<std::size_t>(index)];
}
void TStringList::Put(LONG index, std::string_view s) {
  if (index < 0 || index >= Count()) IndexError(index);
  lines_[static_cast<std::size_t>(index)] = std::string(s);
  Changed();
}
void TStringList::Insert(LONG index, std::string_view s) {
  // Count() itself is accepted here, which Add needs to append.
  if (index < 0 || index > Count()) IndexError(index);
  lines_.insert(lines_.begin() + index, std::string(s));
  Changed();
}
void TStringList::Delete(LONG index) {
  if (index < 0 || index >= Count()) IndexError(index);
  lines_.erase(lines_.begin() + index);
  Changed();
}
void TStringList::Clear() {
  // Clearing an empty list runs no OnChange, whereas AssignVector always does.
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}
void TStringList::AssignVector(const std::vector<std::string>& lines) {
  lines_ = lines;
  Changed();
}
void TStringList::Changed() {
  if (OnChange) OnChange(nullptr);
}

// ---------------------------------------------------------------------------
namespace detail {
LONG ControlStrings::Count() const {
  TUiLock l;
  return static_cast<LONG>(lines_.size());
}
std::string ControlStrings::Get(LONG index) const {
  TUiLock l;
  // Checked under the same lock as the access, so the size can't change in between.
  if (index < 0 || index >= static_cast<LONG>(lines_.size())) IndexError(index);
  return lines_[static_cast<std::size_t>(index)];
}
void ControlStrings::Put(LONG index, std::string_view s) {
  TUiLock l;
  if (index < 0 || index >= static_cast<LONG>(lines_.size())) IndexError(index);
  lines_[static_cast<std::size_t>(index)] = std::string(s);
  if (changed_) changed_();
}
void ControlStrings::Insert(LONG index, std::string_view s) {
  TUiLock l;
  if (index < 0 || index > static_cast<LONG>(lines_.size())) IndexError(index);
  lines_.insert(lines_.begin() + index, std::string(s));
  if (changed_) changed_();
}
void ControlStrings::Delete(LONG index) {
  TUiLock l;
  if (index < 0 || index >= static_cast<LONG>(lines_.size())) IndexError(index);
  lines_.erase(lines_.begin() + index);
  if (changed_) changed_();
}
void ControlStrings::Clear() {
  TUiLock l;
  lines_.clear();
  if (changed_) changed_();
}
void ControlStrings::AssignVector(const std::vector<std::string>& lines) {
  TUiLock l;
  lines_ = lines;
  if (changed_) changed_();
}
std::vector<std::string> ControlStrings::ToVector() const {
  TUiLock l;
  return lines_;
}
// Replaces the lines without running changed_, unlike the other writers here.
void ControlStrings::SetQuiet(std::vector<std::string> lines) {
  TUiLock l;
  lines_ = std::move(lines);
}
}  // namespace detail
