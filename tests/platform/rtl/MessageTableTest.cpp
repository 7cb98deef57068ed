/*
 * Exercises texts registered by number, looked up raw or filled with arguments, and the formatter
 * beneath them. The table outlives a single test within the process, so the tests use separate
 * ids.
 */
#include "platform/rtl/MessageTable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

TEST(MessageTable, RegisteredTextsFormatted) {
  RegisterMessages({
      {0xFEE2, "Invalid printer index %d. Only %d printers available."},
      {0xFEE3, "Failed to obtain handle for information context (rc=$%x)."},
      {0xFEE8, "No device found for queue '%s'."},
  });
  EXPECT_EQ(FmtLoadStr(0xFEE2, {-1, 3}), "Invalid printer index -1. Only 3 printers available.");
  EXPECT_EQ(FmtLoadStr(0xFEE3, {0x1F4A}), "Failed to obtain handle for information context (rc=$1F4A).");
  EXPECT_EQ(FmtLoadStr(0xFEE3, {0}), "Failed to obtain handle for information context (rc=$0).");
  // The hex form shows a negative number as its 32-bit pattern, in capitals and without padding.
  EXPECT_EQ(FmtLoadStr(0xFEE3, {-1}), "Failed to obtain handle for information context (rc=$FFFFFFFF).");
  EXPECT_EQ(FmtLoadStr(0xFEE8, {"PRN1,PRN2"}), "No device found for queue 'PRN1,PRN2'.");
  // The plain lookup leaves the placeholders unfilled.
  EXPECT_EQ(LoadStr(0xFEE8), "No device found for queue '%s'.");
}

TEST(MessageTable, UnknownIdIsEmptyAndReplacementWins) {
  // This id must stay unregistered in the whole test program.
  EXPECT_EQ(LoadStr(0x1234), "");
  RegisterMessage(0x1235, "first");
  RegisterMessage(0x1235, "second");
  EXPECT_EQ(LoadStr(0x1235), "second");
}

TEST(MessageTable, FormatErrors) {
  EXPECT_EQ(Format("100%% of %s", {"it"}), "100% of it");
  EXPECT_THROW(Format("%d", {}), EConvertError);        // missing argument
  EXPECT_THROW(Format("%d", {"text"}), EConvertError);  // wrong kind
  EXPECT_THROW(Format("%s", {5}), EConvertError);
  EXPECT_THROW(Format("%q", {5}), EConvertError);
  // A percent sign at the end of the text has no kind letter after it, which is an error and not
  // literal text.
  EXPECT_THROW(Format("50%", {}), EConvertError);
}

TEST(MessageTable, LookupsFromManyThreads) {
  RegisterMessage(0x2000, "Tried to call '%s' while in document.");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        // Each thread rewrites its own id, 0x3000 to 0x3003, so that writes to the table overlap
        // the lookups of 0x2000 on the next line.
        RegisterMessage(0x3000 + t, "x");
        EXPECT_EQ(FmtLoadStr(0x2000, {"BeginDoc"}), "Tried to call 'BeginDoc' while in document.");
      }
    });
  for (auto& th : threads) th.join();
}

}  // namespace
