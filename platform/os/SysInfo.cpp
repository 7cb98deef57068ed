#include "platform/os/SysInfo.h"
