// Bounded text of at most 255 characters, as the program's run time has it:
// copying or appending cuts a longer result silently.
#pragma once
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

// Text enters only through assign or the string_view form of +=, and both cut at kMax, so text_
// never exceeds 255. The limit counts bytes, so a cut can fall inside a multi-byte character. Null
// pointers are taken as empty text.
class ShortString {
 public:
  static constexpr std::size_t kMax = 255;

  ShortString() = default;
  ShortString(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
  ShortString(std::string_view s) { assign(s); }
  ShortString(const std::string& s) { assign(s); }
  // The explicit length of 1 means that even a zero character is stored as one character.
  ShortString(char c) { assign(std::string_view(&c, 1)); }

  ShortString& operator=(std::string_view s) { assign(s); return *this; }
  ShortString& operator=(const char* s) { assign(s ? std::string_view(s) : std::string_view()); return *this; }
  ShortString& operator=(const std::string& s) { assign(s); return *this; }

  ShortString& operator+=(std::string_view s) {
    // With 250 characters held, appending 10 keeps the first 5; a full string stays as it is.
    if (text_.size() < kMax) text_.append(s.substr(0, kMax - text_.size()));
    return *this;
  }
  ShortString& operator+=(const ShortString& s) { return *this += s.view(); }
  ShortString& operator+=(const char* s) { return *this += std::string_view(s ? s : ""); }
  ShortString& operator+=(char c) { return *this += std::string_view(&c, 1); }

  // The left operand is taken by value, so the caller's string is unchanged. Separate overloads
  // for each right-hand type keep the call unambiguous, since ShortString and string_view convert
  // into each other.
  friend ShortString operator+(ShortString a, std::string_view b) { a += b; return a; }
  friend ShortString operator+(ShortString a, const ShortString& b) { a += b.view(); return a; }
  friend ShortString operator+(ShortString a, const char* b) { a += b; return a; }
  friend ShortString operator+(ShortString a, char b) { a += b; return a; }
  // The left text is cut to 255 before the right one is appended.
  friend ShortString operator+(const char* a, const ShortString& b) { ShortString r(a); r += b.view(); return r; }

  std::size_t Length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  // The view points into text_ and is valid only until this object changes or is destroyed.
  std::string_view view() const { return text_; }
  operator std::string_view() const { return text_; }
  // 1-based character access, like the original's s[i].
  char At(std::size_t i1) const { return (i1 >= 1 && i1 <= text_.size()) ? text_[i1 - 1] : '\0'; }

  friend bool operator==(const ShortString& a, const ShortString& b) { return a.text_ == b.text_; }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const ShortString& a, const char* b) { return a.text_ == std::string_view(b ? b : ""); }
  friend auto operator<=>(const ShortString& a, const ShortString& b) { return a.text_ <=> b.text_; }

 private:
  void assign(std::string_view s) { text_.assign(s.substr(0, kMax)); }
  std::string text_;
};
