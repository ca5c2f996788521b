// The store's run-length codec on chunks as the store makes them (the 8-row
// strips that fit its 5,000-byte buffer, of the demo rectangle), for five kinds
// of picture, beside memcpy of the same bytes and libtiff's PackBits on them.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codec.h"
#include "gfx/graph.h"
#include "gfx/random.h"
#include "gfx/testing.h"
#include "ratio_reporter.h"
#include "showcase.h"
#include "window_stack.h"
#include "winstack/error_line.h"

namespace {

using Bytes = std::vector<uint8_t>;
using regionstore::CodedForm;

// Both corners are inclusive, so the captured area is 601 pixels wide and 161 rows high. The
// drawing functions must cover this area, since Capture reads nothing outside it.
constexpr int16_t kX1 = 20, kY1 = 20, kX2 = 620, kY2 = 180;
// Capture derives the chunk height from this size, and the slot and scratch buffers are allocated
// with it. The copies into them make no bounds check and rely on each chunk being no larger.
constexpr uint16_t kBufferBytes = 5000;

// One strip in both states. raw keeps the image bytes and their length, which expansion needs as
// its target size; form must stay with the data it was returned for, because Expand passes the two
// back together.
struct Chunk {
  Bytes raw;
  CodedForm form;
  Bytes data;  // the record's data
};

// A captured screen as consecutive strips from top to bottom. The two totals are the sums of the
// raw and data sizes over chunks.
struct Picture {
  std::string name;
  std::vector<Chunk> chunks;
  std::size_t raw_bytes = 0;
  std::size_t coded_bytes = 0;
};

// Blanks the whole 640 x 480 screen, not just the captured area, and leaves the fill style at
// solid colour 0 for whatever is drawn next.
void Clear() {
  gfx::SetFillStyle(gfx::kSolidFill, 0);
  gfx::Bar(0, 0, 639, 479);
}

// The rectangle assigned here has the same corners as the one Capture reads, so the strips cover
// exactly the demo area.
void TextOnBlack() {
  Clear();
  gfx::SetColor(15);
  fxshow::DemoRect = {kX1, kY1, kX2, kY2};
  fxshow::FillWithText("Pull Down (Vertical)");
}

// The background and the eight boxes as one screen of winstack draws them.
void WindowBoxes() {
  // The halves are 319 and 239. With Random(n) giving 0 to n - 1, the largest x2 is 318 + 238 + 80
  // = 636 and the largest y2 is 238 + 198 + 40 = 476, so a box stays on the screen.
  winstack::DrawBackground();
  const auto w = static_cast<uint16_t>(gfx::GetMaxX() / 2);
  const auto h = static_cast<uint16_t>(gfx::GetMaxY() / 2);
  for (int16_t i = 0; i < winstack::kBoxCount; ++i) {
    // Each draw advances the generator, so the order of these statements is part of the picture.
    // Merging them into one call's arguments would leave the order to the compiler.
    const auto x1 = static_cast<int16_t>(gfx::Random(w));
    const auto y1 = static_cast<int16_t>(gfx::Random(h));
    const auto x2 = static_cast<int16_t>(x1 + gfx::Random(static_cast<uint16_t>(w - 80)) + 80);
    const auto y2 = static_cast<int16_t>(y1 + gfx::Random(static_cast<uint16_t>(h - 40)) + 40);
    const uint16_t pattern = gfx::Random(11) + 1;
    const uint16_t fill_colour = gfx::Random(14);
    gfx::SetFillStyle(pattern, fill_colour);
    gfx::SetColor(gfx::Random(14));
    gfx::Bar(x1, y1, x2, y2);
    gfx::Rectangle(x1, y1, x2, y2);
    // The box colours are drawn from Random(14), so the captions in colour 15 stand out from the
    // fill and the frame.
    gfx::SetColor(15);
    const auto tx = static_cast<int16_t>(x1 + 2);
    gfx::OutTextXY(tx, static_cast<int16_t>(y1 + 2), winstack::NumStr(i));
    gfx::OutTextXY(tx, static_cast<int16_t>(y1 + 10),
                   winstack::NumStr(x1) + " " + winstack::NumStr(y1));
    gfx::OutTextXY(tx, static_cast<int16_t>(y1 + 18),
                   winstack::NumStr(x2) + " " + winstack::NumStr(y2));
  }
}

// A xorshift generator with a fixed seed gives the same pixels in every run. The seed must not be
// zero, because shifts and exclusive-ors of zero stay zero. The low four bits of each state pick
// one of 16 colours, which leaves few runs to code.
void Noise() {
  uint32_t state = 2463534242u;
  for (int16_t y = kY1; y <= kY2; ++y) {
    for (int16_t x = kX1; x <= kX2; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      gfx::PutPixel(x, y, state & 15);
    }
  }
}

// Cuts the area into strips that fit the buffer and codes each one once, untimed. The benchmarks
// then work from these stored chunks and never touch the screen.
Picture Capture(std::string name) {
  Picture p{std::move(name), {}, 0, 0};
  // The two rows kY1 and kY1 + 1 set the divisor. At 6 + 2 * 304 = 614 bytes, step is 5000 / 614 =
  // 8 rows, and a full strip takes 6 + 8 * 304 = 2,438 bytes.
  const uint16_t band = gfx::ImageSize(kX1, kY1, kX2, kY1 + 1);
  const int step = kBufferBytes / band;
  for (int y = kY1; y <= kY2; y += step) {
    // The last strip is cut at the area's bottom. With 161 rows and a step of 8 there are twenty
    // full strips, and a last one that starts and ends at row 180.
    const auto y2 = static_cast<int16_t>(std::min<int>(y + step - 1, kY2));
    Chunk c;
    c.raw.resize(gfx::ImageSize(kX1, static_cast<int16_t>(y), kX2, y2));
    gfx::GetImage(kX1, static_cast<int16_t>(y), kX2, y2, c.raw);
    // Coding overwrites its input, so it works on a copy and raw keeps the original bytes. Only
    // the first StoredBytes of the result belong to the record.
    Bytes coded = c.raw;
    c.form = regionstore::EncodeInPlace(coded);
    c.data.assign(coded.begin(), coded.begin() + c.form.StoredBytes);
    // The sizes are added before c is moved into the list, because the move empties its vectors.
    p.raw_bytes += c.raw.size();
    p.coded_bytes += c.data.size();
    p.chunks.push_back(std::move(c));
  }
  return p;
}

// All five pictures share one screen, so each must be captured before the next is drawn. The noise
// fills only the captured area, which is all that Capture reads.
std::vector<Picture> Pictures() {
  gfx::testing::StartGraphics({.transfer_speed = 0});
  std::vector<Picture> out;
  TextOnBlack();
  out.push_back(Capture("text"));
  WindowBoxes();
  out.push_back(Capture("window"));
  winstack::DrawBackground();
  out.push_back(Capture("crosshatch"));
  Clear();
  out.push_back(Capture("zero"));
  Noise();
  out.push_back(Capture("noise"));
  return out;
}

// Throughput counts raw bytes even for expansion, so the rates of copying, coding and expanding
// one picture compare directly. One iteration handles the whole picture. A coded_pct of 100 means
// that nothing was saved.
void Report(benchmark::State& state, const Picture& p, std::size_t coded) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.raw_bytes));
  state.counters["coded_bytes"] = static_cast<double>(coded);
  state.counters["coded_pct"] = 100.0 * static_cast<double>(coded) / p.raw_bytes;
}

