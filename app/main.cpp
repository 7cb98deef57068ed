// Quorbelin: prints the PDF files that browsers write onto the desktop.
#include "app/ProgramMain.h"

int main() { RunQuorbelin(); }
