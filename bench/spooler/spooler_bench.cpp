// The spooler's image-mode benchmark (bench/spooler/run.sh runs it).
//
//   spooler_bench image PDF QUEUE OUTDIR RUNS WORKDIR
//       Ghostscript renders PDF to page bitmaps at 250 dpi (as the print job runs it);
//       then each page is loaded as the class library holds a picture (32-bit pels, top
//       row first) and printed through the spooler's calls as the printer object makes
//       them, full page. Side by side in one run: Ghostscript alone, Ghostscript plus our
//       pages, and the plain cairo way of composing the same pages (before). Also the
//       bytes submitted per page against the same bitmap as PNG.
//   spooler_bench peak BMP QUEUE
//       Peak memory of the process while one page bitmap (e.g. 400 dpi) is printed.
//   spooler_bench variants BMP
//       Compression settings of the page image, time and size, for one bitmap.
#include <cairo-pdf.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/spooler/DevContext.h"
#include "platform/spooler/Gpi.h"
#include "platform/spooler/detail/CupsQueues.h"
#include "platform/spooler/detail/FlateImage.h"

// Run hands this to posix_spawnp, so a child such as gs starts with the benchmark's own
// environment, PATH included.
extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Works on its own copy, so the caller's samples keep their order. With an even count it takes the
// upper of the two middle values: for 4 samples that is index 2, the third smallest. No samples
// give 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A high-water mark in KiB on Linux: it never falls when memory is freed. A figure for the time
// before some step must therefore be read before that step runs.
long MaxRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// What is resident now, unlike MaxRssKiB, so it can fall again. The second number in statm counts
// pages; with 4096-byte pages each one adds 4 KiB.
long RssKiB() {
  std::ifstream f("/proc/self/statm");
  long size = 0, resident = 0;
  f >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The pointer array borrows the strings in argv, which outlive the call, and needs the closing
// null as its end mark. Waits for the child and gives its exit code; -1 stands both for a child
// that could not be started and for one ended by a signal.
int Run(const std::vector<std::string>& argv) {
  std::vector<char*> a;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A picture as the class library's TBitmap holds it: 0x00RRGGBB words, top row first.
struct Picture {
  LONG w = 0, h = 0;
  std::vector<std::uint32_t> pels;
};

// A 24-bit bottom-up BMP as Ghostscript's bmp16m writes it, read row by row into place.
bool LoadBmp(const std::string& path, Picture& p) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char h[54];
  if (std::fread(h, 1, 54, f) != 54 || h[0] != 'B' || h[1] != 'M') { std::fclose(f); return false; }
  // Header numbers are little-endian and need not be aligned, so they are put together byte by
  // byte. The top byte is made unsigned before the shift, so that a set high bit does not overflow
  // an int.
  auto le32 = [&](int o) { return static_cast<std::int32_t>(h[o] | (h[o + 1] << 8) | (h[o + 2] << 16) | (static_cast<unsigned>(h[o + 3]) << 24)); };
  const std::int32_t off = le32(10), w = le32(18), hh = le32(22);
  const int bpp = h[28] | (h[29] << 8);
  // A negative height marks a top-down BMP. It is refused here because the loop below turns the
  // rows over on the assumption that the bottom row comes first.
  if (bpp != 24 || w <= 0 || hh <= 0) { std::fclose(f); return false; }
  p.w = w;
  p.h = hh;
  p.pels.assign(static_cast<std::size_t>(w) * hh, 0);
  // BMP rows are padded to a multiple of 4 bytes: 2125 pels take 6375 bytes, and (6375 + 3) & ~3
  // gives a stride of 6376.
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
  std::vector<unsigned char> row(stride);
  // The pel data starts where the header says, not necessarily straight after the 54 bytes already
  // read.
  std::fseek(f, off, SEEK_SET);
  for (std::int32_t y = 0; y < hh; ++y) {
    if (std::fread(row.data(), 1, stride, f) != stride) { std::fclose(f); return false; }
    // File row 0 is the bottom of the page, so it lands in the last row of pels; the last file row
    // lands in row 0.
    std::uint32_t* dst = &p.pels[static_cast<std::size_t>(hh - 1 - y) * w];
    for (std::int32_t x = 0; x < w; ++x)
      dst[x] = (std::uint32_t(row[3 * x + 2]) << 16) | (std::uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
  }
  std::fclose(f);
  return true;
}

// Describes the pels without copying them, so the Picture must outlive the result and keep its
// vector unchanged. The pointer is set to the last row in memory, the page's bottom, and the
// negative stride steps up towards the top. For a picture 2 wide and 3 high it starts at word 4
// and moves by -8 bytes per row.
BITMAPROWS RowsOf(const Picture& p) {
  return BITMAPROWS{p.w, p.h, BMR_BGRX32, -static_cast<LONG>(p.w * 4),
                    reinterpret_cast<const BYTE*>(p.pels.data() + static_cast<std::size_t>(p.h - 1) * p.w)};
}

// One page as the printer object prints it: info context closed, printing context and
// its space, start of document, the transfer through a memory context, end of document,
// printing context closed, information context reopened. The job id, 0 on failure.
int PrintOurWay(const std::string& queue, const Picture& pic, const std::string& title) {
  // Local, writable copies: dop only points at these strings, and it is used again for the
  // information context at the end, so they have to live as long as the function.
  std::string q = queue, driver = "ECUPS", type = "PM_Q_STD";
  DEVOPENSTRUC dop{};
  dop.pszLogAddress = q.data();
  dop.pszDriverName = driver.data();
  dop.pszDataType = type.data();
  const HDC dc = DevOpenDC(0, OD_QUEUED, "*", 9, &dop, 0);
  if (!dc) return 0;
  const SIZEL none{0, 0};
  const HPS ps = GpiCreatePS(0, dc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  // The length counts the closing zero as well as the characters of the title.
  DevEscape(dc, DEVESC_STARTDOC, static_cast<LONG>(title.size() + 1), title.c_str(), nullptr, nullptr);
  GpiCreateLogColorTable(ps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
  LONG w = 0, h = 0;
  DevQueryCaps(dc, CAPS_WIDTH, 1, &w);
  DevQueryCaps(dc, CAPS_HEIGHT, 1, &h);
  const HDC mdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, dc);
  const HPS mps = GpiCreatePS(0, mdc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  const BITMAPROWS rows = RowsOf(pic);
  const HBITMAP bm = GpiCreateBitmapFromRows(&rows);
  GpiSetBitmap(mps, bm);
  // Target corners first, then source corners: the whole picture is stretched over the full width
  // and height the device reports, whatever the proportions of the two.
  const POINTL pts[4] = {{0, 0}, {w, h}, {0, 0}, {pic.w, pic.h}};
  GpiBitBlt(ps, mps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
  // The bitmap is taken out of the memory space before it is deleted, and that space goes before
  // its device context.
  GpiSetBitmap(mps, 0);
  GpiDeleteBitmap(bm);
  GpiDestroyPS(mps);
  DevCloseDC(mdc);
  ULONG job = 0;
  LONG n = 4;
  // The job id comes back through job. It is only passed on when both this call and the later
  // close report DEV_OK, so a caller can take any non-zero result as a printed page.
  const LONG ended = DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, &n, &job);
  GpiDestroyPS(ps);
  const LONG closed = DevCloseDC(dc);
  // Nothing is read from this context. It is opened because the printer object does so after each
  // job, and its cost belongs in the measured time.
  const HDC info = DevOpenDC(0, OD_INFO, "*", 4, &dop, 0);
  DevCloseDC(info);
  return ended == DEV_OK && closed == DEV_OK ? static_cast<int>(job) : 0;
}

// cairo calls this once for each piece of output, so the vector grows to the whole PDF or PNG.
// PrintCairoWay and PngSize both use it, with their vector as the closure.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int len) {
  auto* v = static_cast<std::vector<unsigned char>*>(closure);
  v->insert(v->end(), data, data + len);
  return CAIRO_STATUS_SUCCESS;
}

// The plain way: a cairo PDF surface with the picture painted over the page (cairo reads
// the pels in place), then submitted as one job.
int PrintCairoWay(const std::string& queue, Picture& pic, const std::string& title) {
  detail::CupsStatus st;
  auto dest = detail::Destination::Open(queue, st);
  if (!dest) return 0;
  const auto eff = dest->Effective(nullptr);
  const auto page = dest->Page(eff);
  std::vector<unsigned char> pdf;
  // RGB24 is a 32-bit word with red, green and blue in the low 24 bits, top row first, which is
  // just how Picture holds its pels. No conversion is needed, but pic has to stay alive until img
  // is destroyed.
  cairo_surface_t* img = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pic.pels.data()),
                                                             CAIRO_FORMAT_RGB24, pic.w, pic.h, pic.w * 4);
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(Append, &pdf, page.widthPt, page.heightPt);
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(s);
  // One picture pel becomes one unit of the drawing, scaled to points: on a page 612 pt wide, 2125
  // pels give 0.288 pt each. Width and height are scaled separately, so the picture fills the
  // page.
  cairo_scale(cr, page.widthPt / pic.w, page.heightPt / pic.h);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  // cairo writes the rest of the PDF while finishing the surface. pdf is complete only after this,
  // so it must come before Submit reads the vector.
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
  cairo_surface_destroy(img);
  return dest->Submit(title, eff, 1, "application/pdf",
                      [&](const std::function<bool(const void*, std::size_t)>& write) {
                        return write(pdf.data(), pdf.size());
                      },
                      st);
}

// Encodes in memory and keeps only the length, as the yardstick for the bytes sent to the printer.
std::size_t PngSize(Picture& pic) {
  cairo_surface_t* img = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pic.pels.data()),
                                                             CAIRO_FORMAT_RGB24, pic.w, pic.h, pic.w * 4);
  std::vector<unsigned char> png;
  cairo_surface_write_to_png_stream(img, Append, &png);
  cairo_surface_destroy(img);
  return png.size();
}

