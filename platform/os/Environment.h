// The environment as the program sees it: the host environment, where a
// variable the program reads is unset the prefix gives the value an OS/2
// system would have, and host paths in those variables are shown in OS/2 form.
//   TEMP, TMP   C:\TEMP
//   OSDIR       C:\OS2
//   USER_INI    C:\OS2\OS2.INI
//   SYSTEM_INI  C:\OS2\OS2SYS.INI
// A variable set to the empty text stays empty.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The value, or the empty text when unset and without default.
std::string GetEnv(std::string_view name);
// The value when set (or defaulted), nothing otherwise.
std::optional<std::string> QueryEnv(std::string_view name);
// Changes the host environment of this process (tests, before threads run).
void SetEnv(std::string_view name, std::string_view value);
void UnsetEnv(std::string_view name);
