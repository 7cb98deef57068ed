#include "platform/rtl/MessageTable.h"