std::vector<std::string> Bitmaps(const std::string& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".bmp") v.push_back(e.path().string());
  // A directory is listed in no fixed order. The page numbers are padded with zeros, so sorting by
  // name gives page order: 002 comes before 010.
  std::sort(v.begin(), v.end());
  return v;
}

int Gs(const std::string& pdf, const std::string& dir) {
  // Clears every .bmp in dir first, otherwise pages left from a longer document would be picked up
  // by Bitmaps and printed too. The work directory should therefore hold no bitmaps that matter.
  // The list is complete before the first removal.
  for (const auto& b : Bitmaps(dir)) fs::remove(b);
  return Run({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sOutputFile=" + dir + "/tmp_Quorbelin%03d.bmp",
              "-sDEVICE=bmp16m", "-r250x250", "-dDOINTERPOLATE", "-dTextAlphaBits=2", "-dGraphicsAlphaBits=4", pdf});
}

// Looks for a name such as lab-12.prn for queue lab and job 12, every 10 ms and up to 1000 times,
// so for about 10 seconds. Gives 0 when the file has not appeared by then.
std::size_t WaitFile(const std::string& out, const std::string& queue, int job) {
  const std::string f = out + "/" + queue + "-" + std::to_string(job) + ".prn";
  for (int i = 0; i < 1000 && !fs::exists(f); ++i) usleep(10000);
  return fs::exists(f) ? fs::file_size(f) : 0;
}