// Each chunk is put into the one slot-sized buffer first, as the store's
// GetImage or BlockRead puts it there, and coded or expanded in place while the
// buffer is warm, as the store does. The copy is timed with it, as libtiff's
// timing holds its own copy of each strip in and out; with nothing to do after
// it, the copy is the floor.
template <typename Work>
void InSlotBuffer(benchmark::State& state, const Picture& p, bool record_data, Work work) {
  Bytes buffer(kBufferBytes);
  for (auto _ : state) {
    for (const Chunk& c : p.chunks) {
      const Bytes& bytes = record_data ? c.data : c.raw;
      std::memcpy(buffer.data(), bytes.data(), bytes.size());
      work(buffer, c);
      benchmark::ClobberMemory();
    }
  }
}

// The work is empty, which leaves only the copy of the raw bytes. The raw size is reported as the
// coded size, giving 100 percent.
void Memcpy(benchmark::State& state, const Picture& p) {
  InSlotBuffer(state, p, false, [](Bytes&, const Chunk&) {});
  Report(state, p, p.raw_bytes);
}

// The span is cut to the chunk's length; otherwise the coder would also take in the bytes left
// behind it in the 5,000-byte buffer. Coding destroys the chunk there, which is why InSlotBuffer
// copies it in again every time.
void Encode(benchmark::State& state, const Picture& p) {
  InSlotBuffer(state, p, false, [](Bytes& buffer, const Chunk& c) {
    benchmark::DoNotOptimize(
        regionstore::EncodeInPlace(std::span<uint8_t>(buffer).first(c.raw.size())));
  });
  Report(state, p, p.coded_bytes);
}

