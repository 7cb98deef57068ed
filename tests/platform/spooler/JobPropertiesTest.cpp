// The job-property block: what goes in comes out, foreign or damaged blocks are not read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/spooler/detail/JobProperties.h"

using namespace detail;

namespace {
// The fill byte 0xAA tells bytes that were never written from bytes that packing cleared to 0.
std::vector<unsigned char> Block(LONG size = kJobPropertiesSize) {
  std::vector<unsigned char> b(static_cast<std::size_t>(size), 0xAA);
  return b;
}
// A view into the vector's own storage, valid until b is resized or destroyed.
DRIVDATA* D(std::vector<unsigned char>& b) { return reinterpret_cast<DRIVDATA*>(b.data()); }
}  // namespace

TEST(JobPropertiesBlock, RoundTripKeepsQueueDeviceAndOptionsInOrder) {
  auto b = Block();
  JobSettings s;
  s.queue = "Q_PDF/draft";
  s.device = "Quorbelin PDF Sink";
  s.options = {{"media", "na_letter_8.5x11in"}, {"sides", "two-sided-long-edge"}, {"print-quality", "high"}};
  ASSERT_TRUE(PackJobSettings(s, D(b), kJobPropertiesSize));
  EXPECT_EQ(D(b)->cb, kJobPropertiesSize);
  EXPECT_EQ(D(b)->lVersion, DRIVDATA_VERSION);
  EXPECT_STREQ(D(b)->szDeviceName, "Quorbelin PDF Sink");
  const auto back = UnpackJobSettings(D(b));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->queue, s.queue);
  EXPECT_EQ(back->options, s.options);
  // the rest of the block is cleared, so an edit that shortens a value leaves nothing behind
  EXPECT_EQ(b.back(), 0);
}

// The two-byte character takes bytes 31 and 32. Cutting at 31 would keep half of it, so the name
// ends after the 30 x's, while 40 single-byte letters fill all 31.
TEST(JobPropertiesBlock, DeviceNameIsCutToFitWithoutSplittingACharacter) {
  auto b = Block();
  JobSettings s;
  s.queue = "Q";
  s.device = std::string(30, 'x') + "\xC3\xA9" + "tail";  // é across the 31-byte limit
  ASSERT_TRUE(PackJobSettings(s, D(b), kJobPropertiesSize));
  EXPECT_EQ(std::strlen(D(b)->szDeviceName), 30u);
  s.device = std::string(40, 'y');
  ASSERT_TRUE(PackJobSettings(s, D(b), kJobPropertiesSize));
  EXPECT_EQ(std::strlen(D(b)->szDeviceName), 31u);
}

// Three reasons to refuse: a value longer than the block, a key containing the sign that separates
// key from value, and a buffer one byte below the fixed size, however short the content.
TEST(JobPropertiesBlock, RefusesWhatDoesNotFitAndLeavesTheBlockAlone) {
  auto b = Block();
  JobSettings s;
  s.queue = "Q";
  s.options = {{"media", std::string(2000, 'm')}};
  EXPECT_FALSE(PackJobSettings(s, D(b), kJobPropertiesSize));
  EXPECT_EQ(b[0], 0xAA);
  s.options = {{"bad=key", "v"}};
  EXPECT_FALSE(PackJobSettings(s, D(b), kJobPropertiesSize));
  EXPECT_FALSE(PackJobSettings(JobSettings{"Q", "", {}}, D(b), kJobPropertiesSize - 1));
}

// Each case damages its own copy of one good block, so a refusal can be put down to that single
// change.
TEST(JobPropertiesBlock, ForeignOrDamagedBlocksAreNotRead) {
  auto b = Block();
  ASSERT_TRUE(PackJobSettings(JobSettings{"Q", "dev", {{"media", "iso_a4_210x297mm"}}}, D(b), kJobPropertiesSize));
  auto foreign = b;
  D(foreign)->lVersion = 0x1234;
  EXPECT_FALSE(UnpackJobSettings(D(foreign)));
  // no terminating empty text inside cb
  auto unterminated = b;
  D(unterminated)->cb = static_cast<LONG>(sizeof(DRIVDATA) + 8);
  EXPECT_FALSE(UnpackJobSettings(D(unterminated)));
  // the first text must name the queue
  auto noQueue = b;
  // The nine bytes are "media=x" with its end and an empty text after it. The list is therefore
  // properly closed, and only the queue is missing.
  std::memcpy(noQueue.data() + sizeof(DRIVDATA), "media=x\0\0", 9);
  EXPECT_FALSE(UnpackJobSettings(D(noQueue)));
  EXPECT_FALSE(UnpackJobSettings(nullptr));
  auto tiny = b;
  // Four bytes cannot even hold the header.
  D(tiny)->cb = 4;
  EXPECT_FALSE(UnpackJobSettings(D(tiny)));
}
