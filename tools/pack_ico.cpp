// Build tool: packs square PNGs into one Windows icon file, each PNG an
// entry as it is (Windows reads PNG-compressed entries since Vista).
//   pack_ico <out.ico> <in.png>...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Most significant byte first, the order PNG uses: 00 00 01 00 gives 256. Nothing is
// bounds-checked here, so the caller must know that at + 3 lies inside bytes.
std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
         std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
}

// Low byte first, as the icon format wants; bits above the sixteenth are dropped.
void Little16(Bytes& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>(value >> 8 & 0xFF));
}

// The low half goes first, so 0x00010016 is appended as 16 00 01 00.
void Little32(Bytes& out, std::uint32_t value) {
  Little16(out, value & 0xFFFF);
  Little16(out, value >> 16);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pack_ico <out.ico> <in.png>...\n");
    return 2;
  }
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<Bytes> pngs;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    // A file that cannot be opened reads as empty and is then turned away by the size test below.
    Bytes png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The signature, then the IHDR chunk with the width and height.
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR") {
      std::fprintf(stderr, "pack_ico: %s is no PNG\n", argv[i]);
      return 1;
    }
    // 8 signature bytes, 4 of chunk length and 4 of chunk type put the width at 16 and the height
    // at 20; the 24-byte minimum covers both reads.
    const std::uint32_t width = BigEndian32(png, 16), height = BigEndian32(png, 20);
    // The entry has a single byte for each side, so 256 is the largest size it can express.
    if (width == 0 || width > 256 || height == 0 || height > 256) {
      std::fprintf(stderr, "pack_ico: %s is %ux%u; an icon entry is 1 to 256 pixels\n", argv[i],
                   width, height);
      return 1;
    }
    pngs.push_back(std::move(png));
  }

  Bytes ico;
  Little16(ico, 0);  // reserved
  Little16(ico, 1);  // an icon
  Little16(ico, unsigned(pngs.size()));
  // The images start after the 6-byte header and one 16-byte entry each: with two PNGs the first
  // lies at 6 + 32 = 38.
  std::uint32_t offset = 6 + 16 * std::uint32_t(pngs.size());
  for (const Bytes& png : pngs) {
    // 256 is written as 0.
    ico.push_back(static_cast<unsigned char>(BigEndian32(png, 16) & 0xFF));
    ico.push_back(static_cast<unsigned char>(BigEndian32(png, 20) & 0xFF));
    ico.push_back(0);   // no palette
    ico.push_back(0);   // reserved
    Little16(ico, 1);   // planes
    Little16(ico, 32);  // bits per pixel
    Little32(ico, std::uint32_t(png.size()));
    Little32(ico, offset);
    // The next image starts right where this one ends, so the loop below must append them in the
    // same order and without padding.
    offset += std::uint32_t(png.size());
  }
  for (const Bytes& png : pngs) ico.insert(ico.end(), png.begin(), png.end());

  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(ico.data()), std::streamsize(ico.size()));
  // A failed open also ends up here, because write leaves the stream in its failed state.
  if (!out) {
    std::fprintf(stderr, "pack_ico: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
