#include "platform/os/FileSearch.h"
