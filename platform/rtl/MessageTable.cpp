/*
 * Holds message texts by number in one process-wide map and expands placeholders in them.
 * Registration locks the map exclusively while lookups share the lock, and LoadStr returns a copy
 * that stays valid after the lock is released. Format uses no shared state, takes its arguments
 * strictly from left to right and reports each mismatch through BadFormat.
 */
#include "platform/rtl/MessageTable.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct Table {
  std::shared_mutex lock;
  std::map<ULONG, std::string> texts;
};

Table& TheTable() {
  // Never destroyed: workers may still look texts up while the process ends.
  static Table* table = new Table;
  return *table;
}

[[noreturn]] void BadFormat(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

}  // namespace

void RegisterMessage(ULONG id, std::string_view text) {
  Table& t = TheTable();
  std::unique_lock guard(t.lock);
  t.texts[id] = std::string(text);
}

void RegisterMessages(std::initializer_list<std::pair<ULONG, const char*>> messages) {
  Table& t = TheTable();
  std::unique_lock guard(t.lock);
  // A null text is stored as empty, and a later entry with the same number replaces an earlier
  // one.
  for (const auto& [id, text] : messages) t.texts[id] = text ? text : "";
}

std::string LoadStr(ULONG id) {
  Table& t = TheTable();
  std::shared_lock guard(t.lock);
  auto it = t.texts.find(id);
  return it == t.texts.end() ? std::string() : it->second;
}

// "%d%% of %s" with 5 and "disk" gives "5% of disk"; "%%" uses up no argument. Surplus arguments
// are ignored.
std::string Format(std::string_view format, std::initializer_list<FmtArg> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= format.size()) BadFormat(format);
    char kind = format[++i];
    if (kind == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) BadFormat(format);
    const FmtArg& arg = *next++;
    switch (kind) {
      case 'd':
      case 'D':
        if (!arg.IsNumber()) BadFormat(format);
        out += IntToStr(arg.Number());
        break;
      case 'x':
      case 'X':
        if (!arg.IsNumber()) BadFormat(format);
        // A negative number is narrowed to 32 bits first, so -1 gives FFFFFFFF; others keep all 64
        // bits.
        out += IntToHex(arg.Number() < 0 ? static_cast<std::uint32_t>(arg.Number())
                                         : static_cast<std::uint64_t>(arg.Number()),
                        0);
        break;
      case 's':
      case 'S':
        if (arg.IsNumber()) BadFormat(format);
        out += arg.Text();
        break;
      default:
        BadFormat(format);
    }
  }
  return out;
}

// An unknown number yields an empty format, hence an empty result whatever the arguments.
std::string FmtLoadStr(ULONG id, std::initializer_list<FmtArg> args) { return Format(LoadStr(id), args); }
