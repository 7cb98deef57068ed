// Writes what it was started with into the file $ARGDUMP_OUT: one record per
// argument, each ended by a NUL byte; then "ppid=", "sid=", "pid=" records.
// Sleeps $ARGDUMP_SLEEP_MS before writing, exits with $ARGDUMP_EXIT.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (const char* ms = std::getenv("ARGDUMP_SLEEP_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
  const char* out = std::getenv("ARGDUMP_OUT");
  if (out) {
    std::string tmp = std::string(out) + ".part";
    {
      std::ofstream f(tmp, std::ios::binary);
      for (int i = 0; i < argc; ++i) f << argv[i] << '\0';
      f << "ppid=" << getppid() << '\0' << "sid=" << getsid(0) << '\0' << "pid=" << getpid() << '\0';
    }
    std::rename(tmp.c_str(), out);
  }
  const char* code = std::getenv("ARGDUMP_EXIT");
  return code ? std::atoi(code) : 0;
}
