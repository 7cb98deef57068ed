// A one-page PDF document: a page of a given size in points with images placed
// on it, and the document's title. Written straight to a sink, the image
// streams from their compressed pieces, so the document is never assembled
// in one buffer.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/spooler/detail/FlateImage.h"

namespace detail {

class PdfPage {
 public:
  PdfPage(double widthPt, double heightPt) : width_(widthPt), height_(heightPt) {}

  // The image fills the rectangle from (x, y) (its lower left corner: the image's first
  // column and last row) spanning w by h points; negative w or h mirror it.
  void Place(EncodedImage image, double x, double y, double w, double h);
  std::size_t ImageCount() const { return images_.size(); }

  using Sink = std::function<bool(const void*, std::size_t)>;
  // The whole document; false as soon as the sink fails.
  bool Write(const std::string& title, const Sink& sink) const;
  // The document's size in bytes.
  std::size_t Size(const std::string& title) const;

  // A PDF text string for title: literal when plain ASCII, else UTF-16BE in hex.
  static std::string TextString(const std::string& utf8);

 private:
  struct Placed {
    EncodedImage image;
    double x, y, w, h;
  };
  double width_, height_;
  std::vector<Placed> images_;
};

}  // namespace detail
