#include "platform/os/Environment.h"
