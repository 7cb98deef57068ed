#include "platform/os/FileStream.h"
