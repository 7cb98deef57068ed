/*
 * Supplies text, number and file-name helpers that work on plain bytes and share no state.
 * Character positions are 1-based, and Pos returns 0 for not found. Most functions return a new
 * string, while Delete and Insert change their argument; their ShortString forms work on a
 * std::string copy and assign it back. Failed conversions raise EConvertError, and the file-name
 * functions split names at the point NameStart finds.
 */
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"

namespace {

// Without the cast, bytes from 128 up would be negative where char is signed and would count as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void NotAnInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// The colon counts too, so "C:A.TXT" splits into "C:" and "A.TXT".
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Position just after the last separator (0 when none).
std::size_t NameStart(std::string_view name) {
  for (std::size_t i = name.size(); i > 0; --i)
    if (IsSeparator(name[i - 1])) return i;
  return 0;
}

}  // namespace

// The sign comes before the '$': "-$10" gives -16, while "$-10" is rejected.
std::int32_t StrToInt(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  // Blank text is 0 and not an error, so StrToIntDef also returns 0 for it, not the fallback.
  if (t.empty()) return 0;
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  bool hex = false;
  if (!t.empty() && t.front() == '$') {
    hex = true;
    t.remove_prefix(1);
  }
  if (t.empty()) NotAnInteger(text);
  // Decimal may reach -2^31 with a sign; hexadecimal covers the 32-bit
  // patterns ($FFFFFFFF is -1), as the run time reads handles written that way.
  std::uint64_t value = 0;
  // Checked after each digit, so the 64-bit value stays far from overflowing however long the text
  // is.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (char c : t) {
    int d = hex ? HexDigit(c) : ((c >= '0' && c <= '9') ? c - '0' : -1);
    if (d < 0) NotAnInteger(text);
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
    if (value > limit) NotAnInteger(text);
  }
  if (hex) {
    std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // Negating as unsigned avoids signed overflow: "-$80000000" stays -2147483648.
    return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v;
  }
  // Widened before negating, because 2147483648 does not fit a positive 32-bit integer.
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                  : static_cast<std::int32_t>(value);
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    return fallback;
  }
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string IntToHex(std::uint64_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The body runs at least once, so 0 gives "0". The digit count is a minimum: 10 with 4 digits
  // gives "000A", and longer numbers are not cut.
  do {
    out.insert(out.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  while (static_cast<int>(out.size()) < digits) out.insert(out.begin(), '0');
  return out;
}

// Only ASCII letters change; bytes of accented characters pass through.
std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return std::string(text);
}

std::string TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::size_t Pos(std::string_view part, std::string_view text) {
  // An empty part counts as not found, although find would report a match at the start.
  if (part.empty()) return 0;
  std::size_t at = text.find(part);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string Copy(std::string_view text, std::ptrdiff_t index1, std::ptrdiff_t count) {
  // A low index moves to 1 without reducing the count: Copy("abcd", -1, 2) gives "ab". A count
  // past the end is clipped.
  if (index1 < 1) index1 = 1;
  if (count <= 0 || static_cast<std::size_t>(index1) > text.size()) return {};
  return std::string(text.substr(static_cast<std::size_t>(index1 - 1), static_cast<std::size_t>(count)));
}

void Delete(std::string& text, std::ptrdiff_t index1, std::ptrdiff_t count) {
  // Unlike Copy, an index below 1 changes nothing here.
  if (index1 < 1 || count <= 0 || static_cast<std::size_t>(index1) > text.size()) return;
  text.erase(static_cast<std::size_t>(index1 - 1), static_cast<std::size_t>(count));
}

void Delete(ShortString& text, std::ptrdiff_t index1, std::ptrdiff_t count) {
  std::string s = text.str();
  Delete(s, index1, count);
  text = s;
}

void Insert(std::string_view part, std::string& text, std::ptrdiff_t index1) {
  if (index1 < 1) index1 = 1;
  // An index past the end appends: inserting "x" into "ab" at 9 gives "abx".
  std::size_t at = std::min(static_cast<std::size_t>(index1 - 1), text.size());
  text.insert(at, part);
}

void Insert(std::string_view part, ShortString& text, std::ptrdiff_t index1) {
  std::string s = text.str();
  Insert(part, s, index1);
  // Assigning back cuts at 255, so a long insertion pushes the tail of the old text out.
  text = s;
}

std::int64_t Round(double value) {
  // std::round rounds halves away from zero.
  double r = std::round(value);
  // Written as a negated range test so that NaN, which fails both comparisons, is refused as well.
  // The bounds lie just inside the 64-bit range, which keeps the cast defined.
  if (!(r >= -9.2e18 && r <= 9.2e18)) throw EConvertError("Invalid floating point operation");
  return static_cast<std::int64_t>(r);
}

std::int64_t Trunc(double value) {
  // Drops the fraction towards zero: -2.7 gives -2, where Round gives -3.
  double r = std::trunc(value);
  if (!(r >= -9.2e18 && r <= 9.2e18)) throw EConvertError("Invalid floating point operation");
  return static_cast<std::int64_t>(r);
}

std::string ExtractFilePath(std::string_view name) { return std::string(name.substr(0, NameStart(name))); }

std::string ExtractFileName(std::string_view name) { return std::string(name.substr(NameStart(name))); }

std::string ExtractFileExt(std::string_view name) {
  // Searching only the file name keeps a dot in a folder from counting: "A.B\C" has no extension.
  // The result includes the dot, and "x.tar.gz" gives ".gz".
  std::string_view base = name.substr(NameStart(name));
  std::size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(base.substr(dot));
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  std::size_t start = NameStart(name);
  std::size_t dot = name.rfind('.');
  std::string out(name);
  // A dot before start belongs to a folder and must stay. The new extension is appended as given,
  // so it has to bring its own dot.
  if (dot != std::string_view::npos && dot >= start) out.erase(dot);
  out += ext;
  return out;
}

std::string IncludeTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
  return out;
}

std::string ExcludeTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && (out.back() == '\\' || out.back() == '/')) {
    // "C:\" keeps its backslash, since "C:" alone means the current folder of that drive.
    // Otherwise a single separator is removed, even if several end the path.
    bool driveRoot = out.size() == 3 && out[1] == ':';
    bool root = out.size() == 1;
    if (!driveRoot && !root) out.pop_back();
  }
  return out;
}
