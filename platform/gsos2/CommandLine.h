// The command line as an OS/2 program receives it: either one tail, which the
// runtime splits at blanks (double quotes group), or arguments already whole.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace gsos2::detail {

// Splits a command-line tail at blanks and tabs; a double-quoted stretch keeps its
// blanks and loses its quotes ("" gives an empty argument).
std::vector<std::string> SplitCommandTail(std::string_view tail);

// One argument is a command-line tail and is split; several are taken whole, so a
// path holding blanks stays one argument.
std::vector<std::string> ArgumentsOf(int argc, const char* const* argv);

}  // namespace gsos2::detail