// Each run times three things in turn: Ghostscript alone, Ghostscript followed by our pages, and
// the cairo way on the bitmaps that second rendering left in the work directory. Sizes are
// collected in the first run only.
int Image(const std::string& pdf, const std::string& queue, const std::string& out, int runs, const std::string& work) {
  std::vector<double> gsAlone, gsPlusOurs, ours, cairoWay;
  std::vector<std::size_t> sent, png, cairoSent;
  int pages = 0;
  for (int r = 0; r < runs; ++r) {
    auto t0 = Clock::now();
    if (Gs(pdf, work) != 0) { std::fprintf(stderr, "gs failed\n"); return 1; }
    auto t1 = Clock::now();
    gsAlone.push_back(Ms(t0, t1));

    // Ghostscript, then every page printed: the print job's order.
    t0 = Clock::now();
    Gs(pdf, work);
    const auto gsDone = Clock::now();
    std::vector<int> jobs;
    const auto files = Bitmaps(work);
    for (const auto& f : files) {
      Picture p;
      if (!LoadBmp(f, p)) { std::fprintf(stderr, "cannot load %s\n", f.c_str()); return 1; }
      // The title is cut to 16 characters, which is just enough for a whole stem such as
      // tmp_Quorbelin001.
      const int job = PrintOurWay(queue, p, fs::path(f).stem().string().substr(0, 16));
      if (!job) { std::fprintf(stderr, "page refused\n"); return 1; }
      jobs.push_back(job);
      if (r == 0) png.push_back(PngSize(p));
    }
    t1 = Clock::now();
    gsPlusOurs.push_back(Ms(t0, t1));
    // Counted from the end of the second rendering, so it covers our pages without Ghostscript, to
    // be set beside the cairo figure.
    ours.push_back(Ms(gsDone, t1));
    pages = static_cast<int>(files.size());
    // The wait for the output files comes after t1 was taken, so it does not enter the timings.
    if (r == 0)
      for (int j : jobs) sent.push_back(WaitFile(out, queue, j));

    // Before: the same pages the plain cairo way (load + compose + submit).
    t0 = Clock::now();
    std::vector<int> cjobs;
    for (const auto& f : files) {
      Picture p;
      LoadBmp(f, p);
      cjobs.push_back(PrintCairoWay(queue, p, "cairo"));
    }
    t1 = Clock::now();
    cairoWay.push_back(Ms(t0, t1));
    if (r == 0)
      for (int j : cjobs) cairoSent.push_back(WaitFile(out, queue, j));
  }
  const double a = Median(gsAlone), b = Median(gsPlusOurs);
  std::printf("pages %d at 250 dpi, %d runs, medians:\n", pages, runs);
  std::printf("  Ghostscript alone                    %8.1f ms (%.1f ms/page)\n", a, a / pages);
  std::printf("  Ghostscript + our pages              %8.1f ms  ratio %.2f (limit 1.50)\n", b, b / a);
  std::printf("  our pages alone (load+compose+submit)%8.1f ms (%.1f ms/page)\n", Median(ours), Median(ours) / pages);
  // cairoWay was timed without Ghostscript, so its median is added to a for the ratio. With 1000
  // ms for Ghostscript and 400 ms for cairo this prints 1.40.
  std::printf("  cairo way (load+compose+submit)      %8.1f ms (%.1f ms/page); gs + cairo way ratio %.2f\n",
              Median(cairoWay), Median(cairoWay) / pages, (a + Median(cairoWay)) / a);
  std::size_t ts = 0, tp = 0, tc = 0;
  double worst = 0;
  // The three lists were filled in the order of files during the first run, so index i means the
  // same page in each.
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ts += sent[i];
    tp += png[i];
    tc += cairoSent[i];
    // The worst single page is kept beside the ratio of the totals, which can hide it: pages of
    // 100 against 200 and 300 against 200 bytes total 1.00, but the worst is 1.50.
    worst = std::max(worst, static_cast<double>(sent[i]) / png[i]);
  }
  std::printf("  bytes per page: ours %zu, PNG %zu, cairo %zu (averages); ours/PNG %.2f, worst page %.2f (limit 1.50)\n",
              ts / sent.size(), tp / png.size(), tc / cairoSent.size(), static_cast<double>(ts) / tp, worst);
  return 0;
}

