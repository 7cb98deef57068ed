/*
 * Gives the spooler tests their common ground: a private environment, external tools, enumeration,
 * test pictures and a complete print run. Tests that need the scheduler first check CupsDir() and
 * then call IsolateProcess(), which takes its home from TempDir(). Pattern() makes a picture whose
 * Rows() feeds the bitmap calls, PrintPicture() sends it to a queue, and WaitForJobFile() finds
 * the output by the returned job number. RunTool() starts the command-line programs, also for
 * TempQueue. The list of temporary folders is shared by the whole process and emptied at its
 * normal end.
 */
#include "SpoolerTestSupport.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace spooltest {

namespace fs = std::filesystem;

// Both variables must be set, although only the folder is returned; an empty result is the signal
// to skip.
std::string CupsDir() {
  const char* d = std::getenv("QUORBELIN_TEST_CUPS_DIR");
  if (!d || !*d || !std::getenv("CUPS_SERVER")) return {};
  return d;
}

namespace {
// Every temporary folder of this process, removed when it ends.
struct TempDirs {
  std::vector<std::string> dirs;
  ~TempDirs() {
    // The error code overload keeps a folder that cannot be removed from throwing inside a
    // destructor.
    std::error_code ec;
    for (const auto& d : dirs) fs::remove_all(d, ec);
  }
};
TempDirs g_tempDirs;
}  // namespace

std::string TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "qspool.XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs the writable buffer of tmpl.
  char* p = mkdtemp(tmpl.data());
  if (!p) return {};
  // mkdtemp gives access to the owner alone; 0755 lets programs of other users enter and read.
  chmod(p, 0755);
  g_tempDirs.dirs.push_back(p);
  return p;
}

