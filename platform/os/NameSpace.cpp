#include "platform/os/NameSpace.h"
