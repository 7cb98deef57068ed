#include "platform/os/DosCalls.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/os/Clock.h"

#ifdef QUORBELIN_HAVE_PULSE
#include <pulse/error.h>
#include <pulse/simple.h>
#endif

namespace {

struct ClockState {
  std::mutex lock;
  bool scaleRead = false;
  double scale = 1.0;
  std::function<void(ULONG)> sleepObserver;
  std::function<void(ULONG, ULONG)> beepObserver;
  std::function<void(ULONG, ULONG)> beepFallback;
};

ClockState& TheClock() {
  static ClockState* c = new ClockState;  // never destroyed: workers sleep until _exit
  return *c;
}

double ScaleLocked(ClockState& c) {
  if (!c.scaleRead) {
    c.scaleRead = true;
    if (const char* env = std::getenv("QUORBELIN_CLOCK_SCALE")) {
      char* end = nullptr;
      double v = std::strtod(env, &end);
      if (end != env && v >= 0 && std::isfinite(v)) c.scale = v;
    }
  }
  return c.scale;
}

std::chrono::microseconds Scaled(ULONG ms, double scale) {
  return std::chrono::microseconds(static_cast<long long>(static_cast<double>(ms) * 1000.0 * scale));
}

#ifdef QUORBELIN_HAVE_PULSE
// Only when a sound server is there to answer: otherwise the library might
// try to start one, or wait for it.
bool PulseServerPresent() {
  if (const char* s = std::getenv("PULSE_SERVER"); s && *s) return true;
  std::string runtime;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) runtime = r;
  if (runtime.empty()) return false;
  struct stat st;
  return stat((runtime + "/pulse/native").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Set while a tone's thread is at work. A server that hangs keeps it set:
// later beeps then take the fallback at once instead of piling up threads
// that all wait for that server.
std::atomic<bool> gPlayerBusy{false};

bool PlayPulse(ULONG hz, ULONG ms, std::chrono::milliseconds budget) {
  if (!PulseServerPresent()) return false;
  bool idle = false;
  if (!gPlayerBusy.compare_exchange_strong(idle, true)) return false;
  struct Job {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    bool played = false;
  };
  auto job = std::make_shared<Job>();
  // The server may hang; the tone runs on a thread of its own, and the caller
  // waits only a little longer than the tone.
  auto play = [job, hz, ms] {
    const unsigned rate = 44100;
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = rate;
    spec.channels = 1;
    int err = 0;
    pa_simple* s = pa_simple_new(nullptr, "Quorbelin", PA_STREAM_PLAYBACK, nullptr, "beep", &spec, nullptr, nullptr, &err);
    bool ok = false;
    if (s) {
      std::size_t samples = static_cast<std::size_t>(rate) * ms / 1000;
      std::vector<std::int16_t> pcm(samples);
      const double twoPi = 6.283185307179586;
      for (std::size_t i = 0; i < samples; ++i) {
        // Short fades at both ends keep the tone free of clicks.
        double env = 1.0;
        std::size_t fade = std::min<std::size_t>(samples / 10, rate / 200);
        if (fade > 0 && i < fade) env = static_cast<double>(i) / static_cast<double>(fade);
        if (fade > 0 && samples - i < fade) env = static_cast<double>(samples - i) / static_cast<double>(fade);
        pcm[i] = static_cast<std::int16_t>(9000.0 * env * std::sin(twoPi * hz * static_cast<double>(i) / rate));
      }
      ok = pa_simple_write(s, pcm.data(), pcm.size() * sizeof(std::int16_t), &err) == 0 &&
           pa_simple_drain(s, &err) == 0;
      pa_simple_free(s);
    }
    gPlayerBusy = false;  // before the caller hears of the end, so its next beep finds the player free
    std::lock_guard guard(job->lock);
    job->done = true;
    job->played = ok;
    job->cv.notify_all();
  };
  try {
    std::thread(play).detach();
  } catch (const std::system_error&) {
    gPlayerBusy = false;  // no thread to spare: the fallback sounds instead
    return false;
  }
  std::unique_lock guard(job->lock);
  job->cv.wait_for(guard, budget, [&] { return job->done; });
  return !job->done || job->played;
}
#endif

}  // namespace

void SetPlatformClockScale(double scale) {
  ClockState& c = TheClock();
  std::lock_guard guard(c.lock);
  c.scaleRead = true;
  c.scale = (scale >= 0 && std::isfinite(scale)) ? scale : 1.0;
}

double PlatformClockScale() {
  ClockState& c = TheClock();
  std::lock_guard guard(c.lock);
  return ScaleLocked(c);
}

void SetSleepObserver(std::function<void(ULONG)> observer) {
  ClockState& c = TheClock();
  std::lock_guard guard(c.lock);
  c.sleepObserver = std::move(observer);
}

void SetBeepObserver(std::function<void(ULONG, ULONG)> observer) {
  ClockState& c = TheClock();
  std::lock_guard guard(c.lock);
  c.beepObserver = std::move(observer);
}

void SetBeepFallback(std::function<void(ULONG, ULONG)> fallback) {
  ClockState& c = TheClock();
  std::lock_guard guard(c.lock);
  c.beepFallback = std::move(fallback);
}

APIRET DosSleep(ULONG ms) {
  ClockState& c = TheClock();
  std::function<void(ULONG)> observer;
  double scale;
  {
    std::lock_guard guard(c.lock);
    observer = c.sleepObserver;
    scale = ScaleLocked(c);
  }
  if (observer) observer(ms);
  if (ms == 0) {
    std::this_thread::yield();
    return 0;
  }
  auto d = Scaled(ms, scale);
  if (d.count() > 0) std::this_thread::sleep_for(d);
  return 0;
}

APIRET DosBeep(ULONG hz, ULONG ms) {
  ClockState& c = TheClock();
  std::function<void(ULONG, ULONG)> observer, fallback;
  double scale;
  {
    std::lock_guard guard(c.lock);
    observer = c.beepObserver;
    fallback = c.beepFallback;
    scale = ScaleLocked(c);
  }
  if (observer) observer(hz, ms);
  const char* quiet = std::getenv("QUORBELIN_BEEP");
  bool silent = quiet && (std::strcmp(quiet, "off") == 0 || std::strcmp(quiet, "0") == 0);
  auto length = Scaled(ms, scale);
  ULONG playMs = static_cast<ULONG>(length.count() / 1000);
  bool sounded = false;
  auto start = std::chrono::steady_clock::now();
  if (!silent && hz >= 20 && hz <= 20000 && playMs > 0) {
#ifdef QUORBELIN_HAVE_PULSE
    sounded = PlayPulse(hz, playMs, std::chrono::milliseconds(playMs + 300));
#endif
    if (!sounded && fallback) {
      try {
        fallback(hz, playMs);
      } catch (...) {
      }
    }
  }
  // The caller is held for the tone's length, as the system's beep does.
  auto spent = std::chrono::steady_clock::now() - start;
  if (spent < length) std::this_thread::sleep_for(length - spent);
  return 0;
}
