#include "platform/os/Exec.h"
