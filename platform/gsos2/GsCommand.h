// Ghostscript's OS/2 command line turned into the host gs's argument vector.
#pragma once
#include <string>
#include <vector>

namespace gsos2::detail {

struct GsCommand {
  std::vector<std::string> arguments;  // for the host gs, program name not included
  bool toQueue = false;                // output goes to a print queue (\\spool\NAME)
  std::string queueName;               // that queue; empty: the default queue
  std::string title;                   // job title: the input file's name
};

// Translates OS/2 names (output file, input files, @files, each font-path item),
// replaces devices the host's Ghostscript knows by another name and, for
// \\spool\NAME, has gs write its device data to its standard output. gs's own
// messages always go to its standard error, and SAFER is asked for explicitly.
GsCommand TranslateCommand(const std::vector<std::string>& os2Arguments);

}  // namespace gsos2::detail
