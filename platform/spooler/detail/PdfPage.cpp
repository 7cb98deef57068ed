/*
 * Serialises the page and its images as a complete PDF in one forward pass. Place collects the
 * images, and Write then emits numbered objects, noting each one's byte offset as it goes, and
 * ends with the cross-reference table built from those offsets. Object numbers are fixed by the
 * order of output, so references such as "4 0 R" hold only while that order stays. Size runs the
 * same Write with a sink that just counts.
 */
#include "platform/spooler/detail/PdfPage.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace detail {

namespace {

// Numbers in PDF syntax whatever the locale: up to 4 decimals, no exponent.
std::string Num(double v) {
  // Infinity and NaN would come out as words, which PDF has no number syntax for, so they become
  // 0.
  if (!std::isfinite(v)) v = 0;
  double r = std::round(v * 10000.0) / 10000.0;
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 4);
  std::string s(buf, res.ptr);
  // Trailing zeros go first, then a bare point: 612.5 gives "612.5000" and then "612.5", while 595
  // gives "595.0000", "595." and then "595".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// Decodes UTF-8 without ever failing. The bytes C3 A9 give (0x03 << 6) | 0x29 = U+00E9; a lone E9
// asks for three bytes, does not get them and is taken as U+00E9 too. After such a fallback only
// one byte is consumed, so the next byte gets its own chance to start a character.
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      cp = c;  // not UTF-8: the byte as Latin-1
      len = 1;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace

std::string PdfPage::TextString(const std::string& utf8) {
  const auto cps = CodePoints(utf8);
  bool plain = true;
  for (char32_t c : cps) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) {
    std::string s = "(";
    for (char32_t c : cps) {
      // Unescaped, these would end or unbalance the literal string, or start an escape.
      if (c == '(' || c == ')' || c == '\\') s += '\\';
      s += static_cast<char>(c);
    }
    return s + ")";
  }
  std::string s = "<FEFF";
  char buf[8];
  auto unit = [&](unsigned u) {
    std::snprintf(buf, sizeof buf, "%04X", u & 0xFFFFu);
    s += buf;
  };
  for (char32_t c : cps) {
    if (c >= 0x10000) {
      // Characters above U+FFFF need a surrogate pair: U+1F600 leaves v = 0xF600, giving D83D and
      // DE00.
      const char32_t v = c - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(static_cast<unsigned>(c));
    }
  }
  return s + ">";
}

// The order of calls is the painting order, so a later image covers an earlier one. It also fixes
// the numbering: the first image is /Im1 and object 6.
void PdfPage::Place(EncodedImage image, double x, double y, double w, double h) {
  images_.push_back({std::move(image), x, y, w, h});
}

bool PdfPage::Write(const std::string& title, const Sink& sink) const {
  std::size_t offset = 0;
  std::vector<std::size_t> xref;  // offsets of objects 1..n
  bool ok = true;
  // Once the sink has failed, ok stays false and nothing more is sent, though the offsets go on
  // counting.
  auto put = [&](const std::string& s) {
    if (ok && !s.empty()) ok = sink(s.data(), s.size());
    offset += s.size();
  };
  auto object = [&](const std::string& body) {
    // The offset must be noted before the body is put; the new length of xref is then the object's
    // number.
    xref.push_back(offset);
    put(std::to_string(xref.size()) + " 0 obj\n" + body + "\nendobj\n");
  };

  put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  // 1 catalog, 2 pages, 3 page, 4 contents, 5 info, 6.. images
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string xobjects;
  for (std::size_t i = 0; i < images_.size(); ++i)
    xobjects += "/Im" + std::to_string(i + 1) + " " + std::to_string(6 + i) + " 0 R ";
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(width_) + " " + Num(height_) +
         "] /Resources << /ProcSet [/PDF /ImageB /ImageC]" +
         (xobjects.empty() ? std::string() : " /XObject << " + xobjects + ">>") + " >> /Contents 4 0 R >>");
  std::string content;
  for (std::size_t i = 0; i < images_.size(); ++i) {
    // An image is drawn in a unit square, which the matrix scales to w by h and moves to (x, y).
    // The q and Q pair undoes the matrix before the next image.
    const Placed& p = images_[i];
    content += "q " + Num(p.w) + " 0 0 " + Num(p.h) + " " + Num(p.x) + " " + Num(p.y) + " cm /Im" +
               std::to_string(i + 1) + " Do Q\n";
  }
  object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  object(title.empty() ? std::string("<< /Producer (Quorbelin) >>")
                       : "<< /Title " + TextString(title) + " /Producer (Quorbelin) >>");
  for (const Placed& p : images_) {
    const EncodedImage& im = p.image;
    const int colors = im.gray ? 1 : 3;
    // Written by hand instead of through object, so that the chunks go to the sink without being
    // joined first.
    xref.push_back(offset);
    put(std::to_string(xref.size()) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
        std::to_string(im.width) + " /Height " + std::to_string(im.height) + " /ColorSpace " +
        (im.gray ? "/DeviceGray" : "/DeviceRGB") +
        " /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " +
        std::to_string(colors) + " /BitsPerComponent 8 /Columns " + std::to_string(im.width) +
        " >> /Length " + std::to_string(im.Size()) + " >>\nstream\n");
    for (const auto& c : im.chunks) {
      if (ok && !c.empty()) ok = sink(c.data(), c.size());
      offset += c.size();
    }
    put("\nendstream\nendobj\n");
  }
  const std::size_t xrefAt = offset;
  std::string x = "xref\n0 " + std::to_string(xref.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (std::size_t o : xref) {
    // Each entry must be exactly 20 bytes, which is why a space stands before the line feed.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    x += line;
  }
  x += "trailer\n<< /Size " + std::to_string(xref.size() + 1) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" +
       std::to_string(xrefAt) + "\n%%EOF\n";
  put(x);
  return ok;
}

// Costs a full pass over the page but copies no image data. The result matches Write only for the
// same title.
std::size_t PdfPage::Size(const std::string& title) const {
  std::size_t n = 0;
  Write(title, [&](const void*, std::size_t len) {
    n += len;
    return true;
  });
  return n;
}

}  // namespace detail
