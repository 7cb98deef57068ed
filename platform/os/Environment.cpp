#include "platform/os/Environment.h"

#include <cstdlib>
#include <mutex>

#include "platform/os/NameSpace.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Reads and writes of the host environment are kept apart from each other.
std::mutex& EnvLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

struct Default {
  const char* name;
  const char* value;
};

constexpr Default kDefaults[] = {
    {"TEMP", "C:\\TEMP"},
    {"TMP", "C:\\TEMP"},
    {"OSDIR", "C:\\OS2"},
    {"USER_INI", "C:\\OS2\\OS2.INI"},
    {"SYSTEM_INI", "C:\\OS2\\OS2SYS.INI"},
};

const char* DefaultFor(const std::string& upperName) {
  for (const auto& d : kDefaults)
    if (upperName == d.name) return d.value;
  return nullptr;
}

}  // namespace

std::optional<std::string> QueryEnv(std::string_view name) {
  std::string key(name);
  std::optional<std::string> value;
  {
    std::lock_guard guard(EnvLock());
    if (const char* v = std::getenv(key.c_str())) value = v;
  }
  const char* fallback = DefaultFor(UpperCase(key));
  if (!fallback) return value;  // not a path the program reads: as the host has it
  if (!value) return std::string(fallback);
  // A host path is shown in OS/2 form.
  if (!value->empty() && value->front() == '/') return HostToOs2(*value);
  return value;
}

std::string GetEnv(std::string_view name) { return QueryEnv(name).value_or(std::string()); }

void SetEnv(std::string_view name, std::string_view value) {
  std::lock_guard guard(EnvLock());
  setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

void UnsetEnv(std::string_view name) {
  std::lock_guard guard(EnvLock());
  unsetenv(std::string(name).c_str());
}
