// The system profile's default queue ("PM_SPOOLER" / "QUEUE") is the CUPS
// default destination, as OS/2 writes it: the queue's name and ";".
// Installed when the program starts, whenever this library is linked (the
// library's link options keep this file in every program that uses it).
#include "platform/profile/Profile.h"
#include "platform/spooler/detail/CupsQueues.h"

namespace {

std::string CupsDefaultQueue() {
  const std::string name = detail::DefaultQueueName();
  return name.empty() ? std::string() : name + ";";
}

struct InstallProvider {
  InstallProvider() { SetDefaultQueueProvider(&CupsDefaultQueue); }
} g_install;

}  // namespace

// Referenced by the library's link options so that the linker always keeps this file.
extern "C" const int quorbelin_spooler_default_queue = 1;
