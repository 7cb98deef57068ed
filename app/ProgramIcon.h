// The program's icon, resource number 1 of the program file: the picture the
// application shows as its windows' icon.
#pragma once

// Links the icon resource so that the application finds it by its number.
void RegisterProgramIcon();
