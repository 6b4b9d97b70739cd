/*
 * Builds a small looping GIF in memory and writes it to a file in one go. WriteGif first collects
 * the colours of all frames into one shared table, refusing empty input, frames of unequal size
 * and more than four colours. Each frame's pixels then become three-bit codes, which a fresh
 * CodeWriter packs into bytes and finish splits into length-prefixed blocks.
 */
#include "plattest/Gif.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace plat::test {

namespace {

void put16(std::string& out, int v) {
  out += (char)(v & 0xFF);
  out += (char)((v >> 8) & 0xFF);
}

// Codes of three bits, least significant first, in sub-blocks of at most 255 bytes.
class CodeWriter {
public:
  void code(int c) {
    // Fewer than 8 bits wait here between calls. Codes 4, 0, 1 give 0x44 and leave one zero bit.
    acc_ |= (unsigned)c << bits_;
    bits_ += 3;
    while (bits_ >= 8) {
      bytes_ += (char)(acc_ & 0xFF);
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void finish(std::string& out) {
    if (bits_ > 0) bytes_ += (char)(acc_ & 0xFF);
    // 300 bytes go out as blocks of 255 and 45, and then the zero length that ends the data.
    for (size_t i = 0; i < bytes_.size(); i += 255) {
      size_t n = std::min<size_t>(255, bytes_.size() - i);
      out += (char)n;
      out.append(bytes_, i, n);
    }
    out += '\0';
  }

private:
  unsigned acc_ = 0;
  int bits_ = 0;
  std::string bytes_;
};

}  // namespace

bool WriteGif(const char* path, const std::vector<QImage>& frames, int delayCs) {
  if (frames.empty()) return false;
  const QSize size = frames[0].size();
  std::vector<QRgb> palette;
  for (const QImage& f : frames) {
    if (f.size() != size) return false;
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x) {
        // Alpha is forced opaque, so pixels that differ only in alpha share one entry.
        QRgb c = f.pixel(x, y) | 0xFF000000u;
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
      }
  }
  if (palette.size() > 4) return false;
  palette.resize(4, qRgb(0, 0, 0));

  std::string out = "GIF89a";
  put16(out, size.width());
  put16(out, size.height());
  out += (char)0x81;  // a global table of 4 colours
  out += '\0';
  out += '\0';
  for (QRgb c : palette) {
    out += (char)qRed(c);
    out += (char)qGreen(c);
    out += (char)qBlue(c);
  }
  // The length is given because the literal holds zero bytes.
  out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loops for ever
  const int clear = 4, end = 5;
  for (const QImage& f : frames) {
    out += std::string("\x21\xF9\x04\x00", 4);
    put16(out, delayCs);
    out += '\0';
    out += '\0';
    out += '\x2C';
    put16(out, 0);
    put16(out, 0);
    put16(out, size.width());
    put16(out, size.height());
    out += '\0';
    out += '\x02';  // minimum code size
    CodeWriter w;
    int run = 0;
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x) {
        if (run % 2 == 0) w.code(clear);  // two codes a clear: the table never outgrows three bits
        QRgb c = f.pixel(x, y) | 0xFF000000u;
        // The lookup must succeed: a miss would give 4, the clear code.
        w.code((int)(std::find(palette.begin(), palette.end(), c) - palette.begin()));
        ++run;
      }
    w.code(end);
    w.finish(out);
  }
  out += '\x3B';
  FILE* fp = std::fopen(path, "wb");
  if (!fp) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
  // fclose comes first so that the file is closed even after a short write.
  ok = std::fclose(fp) == 0 && ok;
  return ok;
}

}  // namespace plat::test
