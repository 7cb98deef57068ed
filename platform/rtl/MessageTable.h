// The run time's message table: texts found by number, optionally formatted.
// A unit registers its own texts at start-up (for instance the printer object
// its messages 0xFEE2..0xFEEB); lookups may come from any thread.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/rtl/Os2Types.h"

// One argument of a formatted message: a number or a text.
class FmtArg {
 public:
  FmtArg(int v) : value_(static_cast<std::int64_t>(v)) {}
  FmtArg(long v) : value_(static_cast<std::int64_t>(v)) {}
  FmtArg(long long v) : value_(static_cast<std::int64_t>(v)) {}
  FmtArg(unsigned v) : value_(static_cast<std::int64_t>(v)) {}
  FmtArg(unsigned long v) : value_(static_cast<std::int64_t>(v)) {}
  FmtArg(unsigned long long v) : value_(static_cast<std::int64_t>(v)) {}
  FmtArg(const char* s) : value_(std::string(s ? s : "")) {}
  FmtArg(std::string_view s) : value_(std::string(s)) {}
  FmtArg(const std::string& s) : value_(s) {}
  bool IsNumber() const { return std::holds_alternative<std::int64_t>(value_); }
  std::int64_t Number() const { return std::get<std::int64_t>(value_); }
  const std::string& Text() const { return std::get<std::string>(value_); }

 private:
  std::variant<std::int64_t, std::string> value_;
};

// Adds or replaces texts by number.
void RegisterMessage(ULONG id, std::string_view text);
void RegisterMessages(std::initializer_list<std::pair<ULONG, const char*>> messages);
// The text of message id; empty when the table holds none.
std::string LoadStr(ULONG id);
// Format: %d signed decimal, %x upper-case hexadecimal without leading zeros
// (a negative number as its 32-bit two's complement), %s a text, %% a percent
// sign. A missing argument, or one of the wrong kind, raises EConvertError.
std::string Format(std::string_view format, std::initializer_list<FmtArg> args);
// LoadStr(id) formatted with args.
std::string FmtLoadStr(ULONG id, std::initializer_list<FmtArg> args);
