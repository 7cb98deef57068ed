// The job-properties dialog over a queue's real options: the answer edits the block in
// place and the next contexts and pages follow it; nothing changes on the scheduler.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "SpoolerTestSupport.h"
#include "support/ScriptedUser.h"

using namespace spooltest;

namespace {

// Each test gets its own fixture and so its own enumeration. The dialog edits driver data inside
// the buffer of e_, which means that changes made by one test are gone in the next.
class JobPropertiesDialog : public testing::Test {
 protected:
  void SetUp() override {
    if (CupsDir().empty()) GTEST_SKIP() << "no test scheduler (CUPS_SERVER / QUORBELIN_TEST_CUPS_DIR unset)";
    IsolateProcess();
    e_ = Enumerate();
  }
  PRQINFO3* Queue(const char* name) { return FindQueue(e_, name); }
  // Opens an information context with the queue's name and job block and reads the page size in
  // pels. A value of -1 is left over if a query writes nothing.
  static std::pair<LONG, LONG> PageOf(PRQINFO3* q) {
    DEVOPENSTRUC dop{};
    dop.pszLogAddress = q->pszName;
    dop.pdriv = q->pDriverData;
    const HDC dc = DevOpenDC(0, OD_INFO, "*", 4, &dop, 0);
    LONG w = -1, h = -1;
    DevQueryCaps(dc, CAPS_WIDTH, 1, &w);
    DevQueryCaps(dc, CAPS_HEIGHT, 1, &h);
    DevCloseDC(dc);
    return {w, h};
  }
  // Passing the block itself, not null, turns the size query into the dialog. The family is fixed
  // to ECUPS, which fits the queues used here, Q_PDF and Q_CLASS.
  static LONG Dialog(PRQINFO3* q) {
    return DevPostDeviceModes(0, q->pDriverData, "ECUPS", q->pDriverData->szDeviceName, nullptr, DPDM_POSTJOBPROP);
  }
  // The pointer leads into the vector, so it must be used before anything is added to the vector.
  static JobOption* Find(std::vector<JobOption>& o, const std::string& key) {
    for (auto& x : o)
      if (x.key == key) return &x;
    return nullptr;
  }
  Enumeration e_;
};

}  // namespace

TEST_F(JobPropertiesDialog, OffersTheQueuesRealOptions) {
  ScriptedUser user;
  std::vector<JobOption> seen;
  // Copies the options out because the checks run after the dialog has closed. Returning false
  // stands for Cancel, which the caller sees as DPDM_NONE.
  user.AnswerJobProperties([&](std::vector<JobOption>& o) {
    seen = o;
    return false;
  });
  PRQINFO3* q = Queue("Q_PDF");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(Dialog(q), DPDM_NONE);
  ASSERT_EQ(user.Count(), 1u);
  EXPECT_EQ(user.Records()[0].what, "jobprops");
  EXPECT_EQ(user.Records()[0].title, "Q_PDF");
  const struct {
    const char* key;
    std::vector<std::string> choices;
    const char* value;
  } expected[] = {
      {"media", {"iso_a4_210x297mm", "na_letter_8.5x11in", "iso_a5_148x210mm"}, "iso_a4_210x297mm"},
      {"sides", {"one-sided", "two-sided-long-edge", "two-sided-short-edge"}, "one-sided"},
      {"print-color-mode", {"monochrome", "color"}, "color"},
      {"print-quality", {"draft", "normal", "high"}, "normal"},
      {"printer-resolution", {"300dpi", "600dpi"}, "600dpi"},
  };
  for (const auto& x : expected) {
    JobOption* o = Find(seen, x.key);
    ASSERT_NE(o, nullptr) << x.key;
    // Compares the order of the choices as well as their texts.
    EXPECT_EQ(o->choices, x.choices) << x.key;
    EXPECT_EQ(o->value, x.value) << x.key;
    EXPECT_FALSE(o->label.empty());
  }
}

