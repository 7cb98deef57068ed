/*
 * Pins down the conversion, text, rounding and file name routines by fixed inputs and expected
 * results. String positions count from 1, and 0 means not found. Conversion failures surface as
 * EConvertError, which callers may also catch as Exception.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/rtl/Exceptions.h"

namespace {

struct IntCase {
  const char* text;
  std::optional<std::int32_t> value;  // nothing: EConvertError
};

TEST(StrToInt, TableOfCases) {
  // Hex input is taken as a 32-bit pattern, so $FFFFFFFF gives -1, while decimal input must fit
  // the signed range. Blank text counts as 0, but a sign or $ without digits is an error.
  const IntCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"  42  ", 42},
      {"\t\r\n 7\x01", 7},  // every code 0-32 counts as blank at the ends
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"", 0},
      {"    ", 0},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"- 5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"$G", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    if (c.value) {
      EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
      EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
  }
}

// Catching by base reference must still show the class name of the derived exception, and the
// message must quote the bad text.
TEST(StrToInt, ErrorIsCaughtAsException) {
  try {
    StrToInt("x1");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.ClassName(), "EConvertError");
    EXPECT_NE(e.Message().find("x1"), std::string::npos);
  }
  EXPECT_EQ(StrToIntDef("x1", -7), -7);
}

TEST(IntToStr, RoundTripsThroughStrToInt) {
  // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int, and
  // the list needs one common type.
  for (std::int32_t v : {0, 1, -1, 123456, -2147483647 - 1, 2147483647}) EXPECT_EQ(StrToInt(IntToStr(v)), v);
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToHex(0x1F4A, 0), "1F4A");
  // The second argument is a minimum width, filled with zeros on the left.
  EXPECT_EQ(IntToHex(0xA, 4), "000A");
}

TEST(TextRoutines, CaseTrimAndPos) {
  EXPECT_EQ(UpperCase("FireFox-abc_z.pdf"), "FIREFOX-ABC_Z.PDF");
  EXPECT_EQ(LowerCase("ABC"), "abc");
  EXPECT_EQ(Trim(std::string("\x01 a b \x20\x1f")), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Pos("FOX", "FIREFOX.PDF"), 5u);
  EXPECT_EQ(Pos("F", "FIREFOX"), 1u);
  EXPECT_EQ(Pos("X", "ABC"), 0u);
  EXPECT_EQ(Pos("", "ABC"), 0u);  // an empty part is never found
  EXPECT_EQ(Pos("ABCD", "ABC"), 0u);
}

TEST(TextRoutines, CopyDeleteInsertOneBased) {
  EXPECT_EQ(Copy("tmp_Quorbelin001.bmp", 1, 16), "tmp_Quorbelin001");
  EXPECT_EQ(Copy("abc", 2, 100), "bc");
  // Start 0 is treated as 1 and costs no character: the result is two long, not one.
  EXPECT_EQ(Copy("abc", 0, 2), "ab");
  EXPECT_EQ(Copy("abc", 4, 1), "");
  EXPECT_EQ(Copy("abc", 2, 0), "");
  std::string s = "C:\\TEMP\\";
  // With positions counted from 1, the size is also the position of the last character.
  Delete(s, s.size(), 1);
  EXPECT_EQ(s, "C:\\TEMP");
  Delete(s, 99, 1);
  EXPECT_EQ(s, "C:\\TEMP");
  Insert("X", s, 1);
  EXPECT_EQ(s, "XC:\\TEMP");
  ShortString b(std::string(255, 'a'));
  // 255 + 2 characters are cut back to 255, so the last two 'a' drop off; deleting the two 'z'
  // then leaves 253.
  Insert("zz", b, 1);  // the bounded form cuts at 255
  EXPECT_EQ(b.Length(), 255u);
  EXPECT_EQ(b.At(1), 'z');
  Delete(b, 1, 2);
  EXPECT_EQ(b.Length(), 253u);
}

// Rounding to even would turn 2.5 into 2; here it must give 3. The quotients work alike: 4964 / 8
// = 620.5 gives 621, and 1650 / 1275 * 4960 is about 6418.8 and gives 6419.
TEST(Round, HalvesAwayFromZero) {
  const std::pair<double, std::int64_t> cases[] = {
      {0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2},
      {4960 / 8.0, 620}, {4964 / 8.0, 621}, {7016 / 8.0, 877}, {1650.0 / 1275.0 * 4960, 6419}};
  for (auto [v, r] : cases) EXPECT_EQ(Round(v), r) << v;
}

TEST(FileNames, Os2PathParts) {
  EXPECT_EQ(ExtractFilePath("C:\\DESKTOP\\a.pdf"), "C:\\DESKTOP\\");
  EXPECT_EQ(ExtractFileName("C:\\DESKTOP\\a.pdf"), "a.pdf");
  EXPECT_EQ(ExtractFileName("C:a.pdf"), "a.pdf");
  // A dot in a folder name does not start an extension.
  EXPECT_EQ(ExtractFileExt("C:\\x.y\\name"), "");
  EXPECT_EQ(ExtractFileExt("C:\\x\\quorbelin.exe"), ".exe");
  EXPECT_EQ(ChangeFileExt("C:\\x\\QUORBELIN.EXE", ".INI"), "C:\\x\\QUORBELIN.INI");
  EXPECT_EQ(ChangeFileExt("C:\\x.d\\quorbelin", ".INI"), "C:\\x.d\\quorbelin.INI");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\TEMP"), "C:\\TEMP\\");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\TEMP\\"), "C:\\TEMP\\");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\TEMP\\"), "C:\\TEMP");
  // The root keeps its backslash, since a bare "C:" means the current folder of that drive.
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\"), "C:\\");
}

}  // namespace