// Here the short record is copied in, not the raw chunk. Expansion gets the whole buffer, the raw
// length to restore and the form Capture saved, since the record's bytes are passed without their
// own description.
void Expand(benchmark::State& state, const Picture& p) {
  InSlotBuffer(state, p, true, [&state](Bytes& buffer, const Chunk& c) {
    const bool ok = regionstore::ExpandInPlace(buffer, static_cast<uint16_t>(c.raw.size()), c.form);
    if (!ok) state.SkipWithError("expansion refused its own record");
    benchmark::DoNotOptimize(ok);
  });
  Report(state, p, p.coded_bytes);
}

// A TIFF file in memory: one strip per chunk, PackBits-compressed.
struct MemoryFile {
  Bytes bytes;
  // Reading, writing and seeking share this one position, as with an ordinary file handle.
  toff_t pos = 0;
};

tsize_t MemRead(thandle_t h, tdata_t data, tsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // A position at or past the end gives 0 instead of an unsigned wrap-around. With 100 bytes,
  // position 90 and n = 20, ten bytes are copied and 10 is returned.
  const toff_t left = f->pos < f->bytes.size() ? f->bytes.size() - f->pos : 0;
  const auto count = static_cast<tsize_t>(std::min<toff_t>(left, static_cast<toff_t>(n)));
  std::memcpy(data, f->bytes.data() + f->pos, static_cast<std::size_t>(count));
  f->pos += static_cast<toff_t>(count);
  return count;
}
tsize_t MemWrite(thandle_t h, tdata_t data, tsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  // The file grows only when a write passes its end. After a seek beyond the end, resize fills the
  // gap with zeros: 100 bytes, position 120 and n = 10 give 130 bytes.
  if (f->pos + n > f->bytes.size()) f->bytes.resize(f->pos + n);
  std::memcpy(f->bytes.data() + f->pos, data, static_cast<std::size_t>(n));
  f->pos += static_cast<toff_t>(n);
  return n;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  // SEEK_SET needs no case, since off is then already absolute. Seeking past the end is allowed
  // and does not grow the file.
  if (whence == SEEK_CUR) off += f->pos;
  if (whence == SEEK_END) off += f->bytes.size();
  f->pos = off;
  return off;
}
// Closing frees nothing, because the MemoryFile belongs to the caller. PackBitsDecode depends on
// this when it reopens the same bytes for reading.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
// Returning 0 tells libtiff that the file cannot be mapped, so it goes through MemRead instead.
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

// Rewinds the position but keeps the bytes, so a written file can be opened again. The handle
// holds the address of file, which must therefore outlive it.
TIFF* OpenTiff(MemoryFile& file, const char* mode) {
  file.pos = 0;
  return TIFFClientOpen("chunks", mode, &file, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                        MemMap, MemUnmap);
}

