// The profile format in memory: our reader against a profile laid out by
// hand, our writer against the strict reader, and damaged files.
#include <gtest/gtest.h>

#include <random>

#include "platform/profile/ProfileFormat.h"
#include "platform/profile/StrictProfileReader.h"
#include "platform/profile/WorkedExample.h"

using detail::ParseProfile;
using detail::ProfileData;
using detail::SerializeProfile;

namespace {

// Overwrites four bytes in place, lowest byte first as the format stores them: 150 becomes 96 00
// 00 00. The string must already reach to at + 3, since nothing is appended.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

// Checks that what the strict reader sees equals our model.
void ExpectSame(const ProfileData& d, const strict::Profile& p) {
  // ASSERT stops the comparison on a size mismatch, so the indexing below stays in range. Order
  // counts as well as content.
  ASSERT_EQ(d.Apps().size(), p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(d.Apps()[i].name, p[i].name);
    ASSERT_EQ(d.Apps()[i].keys.size(), p[i].entries.size());
    for (std::size_t k = 0; k < p[i].entries.size(); ++k) {
      EXPECT_EQ(d.Apps()[i].keys[k].name, p[i].entries[k].key);
      EXPECT_EQ(d.Apps()[i].keys[k].value, p[i].entries[k].value);
    }
  }
}

}  // namespace

TEST(ProfileFormat, ReadsHandLaidExampleAndWritesItByteForByte) {
  // The damage cases further down patch this example at fixed offsets. Its header takes 0 to 19,
  // then come Form's record at 20, its name at 40, the PosTop key record at 45 and the Settings
  // record at 80 with its name at 100.
  ASSERT_EQ(testdata::kWorkedExample.size(), 150u);
  std::string why;
  const auto d = ParseProfile(testdata::kWorkedExample, &why);
  ASSERT_TRUE(d) << why;
  ASSERT_EQ(d->Apps().size(), 2u);
  ASSERT_TRUE(d->FindKey("Form", "PosTop"));
  EXPECT_EQ(d->FindKey("Form", "PosTop")->value, std::string("100\0", 4));
  EXPECT_EQ(d->FindKey("Settings", "VersionChk")->value, std::string("1.85T\0", 6));
  EXPECT_FALSE(d->FindKey("form", "PosTop")) << "names are case-sensitive";

  ProfileData built;
  built.Set("Form", "PosTop", std::string("100\0", 4));
  built.Set("Settings", "VersionChk", std::string("1.85T\0", 6));
  // Equal bytes fix the compact layout too: each record is followed directly by its name, and a
  // key's name by its value.
  EXPECT_EQ(SerializeProfile(built), testdata::kWorkedExample);
}

