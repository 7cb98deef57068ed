// The settings profile of the main window: the 21 keys of the sections "Form"
// and "Settings" in the application's profile (QUORBELIN.INI beside the
// program). ReadSettings runs once, inside TStartup; TForm1::TWriteIni writes
// the same keys back on every page change and when the window is destroyed.
#pragma once

class TForm1;

// Reads the keys in their fixed order into the window's controls and the
// program-wide variables; a missing key takes its default. The first failing
// key ends the read. On a later start that failure is reported, the version
// label becomes "-" and the window is closed; on a first start it is silent.
void ReadSettings(TForm1& form);