// Goes from the dialog through the context's extents to the printed PDF, all with the same block
// behind q.
TEST_F(JobPropertiesDialog, NewMediaChangesTheNextPageExtentsAndThePrintedPage) {
  PRQINFO3* q = Queue("Q_PDF");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(PageOf(q), std::make_pair(4960, 7016));
  ScriptedUser user;
  user.AnswerJobProperties([](std::vector<JobOption>& o) {
    // Relies on Q_PDF offering both options; the result of Find is dereferenced directly.
    Find(o, "media")->value = "na_letter_8.5x11in";
    Find(o, "printer-resolution")->value = "300dpi";
    return true;
  });
  EXPECT_EQ(Dialog(q), DEV_OK);
  // 8.5 * 300 = 2550 and 11 * 300 = 3300. Reading this through the same q shows that the block was
  // edited in place.
  EXPECT_EQ(PageOf(q), std::make_pair(2550, 3300));  // US Letter at 300 dpi

  // the next page goes out at that size
  const Picture pic = Pattern(20, 20);
  const POINTL src[2] = {{0, 0}, {20, 20}};
  const POINTL dest[2] = {{0, 0}, {2550, 3300}};
  // Stretches the 20 x 20 picture over the whole page. The PDF is measured in points, so Letter is
  // 8.5 * 72 = 612 by 11 * 72 = 792.
  const PrintResult r = PrintPicture("Q_PDF", "letter " + std::to_string(getpid()), pic, src, dest, q->pDriverData);
  ASSERT_EQ(r.endDoc, DEV_OK);
  const auto file = WaitForJobFile(r.job, {"Q_PDF"});
  ASSERT_TRUE(file);
  std::string info;
  RunTool({"pdfinfo", *file}, &info);
  EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;

  // the scheduler's own default is untouched: a fresh enumeration still says A4
  Enumeration fresh = Enumerate();
  EXPECT_EQ(PageOf(FindQueue(fresh, "Q_PDF")), std::make_pair(4960, 7016));
}

// The two scripted answers are used up in order, one for each Dialog call: first a cancel, then an
// OK with values that the queue does not have.
TEST_F(JobPropertiesDialog, CancelAndForeignChoicesLeaveTheBlockAsItWas) {
  PRQINFO3* q = Queue("Q_PDF");
  ASSERT_NE(q, nullptr);
  // The copy has to be taken before the first dialog, since the block is edited in place.
  const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(q->pDriverData),
                                          reinterpret_cast<unsigned char*>(q->pDriverData) + q->pDriverData->cb);
  ScriptedUser user;
  user.AnswerJobProperties([](std::vector<JobOption>& o) {
    Find(o, "media")->value = "na_letter_8.5x11in";
    return false;  // cancelled
  });
  user.AnswerJobProperties([](std::vector<JobOption>& o) {
    // OK still returns DEV_OK with an unknown medium, but the page stays A4, so the value was not
    // taken over.
    Find(o, "media")->value = "made_up_10x10in";   // no choice of this queue
    o.push_back({"job-sheets", "Banner", {"standard"}, "standard"});  // no option of ours
    return true;
  });
  EXPECT_EQ(Dialog(q), DPDM_NONE);
  EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char*>(q->pDriverData),
                                       reinterpret_cast<unsigned char*>(q->pDriverData) + q->pDriverData->cb),
            before);
  EXPECT_EQ(Dialog(q), DEV_OK);
  EXPECT_EQ(PageOf(q), std::make_pair(4960, 7016));
}

TEST_F(JobPropertiesDialog, ClassOffersItsFirstMembersOptions) {
  PRQINFO3* q = Queue("Q_CLASS");
  ASSERT_NE(q, nullptr);
  ScriptedUser user;
  user.AnswerJobProperties([](std::vector<JobOption>& o) {
    JobOption* m = Find(o, "media");
    // Without a media option the script cancels, and the test then fails on the DEV_OK check
    // instead of on a null pointer.
    if (!m) return false;
    m->value = "iso_a5_148x210mm";
    return true;
  });
  EXPECT_EQ(Dialog(q), DEV_OK);
  // 148 / 25.4 * 600 is about 3496 and 210 / 25.4 * 600 about 4961.
  EXPECT_EQ(PageOf(q), std::make_pair(3496, 4961));  // A5 at 600 dpi
}
