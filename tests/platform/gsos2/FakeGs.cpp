// Stands in for gs in tests: writes the arguments it received, one a line, to the
// file named by GSOS2_TEST_RECORD, then behaves as told:
//   GSOS2_TEST_EMIT=N    writes N bytes of printer data to its standard output
//   GSOS2_TEST_SIGNAL=S  then ends itself with signal S
//   GSOS2_TEST_EXIT=C    else exits with C (default 0)
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (const char* record = std::getenv("GSOS2_TEST_RECORD")) {
    if (FILE* f = std::fopen(record, "w")) {
      for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
    }
  }
  if (const char* emit = std::getenv("GSOS2_TEST_EMIT")) {
    long left = std::atol(emit);
    std::string chunk(4096, '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('A' + i % 26);
    while (left > 0) {
      const long n = left < static_cast<long>(chunk.size()) ? left : static_cast<long>(chunk.size());
      if (write(STDOUT_FILENO, chunk.data(), static_cast<std::size_t>(n)) != n) return 3;
      left -= n;
    }
  }
  if (const char* sig = std::getenv("GSOS2_TEST_SIGNAL")) raise(std::atoi(sig));
  const char* code = std::getenv("GSOS2_TEST_EXIT");
  return code ? std::atoi(code) : 0;
}
