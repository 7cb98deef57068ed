#include "platform/rtl/ExitProc.h"