// One row of bytes per strip, as wide as the largest chunk.
TIFF* OpenForWriting(MemoryFile& file, const Picture& p) {
  TIFF* tif = OpenTiff(file, "w");
  if (tif == nullptr) return nullptr;
  std::size_t widest = 0;
  for (const Chunk& c : p.chunks) widest = std::max(widest, c.raw.size());
  // Eight bits, one sample and one row per strip make strip j hold chunk j byte for byte. The
  // layout has to be set before the first strip is written.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(widest));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.chunks.size()));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  return tif;
}

// scratch must hold the largest chunk. Writing stops at the first strip libtiff refuses.
bool WriteStrips(TIFF* tif, const Picture& p, Bytes& scratch) {
  for (std::size_t j = 0; j < p.chunks.size(); ++j) {
    // libtiff may code the strip in its caller's buffer, so hand it a copy.
    const Bytes& raw = p.chunks[j].raw;
    std::memcpy(scratch.data(), raw.data(), raw.size());
    if (TIFFWriteEncodedStrip(tif, static_cast<uint32_t>(j), scratch.data(),
                              static_cast<tmsize_t>(raw.size())) < 0) {
      return false;
    }
  }
  return true;
}

// Adds up the compressed strip sizes that libtiff has recorded, so it must run while the handle is
// still open.
std::size_t PackBitsSize(TIFF* tif, const Picture& p) {
  std::size_t total = 0;
  for (std::size_t j = 0; j < p.chunks.size(); ++j) {
    total += static_cast<std::size_t>(TIFFRawStripSize(tif, static_cast<uint32_t>(j)));
  }
  return total;
}

void PackBitsEncode(benchmark::State& state, const Picture& p) {
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  MemoryFile file;
  TIFF* tif = OpenForWriting(file, p);
  Bytes scratch(kBufferBytes);
  // This first, untimed pass gives each strip its place in the file, so the timed passes only
  // rewrite them.
  if (tif == nullptr || !WriteStrips(tif, p, scratch)) {
    state.SkipWithError("libtiff refused the strips");
    return;
  }
  for (auto _ : state) {
    // Rewriting a strip of the same size reuses its place in the file.
    if (!WriteStrips(tif, p, scratch)) state.SkipWithError("libtiff refused the strips");
  }
  const std::size_t coded = PackBitsSize(tif, p);
  TIFFClose(tif);
  Report(state, p, coded);
}

void PackBitsDecode(benchmark::State& state, const Picture& p) {
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  MemoryFile file;
  TIFF* tif = OpenForWriting(file, p);
  Bytes scratch(kBufferBytes);
  if (tif == nullptr || !WriteStrips(tif, p, scratch)) {
    state.SkipWithError("libtiff refused the strips");
    return;
  }
  // Closing writes the TIFF directory, without which the reopened file could not be read.
  TIFFClose(tif);
  tif = OpenTiff(file, "r");
  if (tif == nullptr) {
    state.SkipWithError("libtiff could not read its own file");
    return;
  }
  // Before timing, each strip is read once and compared with its chunk in length and content, so
  // the loop below measures a decoder known to restore these bytes.
  for (std::size_t j = 0; j < p.chunks.size(); ++j) {
    const Bytes& raw = p.chunks[j].raw;
    const tmsize_t got = TIFFReadEncodedStrip(tif, static_cast<uint32_t>(j), scratch.data(),
                                              static_cast<tmsize_t>(raw.size()));
    if (got != static_cast<tmsize_t>(raw.size()) ||
        std::memcmp(scratch.data(), raw.data(), raw.size()) != 0) {
      state.SkipWithError("PackBits did not give the chunk back");
      TIFFClose(tif);
      return;
    }
  }
  for (auto _ : state) {
    for (std::size_t j = 0; j < p.chunks.size(); ++j) {
      benchmark::DoNotOptimize(TIFFReadEncodedStrip(tif, static_cast<uint32_t>(j), scratch.data(),
                                                    static_cast<tmsize_t>(p.chunks[j].raw.size())));
    }
  }
  const std::size_t coded = PackBitsSize(tif, p);
  TIFFClose(tif);
  Report(state, p, coded);
}

}  // namespace

