#include "platform/os/DosCalls.h"
#include "platform/os/Clock.h"
