// Number and text routines of the run time: conversions, case, trimming,
// searching and cutting text. Positions are 1-based, as the program counts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/ShortString.h"

// Text to a 32-bit integer: blanks (codes 0-32) at both ends ignored, an
// optional sign, decimal digits or "$" and hexadecimal digits; the empty (or
// all-blank) text gives 0. Anything else, or a value outside 32 bits, raises
// EConvertError.
std::int32_t StrToInt(std::string_view text);
// As StrToInt, but gives fallback instead of raising.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
// Signed decimal text without leading zeros.
std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal, at least `digits` digits (leading zeros to fill).
std::string IntToHex(std::uint64_t value, int digits);

// a-z become A-Z (and A-Z become a-z); other characters stay.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Removes every character with a code from 0 to 32 at both ends (or one end).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// 1-based position of part in text; 0 when absent or when part is empty.
std::size_t Pos(std::string_view part, std::string_view text);
// Up to count characters from the 1-based index (an index below 1 counts as 1;
// beyond the end gives the empty text).
std::string Copy(std::string_view text, std::ptrdiff_t index1, std::ptrdiff_t count);
// Removes up to count characters from the 1-based index; nothing when the
// index lies outside the text.
void Delete(std::string& text, std::ptrdiff_t index1, std::ptrdiff_t count);
void Delete(ShortString& text, std::ptrdiff_t index1, std::ptrdiff_t count);
// Inserts part before the 1-based index (past the end: appended). The
// ShortString form cuts the result at 255 characters.
void Insert(std::string_view part, std::string& text, std::ptrdiff_t index1);
void Insert(std::string_view part, ShortString& text, std::ptrdiff_t index1);

// Rounds to the nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
std::int64_t Round(double value);
// Whole part, toward zero.
std::int64_t Trunc(double value);
constexpr std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
constexpr std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// OS/2 file names (backslash or slash separated, with a drive "X:").
// The folder part including its final separator ("C:\a\" of "C:\a\b.pdf").
std::string ExtractFilePath(std::string_view name);
// The name after the last separator ("b.pdf").
std::string ExtractFileName(std::string_view name);
// The extension with its dot (".pdf"), empty when there is none.
std::string ExtractFileExt(std::string_view name);
// Replaces (or adds) the extension; ext includes its dot.
std::string ChangeFileExt(std::string_view name, std::string_view ext);
// Adds a backslash unless the text already ends in one (or in '/').
std::string IncludeTrailingBackslash(std::string_view path);
// Removes one trailing backslash (or '/'), but keeps a drive root "C:\".
std::string ExcludeTrailingBackslash(std::string_view path);
