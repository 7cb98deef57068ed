// gsos2.exe: Ghostscript for OS/2, as the program starts it, carried out by the
// host's Ghostscript. Output to \\spool\QUEUE streams into that CUPS queue.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/gsos2/CommandLine.h"
#include "platform/gsos2/ExitCodes.h"
#include "platform/gsos2/GsCommand.h"
#include "platform/gsos2/GsProcess.h"
#include "platform/gsos2/RawQueueJob.h"

using namespace gsos2::detail;

namespace {

int ToQueue(GsProcess& gs, const GsCommand& cmd) {
  // gs is already starting up; meanwhile find the queue.
  RawQueueJob job(cmd.queueName, cmd.title);
  if (!job.Resolve()) {
    std::fprintf(stderr, "gsos2: %s\n", job.Error().c_str());
    gs.CloseOutput();
    gs.Stop();
    gs.Wait();
    return kExitNoQueue;
  }
  static char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(gs.OutputFd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!job.Write(buffer, static_cast<std::size_t>(n))) {
      std::fprintf(stderr, "gsos2: %s\n", job.Error().c_str());
      gs.CloseOutput();
      gs.Stop();
      gs.Wait();
      return kExitQueueRefused;
    }
  }
  gs.CloseOutput();
  const int rc = gs.Wait();
  if (!job.Started()) {
    if (rc == 0) std::fprintf(stderr, "gsos2: Ghostscript sent nothing to queue \"%s\"\n", job.Queue().c_str());
    return rc != 0 ? rc : kExitNothingSent;
  }
  if (gs.EndedBySignal()) {
    // Cut off at any point, possibly inside a page: the request is left unfinished,
    // and the scheduler drops it when this process ends.
    return rc;
  }
  // The pages gs finished before an error are printed, as in a run to files.
  if (!job.Finish()) {
    std::fprintf(stderr, "gsos2: %s\n", job.Error().c_str());
    return kExitQueueRefused;
  }
  return rc;
}

int CannotStart(const std::string& program, int err) {
  std::fprintf(stderr, "gsos2: cannot start %s: %s\n", program.c_str(), std::strerror(err));
  return kExitGsNotStarted;
}

}  // namespace

int main(int argc, char** argv) {
  const GsCommand cmd = TranslateCommand(ArgumentsOf(argc, argv));
  const std::string program = HostGsProgram();
  // Output to files: gs takes this process's place, so its exit code is ours.
  if (!cmd.toQueue) return CannotStart(program, ExecInPlace(program, cmd.arguments));

  signal(SIGPIPE, SIG_IGN);  // a closed connection is a write error, not the end
  GsProcess gs;
  if (const int err = gs.Start(program, cmd.arguments, true); err != 0) return CannotStart(program, err);
  return ToQueue(gs, cmd);
}