int Peak(const std::string& bmp, const std::string& queue) {
  // Settle the libraries first, so that their own memory is not counted as printing's.
  {
    std::string q = queue;
    DEVOPENSTRUC dop{};
    dop.pszLogAddress = q.data();
    DevCloseDC(DevOpenDC(0, OD_INFO, "*", 4, &dop, 0));
  }
  // Read before the picture is loaded, since the high-water mark cannot be brought down again
  // afterwards.
  const long base = MaxRssKiB();
  Picture p;
  if (!LoadBmp(bmp, p)) return 1;
  // The current size is wanted here, as the starting point for what printing itself adds.
  const long loaded = RssKiB();
  const int job = PrintOurWay(queue, p, "peak");
  const long peak = MaxRssKiB();
  // Four bytes per pel: a page of 3400 x 4400 pels takes 59,840,000 bytes, about 57.1 MiB.
  const double bitmapMiB = p.pels.size() * 4.0 / 1048576.0;
  const double fileMiB = fs::file_size(bmp) / 1048576.0;
  std::printf("peak memory, one %d x %d page (job %d):\n", p.w, p.h, job);
  std::printf("  page bitmap in memory %.1f MiB (32-bit pels; the BMP file holds %.1f MiB)\n", bitmapMiB, fileMiB);
  std::printf("  process before loading %.1f MiB, after loading %.1f MiB, peak while printing %.1f MiB\n",
              base / 1024.0, loaded / 1024.0, peak / 1024.0);
  // The peak is that of the whole process, libraries and loaded picture included, so the ratio is
  // already at least 1 before printing needs anything for itself.
  std::printf("  peak / bitmap %.2f (limit 2.00); printing's own extra %.1f MiB\n", peak / 1024.0 / bitmapMiB,
              (peak - loaded) / 1024.0);
  return job ? 0 : 1;
}

