#include "scanner/ScanThread.h"

#include "platform/os/FileStream.h"

void TScanThread::Execute() {}

bool ProbeExclusiveOpen(std::string_view path) { return TryExclusiveOpen(path); }

bool ScanNameMatches(std::string_view fileName, std::string_view patternList) { return false; }
