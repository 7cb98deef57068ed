// The stored window layouts with their pictures and the two help texts,
// compiled into the program ("layouts/Form1.json", "pictures/printer.bmp",
// "texts/readme.txt", ...).
#pragma once
#include <vector>

#include "platform/rtl/Embedded.h"

const std::vector<EmbeddedFile>& QuorbelinLayouts();
