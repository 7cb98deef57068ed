#include "platform/rtl/Threads.h"
