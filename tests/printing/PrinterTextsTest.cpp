// The printer object's texts and rules that need no scheduler: flattened
// queue descriptions, the default-queue entry, driver names, the message
// table's texts and the stack rule of the device escapes.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/MessageTable.h"
#include "printing/qPRINTERS.h"

namespace {

// Each CR becomes a blank and each LF vanishes, whatever their order. Two LFs in a row giving AB
// show that the character after a removed one is not skipped.
TEST(PrinterTexts, DescriptionsBecomeOneLineEachCharacterLookedAtOnce) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Laser\r\nRoom 12", "Laser Room 12"},
      {"A\n\nB", "AB"},
      {"A\n\rB", "A B"},
      {"\r\r", "  "},
      {"\n", ""},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::FlattenDescription(c.in), c.out) << c.in;
  // The cut at 255 comes before the line breaks are removed.
  std::string longer = std::string(250, 'x') + "\n\n\n\n\n" + "tail";
  // 250 + 5 + 4 characters are cut to 255, which drops the tail; then the five line feeds go and
  // 250 remain. Removing them first would have left 254, tail included.
  EXPECT_EQ(detail::FlattenDescription(longer), std::string(250, 'x'));
}

TEST(PrinterTexts, DefaultEntryIsCutAtTheFirstSemicolon) {
  EXPECT_EQ(detail::DefaultQueueName("LPT1Q;"), "LPT1Q");
  EXPECT_EQ(detail::DefaultQueueName("LPT1Q;LPT2Q;"), "LPT1Q");
  EXPECT_EQ(detail::DefaultQueueName("LPT1Q"), "LPT1Q");
  EXPECT_EQ(detail::DefaultQueueName(";LPT1Q"), "");
  EXPECT_EQ(detail::DefaultQueueName(""), "");
}

// Both cut at the first full stop, so A.B.C has the driver part A. Without one DriverPart returns
// the whole name and ShortDriverName an empty one.
TEST(PrinterTexts, DriverPartAndShortDriverNameDifferOnlyWithoutAFullStop) {
  EXPECT_EQ(detail::DriverPart("PSCRIPT.HP LaserJet 4"), "PSCRIPT");
  EXPECT_EQ(detail::ShortDriverName("PSCRIPT.HP LaserJet 4"), "PSCRIPT");
  EXPECT_EQ(detail::DriverPart("IBMNULL"), "IBMNULL");
  EXPECT_EQ(detail::ShortDriverName("IBMNULL"), "");
  EXPECT_EQ(detail::DriverPart("A.B.C"), "A");
  EXPECT_EQ(detail::ShortDriverName(".Device"), "");
}

TEST(PrinterTexts, MessageTableHoldsTheUnitsTextsExactly) {
  // The texts must be in the table before FmtLoadStr and LoadStr can find them by number.
  RegisterPrinterMessages();
  EXPECT_EQ(FmtLoadStr(0xFEE2, {-1, 3}), "Invalid printer index -1. Only 3 printers available.");
  // The return code appears in hexadecimal without leading zeros, as the $0 of the presentation
  // space text confirms.
  EXPECT_EQ(FmtLoadStr(0xFEE3, {0x207C}), "Failed to obtain handle for information context (rc=$207C).");
  EXPECT_EQ(FmtLoadStr(0xFEE4, {0x4002}), "Failed to obtain handle for device context (rc=$4002).");
  EXPECT_EQ(FmtLoadStr(0xFEE5, {0}), "Failed to obtain handle for presentation space (rc=$0).");
  EXPECT_EQ(FmtLoadStr(0xFEE6, {"EndDoc"}), "Tried to call 'EndDoc' while not in document.");
  EXPECT_EQ(FmtLoadStr(0xFEE7, {"BeginDoc"}), "Tried to call 'BeginDoc' while in document.");
  EXPECT_EQ(FmtLoadStr(0xFEE8, {"PRN1,PRN2"}), "No device found for queue 'PRN1,PRN2'.");
  EXPECT_EQ(FmtLoadStr(0xFEE9, {600, 512}), "Unexpected job property size. Need 600 instead of 512 bytes.");
  EXPECT_EQ(LoadStr(0xFEEA), "Error initializing printer object.");
  EXPECT_EQ(LoadStr(0xFEEB), "Printing functions not available.");
}

// Only the low 16 bits count: 0x12340FFF leaves 0x0FFF, below 4096, while 0x12341000 leaves 0x1000
// and takes the ordinary way.
TEST(PrinterTexts, DeviceEscapeTakesTheLowStackWayOnlyBelow4096AboveABoundary) {
  EXPECT_TRUE(DevEscapeNeedsLowStack(0x0FFF));
  EXPECT_FALSE(DevEscapeNeedsLowStack(0x1000));
  EXPECT_TRUE(DevEscapeNeedsLowStack(0x0000));
  EXPECT_TRUE(DevEscapeNeedsLowStack(0x7FFF0000));
  EXPECT_TRUE(DevEscapeNeedsLowStack(0x12340FFF));
  EXPECT_FALSE(DevEscapeNeedsLowStack(0x12341000));
  EXPECT_FALSE(DevEscapeNeedsLowStack(0x1234FFFF));
  // Both ways end in the same escape.
  LONG out = 0;
  // With a null context the low-stack, safe and plain calls must give the same return value; what
  // they leave in out is not compared.
  EXPECT_EQ(DevEscapeLowStack(0, DEVESC_ENDDOC, 0, nullptr, &out, nullptr),
            DevEscape(0, DEVESC_ENDDOC, 0, nullptr, &out, nullptr));
  EXPECT_EQ(DevEscapeSafe(0, DEVESC_ENDDOC, 0, nullptr, &out, nullptr),
            DevEscape(0, DEVESC_ENDDOC, 0, nullptr, &out, nullptr));
}

}  // namespace
