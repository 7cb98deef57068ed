#include "platform/os/UserSettings.h"