TEST(ProfileFormat, EmptyProfileIsTheBareHeader) {
  const std::string empty = SerializeProfile(ProfileData{});
  // The only non-zero words are the signature and the length, 0x14 = 20.
  EXPECT_EQ(empty, testdata::Bytes({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(strict::Read(empty).empty());
  ASSERT_TRUE(ParseProfile(empty));
}

TEST(ProfileFormat, WriterOutputPassesTheStrictReader) {
  // Edge contents: binary values with zeros, an empty value, the largest
  // items the 16-bit fields allow, many keys, and names with odd lengths so
  // records land on odd offsets.
  std::mt19937 rng(7);
  ProfileData d;
  d.Set("A", "binary", std::string("\0\1\2\0\xff", 5));
  d.Set("A", "empty", "");
  // The name's terminating zero is counted, so 0xFFFE characters fill the 16-bit length 0xFFFF.
  // The value gets no zero and may use all 0xFFFF bytes.
  d.Set("Big", std::string(0xFFFE, 'k'), std::string(0xFFFF, 'v'));
  for (int i = 0; i < 200; ++i) {
    std::string value(rng() % 40, 'x');
    for (auto& c : value) c = static_cast<char>(rng());
    // Keys are spread over seven applications in turn, so each one is added to again after others
    // were started.
    d.Set("App" + std::to_string(i % 7), "Key" + std::to_string(i), value);
  }
  d.Set("A", "binary", "replaced\0");  // replaced in place
  const std::string bytes = SerializeProfile(d);
  strict::Profile p;
  // The strict reader goes first: our own reader could share a mistake with the writer, and the
  // round trip alone would hide it.
  ASSERT_NO_THROW(p = strict::Read(bytes));
  ExpectSame(d, p);
  const auto back = ParseProfile(bytes);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == d);
}

TEST(ProfileFormat, ItemsBeyondTheFieldsAreRefused) {
  ProfileData d;
  EXPECT_THROW(d.Set("A", "k", std::string(0x10000, 'v')), std::length_error);
  // 0xFFFF characters and the terminating zero make 0x10000, one more than the field holds.
  EXPECT_THROW(d.Set(std::string(0xFFFF, 'a'), "k", "v"), std::length_error);
  // A zero inside a name would end it early when read back.
  EXPECT_THROW(d.Set("A", std::string("k\0x", 3), "v"), std::length_error);
  // The refused calls must not leave an application without keys behind.
  EXPECT_TRUE(d.Apps().empty());
}

TEST(ProfileFormat, DeletingTheLastKeyRemovesItsApplication) {
  ProfileData d;
  d.Set("A", "one", "1");
  d.Set("A", "two", "2");
  d.Set("B", "x", "y");
  EXPECT_TRUE(d.EraseKey("A", "one"));
  // Erasing a key that is no longer there reports false and does not throw.
  EXPECT_FALSE(d.EraseKey("A", "one"));
  EXPECT_TRUE(d.FindApp("A"));
  EXPECT_TRUE(d.EraseKey("A", "two"));
  EXPECT_FALSE(d.FindApp("A"));
  EXPECT_NO_THROW(strict::Read(SerializeProfile(d)));
}

TEST(ProfileFormat, DamagedProfilesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  // Each case starts from a fresh copy of the valid example, so it differs from it by one kind of
  // damage.
  auto damaged = [&](const char* what, auto change) {
    std::string b = testdata::kWorkedExample;
    change(b);
    cases.push_back({what, b});
  };
  cases.push_back({"empty file", ""});
  cases.push_back({"shorter than a header", testdata::kWorkedExample.substr(0, 19)});
  cases.push_back({"truncated", testdata::kWorkedExample.substr(0, 120)});
  damaged("bad signature", [](std::string& b) { b[0] = 0; });
  damaged("trailing bytes", [](std::string& b) { b += "xx"; });
  // The file is 150 bytes long, so a stated length of 140 must be refused.
  damaged("length word too small", [](std::string& b) { Put32(b, 8, 140); });
  damaged("first application inside header", [](std::string& b) { Put32(b, 4, 4); });
  damaged("application beyond end", [](std::string& b) { Put32(b, 20, 0x1000); });
  // Offset 149 is inside the file, but the 7 bytes of "PosTop" with its zero would run to 156.
  damaged("key name beyond end", [](std::string& b) { Put32(b, 45 + 12, 149); });
  // The length is stored twice; the first copy still says 5.
  damaged("unequal name lengths", [](std::string& b) { Put16(b, 20 + 14, 6); });
  damaged("unequal value lengths", [](std::string& b) { Put16(b, 45 + 18, 3); });
  damaged("name without zero", [](std::string& b) { b[44] = 'X'; });
  // Turns "Form" into 'F', zero, "rm"; the terminating zero at 44 is intact.
  damaged("zero inside name", [](std::string& b) { b[41] = 0; });
  damaged("zero-length name", [](std::string& b) {
    Put16(b, 20 + 12, 0);
    Put16(b, 20 + 14, 0);
  });
  // The second application's next offset points back to the first, so a reader that does not
  // remember its way would never finish.
  damaged("application chain loops", [](std::string& b) { Put32(b, 80, 20); });
  damaged("key chain loops", [](std::string& b) { Put32(b, 45, 45); });
  // The 4-byte value now covers bytes 80 to 83, the start of the Settings record. Every offset is
  // in range, so only tracking used ranges finds this.
  damaged("value overlaps a record", [](std::string& b) { Put32(b, 45 + 20, 80); });
  damaged("duplicate application", [](std::string& b) {
    // The second application's own name region rewritten to "Form".
    b.replace(100, 5, std::string("Form\0", 5));
    // Both length copies follow the shorter name; otherwise the case would fail for its lengths
    // and not for the duplicate.
    Put16(b, 80 + 12, 5);
    Put16(b, 80 + 14, 5);
  });
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseProfile(c.bytes, &why)) << c.what;
    // A refusal has to come with a reason.
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_THROW(strict::Read(c.bytes), strict::Invalid) << c.what << " (the strict reader agrees)";
  }
}

TEST(ProfileFormat, ReaderFollowsOffsetsInAnyOrderAndSkipsUnusedBytes) {
  // The same two applications, laid out back to front with a gap: a reader
  // must follow the chains, not assume the compact layout.
  std::string b(20, '\0');
  // Returns the offset where the piece starts, for use in the records. The value lands at 20, the
  // key name at 28, the application name at 30, the key record at 35 and the application record at
  // 59, so every reference points backwards.
  auto append = [&](const std::string& s) {
    const auto at = b.size();
    b += s;
    return static_cast<std::uint32_t>(at);
  };
  const auto value = append(std::string("v\0", 2));
  append("unused");
  const auto keyName = append(std::string("k\0", 2));
  const auto appName = append(std::string("Late\0", 5));
  const auto keyRec = append(std::string(24, '\0'));
  const auto appRec = append(std::string(20, '\0'));
  Put32(b, 0, 0xFFFFFFFF);
  Put32(b, 4, appRec);
  // Set after the last append, since the length word must equal the final size, here 79.
  Put32(b, 8, static_cast<std::uint32_t>(b.size()));
  Put32(b, appRec + 4, keyRec);
  Put16(b, appRec + 12, 5);
  Put16(b, appRec + 14, 5);
  Put32(b, appRec + 16, appName);
  Put16(b, keyRec + 8, 2);
  Put16(b, keyRec + 10, 2);
  Put32(b, keyRec + 12, keyName);
  Put16(b, keyRec + 16, 2);
  Put16(b, keyRec + 18, 2);
  Put32(b, keyRec + 20, value);
  std::string why;
  const auto d = ParseProfile(b, &why);
  ASSERT_TRUE(d) << why;
  ASSERT_TRUE(d->FindKey("Late", "k"));
  EXPECT_EQ(d->FindKey("Late", "k")->value, std::string("v\0", 2));
  EXPECT_NO_THROW(strict::Read(b));

  // Words of unknown meaning that are not zero do not make a profile unreadable.
  std::string odd = testdata::kWorkedExample;
  // Bytes 12 and 49 are reserved words in the header and the PosTop key record. Only ParseProfile
  // is asked here, because the strict reader refuses non-zero reserved words.
  Put32(odd, 12, 1);
  Put32(odd, 45 + 4, 7);
  EXPECT_TRUE(ParseProfile(odd));
}
