// Holds a file open until its standard input closes: Holder MODE FILE, MODE
// one of r (read), w (write), a (append), rw; or W, which keeps appending to
// the file (a block every millisecond) as a browser writing a PDF does.
// Prints "ready" once it holds the file (for W: after its first block).
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const bool writing = std::strcmp(argv[1], "W") == 0;
  int flags = O_RDONLY;
  if (std::strcmp(argv[1], "w") == 0) flags = O_WRONLY;
  if (std::strcmp(argv[1], "a") == 0 || writing) flags = O_WRONLY | O_APPEND;
  if (std::strcmp(argv[1], "rw") == 0) flags = O_RDWR;
  int fd = open(argv[2], flags);
  if (fd < 0) {
    std::perror("open");
    return 1;
  }
  char block[512];
  std::memset(block, 'W', sizeof block);
  if (writing && write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block)) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  char c;
  if (!writing) {
    while (read(0, &c, 1) > 0) {
    }
  } else {
    for (;;) {
      pollfd p{0, POLLIN, 0};
      if (poll(&p, 1, 1) > 0 && read(0, &c, 1) <= 0) break;
      if (write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block)) return 1;
    }
  }
  close(fd);
  return 0;
}
