#include "platform/gsos2/GsCommand.h"

#include <string_view>

#include "platform/gsos2/DeviceNames.h"
#include "platform/gsos2/HostNames.h"

namespace gsos2::detail {
namespace {

constexpr std::string_view kOutputFile = "-sOutputFile=";
constexpr std::string_view kFontPath = "-sFONTPATH=";
constexpr std::string_view kDevice = "-sDEVICE=";
constexpr std::string_view kSpool = "\\\\spool\\";

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool StartsWithCaseless(std::string_view s, std::string_view p) {
  if (s.size() < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    char a = s[i], b = p[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool EndsWithListSeparator(std::string_view s) {
  s = Trimmed(s);
  return !s.empty() && (s.back() == ',' || s.back() == ';');
}

// The last component of an OS/2 or host name.
std::string FileNameOf(std::string_view name) {
  const auto cut = name.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

class Translator {
 public:
  explicit Translator(const std::vector<std::string>& in) : in_(in) {}

  GsCommand Run() {
    out_.arguments = {"-dSAFER", "-sstdout=%stderr"};
    for (i_ = 0; i_ < in_.size(); ++i_) One(in_[i_]);
    return std::move(out_);
  }

 private:
  void One(const std::string& a) {
    if (postScript_) {  // -c takes PostScript tokens up to the next option
      if (!a.empty() && a[0] == '-') {
        postScript_ = false;
      } else {
        Emit(a);
        return;
      }
    }
    std::string_view v = a;
    if (a == "-c") {
      postScript_ = true;
      Emit(a);
    } else if (StartsWith(v, kOutputFile)) {
      Emit(std::string(kOutputFile) + Output(v.substr(kOutputFile.size())));
    } else if (a == "-o" && i_ + 1 < in_.size()) {
      Emit(a);
      Emit(Output(in_[++i_]));
    } else if (StartsWith(v, "-o") && a.size() > 2) {
      Emit("-o" + Output(v.substr(2)));
    } else if (StartsWith(v, kFontPath)) {
      Emit(std::string(kFontPath) + FontPath(std::string(v.substr(kFontPath.size()))));
    } else if (StartsWith(v, kDevice)) {
      Emit(std::string(kDevice) + std::string(CurrentDeviceName(v.substr(kDevice.size()))));
    } else if (a.empty() || a[0] == '-') {
      Emit(a);  // other options, and "-" (standard input), as they are
    } else if (a[0] == '@') {
      Emit("@" + HostPathOf(v.substr(1)));
    } else {
      Emit(HostPathOf(a));
      out_.title = FileNameOf(a);
    }
  }

  // The value of an output option: \\spool\NAME becomes gs's standard output, which
  // is fed to the queue; "-" and gs's %-devices (%stdout, %stderr, ...) stay as they
  // are; anything else is a file name. As for gs, the last output option counts.
  std::string Output(std::string_view value) {
    if (StartsWithCaseless(value, kSpool)) {
      out_.toQueue = true;
      out_.queueName = std::string(value.substr(kSpool.size()));
      return "-";
    }
    out_.toQueue = false;
    if (value == "-" || StartsWith(value, "%")) return std::string(value);
    return HostPathOf(value);
  }

  // The font-path list comes joined with ", "; split at blanks, its value ends at a
  // comma and the next item arrives as an argument of its own, so such arguments are
  // taken back into the list. Items are separated by commas or semicolons.
  std::string FontPath(std::string list) {
    while (EndsWithListSeparator(list) && i_ + 1 < in_.size() && !in_[i_ + 1].empty() &&
           in_[i_ + 1][0] != '-') {
      list += in_[++i_];
    }
    std::string joined;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find_first_of(",;", start);
      if (end == std::string::npos) end = list.size();
      std::string_view item = Trimmed(std::string_view(list).substr(start, end - start));
      if (!item.empty()) {
        if (!joined.empty()) joined += ':';
        joined += HostPathOf(item);
      }
      start = end + 1;
    }
    return joined;
  }

  void Emit(std::string s) { out_.arguments.push_back(std::move(s)); }

  const std::vector<std::string>& in_;
  std::size_t i_ = 0;
  bool postScript_ = false;
  GsCommand out_;
};

}  // namespace

GsCommand TranslateCommand(const std::vector<std::string>& os2Arguments) {
  return Translator(os2Arguments).Run();
}

}  // namespace gsos2::detail
