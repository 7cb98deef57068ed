/*
 * Lists a folder once and then hands out its entries one by one. FindFirst stores the snapshot in
 * a SearchState held by rec.Handle, FindNext moves through it, and FindClose lets it go. Copies of
 * a TSearchRec share that state and thus one position.
 */
#include "platform/os/FileSearch.h"

#include <mutex>
#include <vector>

#include "platform/os/HostFiles.h"
#include "platform/os/Os2Errors.h"

namespace detail {
struct SearchState {
  std::mutex lock;
  std::vector<HostEntry> entries;
  std::size_t next = 0;
  bool open = true;
};
}  // namespace detail

namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Match(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with one back-tracking point.
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  // After a mismatch the last * takes one character more and matching resumes behind it. For name
  // aab and mask *ab, b fails against the second a, so the star swallows the first a and ab then
  // fits.
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

void Fill(TSearchRec& rec, const detail::HostEntry& e) {
  rec.Name = e.name;
  rec.Size = e.size;
  rec.Attr = e.attr;
  rec.Time = e.mtime;
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask.empty()) return false;
  if (mask == "*.*") return true;  // every name, with or without a dot
  return Match(name, mask);
}

int FindFirst(std::string_view mask, int attr, TSearchRec& rec) {
  // The old search is dropped first, so after a failure below rec has no handle and FindNext
  // reports ERROR_INVALID_HANDLE.
  FindClose(rec);
  std::string folder, pattern;
  if (!detail::SplitMask(mask, folder, pattern)) return -static_cast<int>(ERROR_PATH_NOT_FOUND);
  auto state = std::make_shared<detail::SearchState>();
  if (!detail::ListFolder(folder, pattern, attr, state->entries)) return -static_cast<int>(ERROR_PATH_NOT_FOUND);
  if (state->entries.empty()) return -static_cast<int>(ERROR_NO_MORE_FILES);
  Fill(rec, state->entries[0]);
  state->next = 1;
  rec.Handle = std::move(state);
  return 0;
}

int FindNext(TSearchRec& rec) {
  auto state = rec.Handle;
  if (!state) return -static_cast<int>(ERROR_INVALID_HANDLE);
  std::lock_guard guard(state->lock);
  if (state->next >= state->entries.size()) return -static_cast<int>(ERROR_NO_MORE_FILES);
  Fill(rec, state->entries[state->next++]);
  return 0;
}

void FindClose(TSearchRec& rec) { rec.Handle.reset(); }
