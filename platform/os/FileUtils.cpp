#include "platform/os/FileUtils.h"