// Works once per process, so each SetUp may call it and all tests share one home.
void IsolateProcess() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::string home = TempDir();
  setenv("HOME", home.c_str(), 1);
  setenv("QUORBELIN_PREFIX", (home + "/drive_c").c_str(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
}

// Returns the exit code, or -1 if the tool could not be started or was ended by a signal. Only
// standard output is captured.
int RunTool(const std::vector<std::string>& argv, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  pid_t pid;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must give up its write end, or the read loop below would never see the end of the
  // output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading: a tool that fills the pipe would block, and waiting first would
  // then never finish.
  waitpid(pid, &status, 0);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Looks every 20 ms and at least once, even when ms is 0. Job 12 on Q_PDF is looked for as
// out/Q_PDF-12.prn; several printers can be given because a class may use any member.
std::optional<std::string> WaitForJobFile(int id, const std::vector<std::string>& printers, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    for (const auto& p : printers) {
      const std::string f = CupsDir() + "/out/" + p + "-" + std::to_string(id) + ".prn";
      if (fs::exists(f)) return f;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return std::nullopt;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Asks for the size, then fills, first for queues and then for devices. The record pointers lead
// into the two buffers of the result, so they survive a move but in a copy would still point to
// the original.
Enumeration Enumerate() {
  Enumeration e;
  ULONG ret = 0, total = 0, needed = 0;
  SplEnumQueue(nullptr, 3, nullptr, 0, &ret, &total, &needed, nullptr);
  e.buffer.resize(needed);
  if (needed) SplEnumQueue(nullptr, 3, e.buffer.data(), needed, &ret, &total, &needed, nullptr);
  for (ULONG i = 0; i < ret; ++i) e.queues.push_back(reinterpret_cast<PRQINFO3*>(e.buffer.data()) + i);
  SplEnumDevice("", 3, nullptr, 0, &ret, &total, &needed, nullptr);
  e.deviceBuffer.resize(needed);
  if (needed) SplEnumDevice("", 3, e.deviceBuffer.data(), needed, &ret, &total, &needed, nullptr);
  for (ULONG i = 0; i < ret; ++i) e.devices.push_back(reinterpret_cast<PRDINFO3*>(e.deviceBuffer.data()) + i);
  return e;
}

PRQINFO3* FindQueue(Enumeration& e, const std::string& name) {
  for (auto* q : e.queues)
    if (name == q->pszName) return q;
  return nullptr;
}

BITMAPROWS Picture::Rows() const {
  BITMAPROWS r{};
  r.cx = w;
  r.cy = h;
  r.ulFormat = BMR_BGRX32;
  // The pels are kept top row first, but the bitmap calls expect the bottom row first. So pbRows
  // starts at the last row and the stride runs backwards: for 4 x 3 pels it starts at pel 8 and
  // steps by -16 bytes to pels 4 and 0. The picture must outlive the result.
  r.lStride = -static_cast<LONG>(w * 4);
  r.pbRows = reinterpret_cast<const BYTE*>(pels.data() + static_cast<std::size_t>(h - 1) * w);
  return r;
}

// Makes each pel depend on its position, so shifted or swapped rows show up. In colour, pel (10,
// 20) is 0x0A141E; in grey, pel (1, 2) is 7 + 26 = 33, or 0x212121.
Picture Pattern(LONG w, LONG h, bool gray) {
  Picture p;
  p.w = w;
  p.h = h;
  p.pels.resize(static_cast<std::size_t>(w) * h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      std::uint32_t v;
      if (gray) {
        const std::uint32_t g = static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
        v = (g << 16) | (g << 8) | g;
      } else {
        v = (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) |
            static_cast<std::uint32_t>((x + y) & 0xFF);
        if (x < 8 && y < 8) v = 0xFF0000;  // a red corner at the top left
      }
      p.pels[static_cast<std::size_t>(y) * w + x] = v;
    }
  return p;
}

PrintResult PrintPicture(const std::string& queue, const std::string& title, const Picture& pic, const POINTL src[2],
                         const POINTL dest[2], PDRIVDATA driverData) {
  PrintResult r;
  DEVOPENSTRUC dop{};
  std::string q = queue, type = "PM_Q_STD", driver = "ECUPS";
  dop.pszLogAddress = q.data();
  dop.pszDriverName = driver.data();
  dop.pdriv = driverData;
  dop.pszDataType = type.data();
  const HDC dc = DevOpenDC(0, OD_QUEUED, "*", 9, &dop, 0);
  if (!dc) {
    r.error = WinGetLastError(0);
    return r;
  }
  const SIZEL none{0, 0};
  const HPS ps = GpiCreatePS(0, dc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  LONG out = 0;
  DevEscape(dc, DEVESC_STARTDOC, static_cast<LONG>(title.size() + 1), title.c_str(), &out, nullptr);
  GpiCreateLogColorTable(ps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
  const HDC mdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, dc);
  const HPS mps = GpiCreatePS(0, mdc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  const BITMAPROWS rows = pic.Rows();
  const HBITMAP bm = GpiCreateBitmapFromRows(&rows);
  GpiSetBitmap(mps, bm);
  // The target comes first here, although the function takes the source first.
  const POINTL pts[4] = {dest[0], dest[1], src[0], src[1]};
  GpiBitBlt(ps, mps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
  // Deselecting must come before deleting, which is refused while the bitmap is in a space.
  GpiSetBitmap(mps, 0);
  GpiDeleteBitmap(bm);
  GpiDestroyPS(mps);
  DevCloseDC(mdc);
  ULONG job = 0;
  // Now tells the call how many bytes job can take.
  out = sizeof job;
  r.endDoc = DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, &out, &job);
  if (r.endDoc == DEV_OK) r.job = static_cast<int>(job);
  GpiDestroyPS(ps);
  r.close = DevCloseDC(dc);
  // Read last so that it covers the closing too; reading also resets the error.
  r.error = WinGetLastError(0);
  return r;
}

std::optional<Pnm> ReadPnm(const std::string& path) {
  const std::string s = ReadFile(path);
  std::istringstream in(s);
  std::string magic;
  Pnm p;
  int maxval = 0;
  in >> magic >> p.w >> p.h >> maxval;
  // A header that cannot be parsed leaves maxval at 0 and is refused here as well.
  if ((magic != "P6" && magic != "P5") || maxval != 255) return std::nullopt;
  // Skips the single whitespace byte after the header; left in, it would shift all pels by one
  // byte.
  in.get();
  p.channels = magic == "P6" ? 3 : 1;
  const std::size_t n = static_cast<std::size_t>(p.w) * p.h * p.channels;
  p.data.resize(n);
  in.read(reinterpret_cast<char*>(p.data.data()), static_cast<std::streamsize>(n));
  // A file cut short is refused instead of being padded with zeros.
  if (static_cast<std::size_t>(in.gcount()) != n) return std::nullopt;
  return p;
}

TempQueue::TempQueue(const std::string& name, const std::vector<std::string>& lpadminArgs) : name_(name) {
  std::vector<std::string> argv = {"lpadmin", "-p", name};
  argv.insert(argv.end(), lpadminArgs.begin(), lpadminArgs.end());
  ok_ = RunTool(argv) == 0;
}

// Runs even if creating the queue failed, and ignores the result.
TempQueue::~TempQueue() { RunTool({"lpadmin", "-x", name_}); }

}  // namespace spooltest
