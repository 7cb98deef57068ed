// The platform clock that every pause goes through. Tests run fixed pauses
// fast with a scale (0.001: a 1000 ms pause takes 1 ms) and watch the order
// and count of pauses through an observer. The scale starts from the
// environment variable QUORBELIN_CLOCK_SCALE (default 1).
#pragma once
#include <functional>

#include "platform/rtl/Os2Types.h"

void SetPlatformClockScale(double scale);
double PlatformClockScale();
// Called with the asked milliseconds on each DosSleep, on the sleeping thread,
// before it sleeps. An empty function removes the observer.
void SetSleepObserver(std::function<void(ULONG ms)> observer);
// Called on each DosBeep with frequency and duration, before the tone.
void SetBeepObserver(std::function<void(ULONG hz, ULONG ms)> observer);
