/*
 * Flattens a screen into palette indexes, encodes them as an indexed-colour PNG in memory and
 * saves that as a numbered file. graphics_png and text_png each build one index per point and pass
 * them to encode_png, which packs the rows, wraps them in a zlib stream and frames every part
 * through chunk. FrameWriter::write picks between the two by video mode. An error, from the
 * constructor or from a failed write, stays set and stops later writes.
 */
#include "platform/frame_writer.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/font8x8.h"

namespace qs {
namespace {

// The table is built once, on the first call. The inversion on entry undoes the one on return, so
// passing an earlier result as crc carries the sum on over further bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Most significant byte first, as PNG and the zlib checksum need it: 320 goes out as 00 00 01 40.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written: the CRC covers the type and the data but not the length.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}

// The 16 text colours and the graphics mode's default palette (cyan, magenta, white).
constexpr Rgb kTextColours[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
const std::vector<Rgb> kGraphicsPalette = {{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}};

}  // namespace

// Nothing is checked here: indexes must hold at least width * height entries, and bit_depth must
// divide 8 evenly.
std::vector<std::uint8_t> encode_png(int width, int height, int bit_depth, const std::vector<Rgb>& palette,
                                     const std::vector<std::uint8_t>& indexes) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  // Colour type 3 means palette indexes; the zeros are the standard compression, the standard
  // filter set and no interlacing.
  ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bit_depth), 3, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  std::vector<std::uint8_t> plte;
  for (const Rgb& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
  chunk(out, "PLTE", plte);

  // The raw rows: a filter byte 0, then the pixels packed, leftmost in the top bits.
  std::size_t row_bytes = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_depth) + 7) / 8;
  // At 320 points and 2 bits a row packs into 80 bytes, 81 with its filter byte, so 200 rows make
  // 16200.
  std::vector<std::uint8_t> raw;
  raw.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
  int per_byte = 8 / bit_depth;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (std::size_t b = 0; b < row_bytes; ++b) {
      std::uint8_t v = 0;
      for (int p = 0; p < per_byte; ++p) {
        std::size_t x = b * static_cast<std::size_t>(per_byte) + static_cast<std::size_t>(p);
        // When the width does not fill the last byte, the spare points are 0 instead of being read
        // from the next row.
        std::uint8_t idx = x < static_cast<std::size_t>(width) ? indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] : 0;
        // The mask keeps an oversized index out of its neighbours' bits. At depth 2 the four
        // points shift by 6, 4, 2 and 0.
        v = static_cast<std::uint8_t>(v | ((idx & ((1 << bit_depth) - 1)) << (8 - bit_depth * (p + 1))));
      }
      raw.push_back(v);
    }
  }
  // zlib stream of stored deflate blocks.
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t pos = 0;
  do {
    // A stored block has a 16-bit length, so longer data is split. The loop runs at least once, so
    // even empty data gets its final block.
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Length and its complement go low byte first, unlike the numbers put32 writes.
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 is taken over the raw rows, not over the block headers in z.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> graphics_png(const GraphicsScreen& g) {
  std::vector<std::uint8_t> px(g.pixels().begin(), g.pixels().end());
  return encode_png(GraphicsScreen::kWidth, GraphicsScreen::kHeight, 2, kGraphicsPalette, px);
}

std::vector<std::uint8_t> text_png(const TextScreen& s) {
  int w = s.cols() * 8, h = TextScreen::kRows * 8;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int r = 0; r < TextScreen::kRows; ++r) {
    for (int c = 0; c < s.cols(); ++c) {
      const Cell& cell = s.at(r, c);
      auto shape = font8x8::glyph(cell.ch);
      // The low four bits choose the shape's colour and the next three the background; bit 7 is
      // ignored. Attribute 0x1E gives colour 14 on colour 1.
      std::uint8_t fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          px[static_cast<std::size_t>((r * 8 + y) * w + c * 8 + x)] = (shape[static_cast<std::size_t>(y)] & (0x80 >> x)) ? fg : bg;
    }
  }
  return encode_png(w, h, 4, std::vector<Rgb>(std::begin(kTextColours), std::end(kTextColours)), px);
}

FrameWriter::FrameWriter(std::string directory) : dir_(std::move(directory)) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  // An existing directory is no error to create_directories. is_directory runs only if that call
  // succeeded, so it cannot overwrite the first error before the message is built.
  if (ec || !std::filesystem::is_directory(dir_, ec)) {
    error_ = "cannot make the directory " + dir_ + (ec ? ": " + ec.message() : "");
  }
}

void FrameWriter::write(Machine& m) {
  if (!ok()) return;
  auto png = m.video_mode() == video::kGraphics320 ? graphics_png(m.graphics()) : text_png(m.screen());
  char name[32];
  // written_ grows only after a successful write, so numbering starts at 1 and has no gaps.
  std::snprintf(name, sizeof name, "/frame-%05d.png", written_ + 1);
  std::string path = dir_ + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  f.close();
  // Tested after close, since buffered bytes may fail only when flushed; a failed open shows up
  // here too.
  if (!f) {
    error_ = "cannot write " + path;
    return;
  }
  ++written_;
}

}  // namespace qs
