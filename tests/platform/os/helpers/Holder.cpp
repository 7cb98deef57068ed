// Holds a file open until its standard input closes: Holder MODE FILE, MODE
// one of r (read), w (write), a (append), rw. Prints "ready" once it holds it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int flags = O_RDONLY;
  if (std::strcmp(argv[1], "w") == 0) flags = O_WRONLY;
  if (std::strcmp(argv[1], "a") == 0) flags = O_WRONLY | O_APPEND;
  if (std::strcmp(argv[1], "rw") == 0) flags = O_RDWR;
  int fd = open(argv[2], flags);
  if (fd < 0) {
    std::perror("open");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  close(fd);
  return 0;
}
