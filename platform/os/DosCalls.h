// The OS/2 base calls the program uses for pauses and sounds.
#pragma once
#include <functional>

#include "platform/rtl/Os2Types.h"

// Pauses the calling thread for ms milliseconds of the platform clock
// (Clock.h). 0 yields the processor. Always NO_ERROR.
APIRET DosSleep(ULONG ms);
// A sine tone of hz hertz for ms milliseconds through PulseAudio when a sound
// server answers, else the fallback set below (the class library installs the
// X bell), else silence. Returns after about the tone's length (scaled by the
// platform clock); never an error. QUORBELIN_BEEP=off keeps it silent.
APIRET DosBeep(ULONG hz, ULONG ms);
// The sound used when no sound server answers (nullptr/empty: silence).
void SetBeepFallback(std::function<void(ULONG hz, ULONG ms)> fallback);