// A picture whose every chunk is stored uncoded: its expansion decodes nothing.
bool StoredUncoded(const Picture& p) {
  for (const Chunk& c : p.chunks) {
    // One coded chunk is enough to make the answer false. A 2,438-byte chunk counts as uncoded
    // when CodeStart is 2,439, one past its length.
    if (c.form.CodeStart != c.raw.size() + 1) return false;
  }
  return true;
}

// The name its expansion is measured under: an uncoded picture's is the copy
// into the buffer alone and says so.
std::string ExpandName(const Picture& p) {
  return (StoredUncoded(p) ? "expand_uncoded/" : "expand/") + p.name;
}

int main(int argc, char** argv) {
  // The pictures are captured before anything is registered, because the names and the set of
  // benchmarks depend on how their chunks were stored.
  static const std::vector<Picture> pictures = Pictures();
  std::vector<regionfx_bench::Target> targets;
  for (const Picture& p : pictures) {
    const std::string n = p.name;
    benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), Memcpy, p);
    benchmark::RegisterBenchmark(("encode/" + n).c_str(), Encode, p);
    benchmark::RegisterBenchmark(("packbits_encode/" + n).c_str(), PackBitsEncode, p);
    benchmark::RegisterBenchmark(ExpandName(p).c_str(), Expand, p);
    if (!StoredUncoded(p)) {
      benchmark::RegisterBenchmark(("packbits_decode/" + n).c_str(), PackBitsDecode, p);
    }
  }
  // Time ratios: at most 1/1.5 of PackBits' time is at least 1.5x its speed.
  for (const Picture& p : pictures) {
    const std::string n = p.name;
    // For these two the limit is 1 / 1.5, about 0.67: coding in 10 us against 15 us for PackBits
    // just meets it. Text only has to keep level, and the other pictures carry 0 and no stated
    // goal.
    const bool peer = n == "window" || n == "crosshatch";
    targets.push_back(
        {"encode/" + n, "packbits_encode/" + n, peer ? 1 / 1.5 : (n == "text" ? 1.0 : 0.0),
         peer ? "coding >= 1.5x PackBits" : (n == "text" ? "coding >= PackBits" : "")});
  }
  for (const Picture& p : pictures) {
    const std::string n = p.name;
    // This must match the condition at registration: an uncoded picture has no packbits_decode
    // benchmark to name here.
    if (StoredUncoded(p)) continue;  // nothing decoded, nothing to set beside PackBits
    const bool peer = n == "window" || n == "crosshatch" || n == "zero";
    targets.push_back(
        {"expand/" + n, "packbits_decode/" + n, peer ? 0.5 : (n == "text" ? 1.0 : 0.0),
         peer ? "expansion >= 2x PackBits" : (n == "text" ? "expansion >= PackBits" : "")});
  }
  for (const Picture& p : pictures) {
    const std::string n = p.name;
    const bool near_copy = n == "window" || n == "text";
    double expand_target = 0.0;
    std::string expand_note;
    // The uncoded case comes first, so it wins whatever the picture is called. Pictures matching
    // no branch keep 0 and an empty note.
    if (StoredUncoded(p)) {
      expand_note = "stored uncoded: the copy alone";
    } else if (n == "zero") {
      expand_target = 2.0;
      expand_note = "expansion >= half memcpy";
    } else if (near_copy) {
      expand_target = 6.0;
      expand_note = "expansion within 6x memcpy";
    }
    // Calling ExpandName again gives the same prefix as at registration, so the target finds its
    // benchmark for coded and uncoded pictures alike.
    targets.push_back({ExpandName(p), "memcpy/" + n, expand_target, expand_note});
    targets.push_back({"encode/" + n, "memcpy/" + n, near_copy ? 12.0 : 0.0,
                       near_copy ? "coding within 12x memcpy" : ""});
  }
  return regionfx_bench::RunWithRatios(argc, argv, std::move(targets));
}
