// The program's icon, resource number 1 of the program file: the picture the
// application shows as its windows' icon.
#pragma once

// Links the icon resource so that the application finds it by its number:
// "1" (40 x 40 pels) and "1.32" (32 x 32), each with its one-bit mask
// ("1.MASK", "1.32.MASK").
void RegisterProgramIcon();
