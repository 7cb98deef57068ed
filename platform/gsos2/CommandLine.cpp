/*
 * Turns a program's arguments into a list, splitting a lone argument as a whole command tail and
 * passing two or more on unchanged.
 */
#include "platform/gsos2/CommandLine.h"

namespace gsos2::detail {

std::vector<std::string> SplitCommandTail(std::string_view tail) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  bool started = false;
  for (char c : tail) {
    if (c == '"') {
      // Quotes are dropped but mark an argument as begun, so "" gives an empty one and "a b" stays
      // whole.
      quoted = !quoted;
      started = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (started) out.push_back(std::move(current));
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) out.push_back(std::move(current));
  return out;
}

std::vector<std::string> ArgumentsOf(int argc, const char* const* argv) {
  if (argc == 2) return SplitCommandTail(argv[1]);
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

}  // namespace gsos2::detail
