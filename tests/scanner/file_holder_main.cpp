// Holds a file open for reading and writing, as a program writing it does,
// until its standard input ends. Says "held" on standard output once the file
// is open.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDWR);
  if (fd < 0) return 1;
  if (write(STDOUT_FILENO, "held\n", 5) != 5) return 1;
  char c;
  while (read(STDIN_FILENO, &c, 1) > 0) {
  }
  close(fd);
  return 0;
}