// Where one page's time goes.
int Steps(const std::string& bmp, const std::string& queue) {
  // One list per stage, filled once per pass; with seven passes the median is the fourth smallest
  // value. The calls follow PrintOurWay, with clock readings between them.
  std::vector<double> load, open, blit, end, close, info;
  for (int i = 0; i < 7; ++i) {
    auto t0 = Clock::now();
    Picture p;
    if (!LoadBmp(bmp, p)) return 1;
    auto t1 = Clock::now();
    load.push_back(Ms(t0, t1));
    std::string q = queue, driver = "ECUPS", type = "PM_Q_STD";
    DEVOPENSTRUC dop{};
    dop.pszLogAddress = q.data();
    dop.pszDriverName = driver.data();
    dop.pszDataType = type.data();
    t0 = Clock::now();
    const HDC dc = DevOpenDC(0, OD_QUEUED, "*", 9, &dop, 0);
    const HPS ps = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    DevEscape(dc, DEVESC_STARTDOC, 5, "step", nullptr, nullptr);
    t1 = Clock::now();
    open.push_back(Ms(t0, t1));
    const HDC mdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, dc);
    const HPS mps = GpiCreatePS(0, mdc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    const BITMAPROWS rows = RowsOf(p);
    const HBITMAP bm = GpiCreateBitmapFromRows(&rows);
    GpiSetBitmap(mps, bm);
    LONG w = 0, h = 0;
    DevQueryCaps(dc, CAPS_WIDTH, 1, &w);
    DevQueryCaps(dc, CAPS_HEIGHT, 1, &h);
    const POINTL pts[4] = {{0, 0}, {w, h}, {0, 0}, {p.w, p.h}};
    // The clock restarts here, so making the memory context and the bitmap counts towards no
    // stage.
    t0 = Clock::now();
    GpiBitBlt(ps, mps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
    t1 = Clock::now();
    blit.push_back(Ms(t0, t1));
    GpiSetBitmap(mps, 0);
    GpiDeleteBitmap(bm);
    GpiDestroyPS(mps);
    DevCloseDC(mdc);
    t0 = Clock::now();
    DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr);
    t1 = Clock::now();
    end.push_back(Ms(t0, t1));
    GpiDestroyPS(ps);
    DevCloseDC(dc);
    // t1 still holds the end of ENDDOC, so the close time runs from there and includes destroying
    // the space. The same reading then starts the information context's time.
    t0 = Clock::now();
    close.push_back(Ms(t1, t0));
    DevCloseDC(DevOpenDC(0, OD_INFO, "*", 4, &dop, 0));
    info.push_back(Ms(t0, Clock::now()));
  }
  std::printf("one page, medians: load %.1f ms, open+startdoc %.1f ms, transfer %.1f ms, enddoc (submit) %.1f ms, "
              "close %.1f ms, info context %.1f ms\n",
              Median(load), Median(open), Median(blit), Median(end), Median(close), Median(info));
  return 0;
}

int Variants(const std::string& bmp) {
  Picture p;
  if (!LoadBmp(bmp, p)) return 1;
  // rows points into p, which stays unchanged while all the settings are tried on it.
  const BITMAPROWS rows = RowsOf(p);
  std::printf("%d x %d page, PNG %zu bytes\n", p.w, p.h, PngSize(p));
  struct V {
    const char* name;
    detail::FlateOptions o;
  };
  std::vector<V> vs;
  // Four levels times four filters give 16 settings; the three named ones below bring the table to
  // 19 lines.
  for (int level : {1, 2, 3, 6})
    for (int filter : {-1, 0, 1, 2}) {
      detail::FlateOptions o;
      o.level = level;
      o.filter = filter;
      vs.push_back({"", o});
    }
  // Each named setting changes a single field and leaves the others at their defaults, so its line
  // shows the effect of that one choice.
  detail::FlateOptions rle;
  rle.strategy = Z_RLE;
  vs.push_back({"rle", rle});
  detail::FlateOptions one;
  one.threads = 1;
  vs.push_back({"1 thread", one});
  detail::FlateOptions nogray;
  nogray.detectGray = false;
  vs.push_back({"no grey", nogray});
  for (auto& v : vs) {
    std::vector<double> t;
    std::size_t size = 0;
    // Five passes for the median time; the size printed is that of the last pass.
    for (int i = 0; i < 5; ++i) {
      const auto t0 = Clock::now();
      const auto im = detail::EncodeImage(rows, 0, 0, p.w, p.h, v.o);
      t.push_back(Ms(t0, Clock::now()));
      size = im.Size();
    }
    std::printf("  level %d filter %2d %-8s %7.1f ms %9zu bytes\n", v.o.level, v.o.filter, v.name, Median(t), size);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Without arguments the mode is empty, matches nothing and ends at the usage text. The counts
  // below include the program name and the mode, so image with its five arguments needs 7.
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "image" && argc == 7) return Image(argv[2], argv[3], argv[4], std::atoi(argv[5]), argv[6]);
  if (mode == "peak" && argc == 4) return Peak(argv[2], argv[3]);
  if (mode == "steps" && argc == 4) return Steps(argv[2], argv[3]);
  if (mode == "variants" && argc == 3) return Variants(argv[2]);
  std::fprintf(stderr, "usage: spooler_bench image PDF QUEUE OUTDIR RUNS WORKDIR | peak BMP QUEUE | variants BMP\n");
  return 64;
}
