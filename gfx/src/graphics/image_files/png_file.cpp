/*
 * Decodes and encodes PNG in memory through libpng, with Source and Sink standing in for a file.
 * DecodePng and EncodePng own the libpng structs and the buffers, while DecodeRows and EncodeRows
 * hold the setjmp points to which OnError jumps. That split lets the buffers be destroyed normally
 * after an error. Flags in Source and Sink survive the jump and tell the callers why it happened.
 */
#include "graphics/image_files/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace gfx::detail {
namespace {

// The signature and the IHDR chunk's length, type, width and height.
constexpr size_t kSizeFieldsEnd = 24;
// Caps what libpng may allocate for a single chunk.
constexpr png_alloc_size_t kChunkBudget = 8U * 1024 * 1024;

// The input and how far libpng has read; pos never passes the end of bytes.
struct Source {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
  bool ran_out = false;
};

// Where libpng's output goes; the vector belongs to EncodePng's caller.
struct Sink {
  std::vector<uint8_t>* bytes = nullptr;
  bool out_of_memory = false;
};

// libpng requires that an error handler does not return. The message is dropped; only the jump
// reports the failure.
[[noreturn]] void OnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void ReadFromSource(png_structp png, png_bytep out, size_t n) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // Comparing with what is left, not adding n to pos, cannot overflow. The flag is set before the
  // jump, because nothing after png_error runs.
  if (n > source->bytes.size() - source->pos) {
    source->ran_out = true;
    png_error(png, "truncated");
  }
  std::memcpy(out, source->bytes.data() + source->pos, n);
  source->pos += n;
}

void WriteToSink(png_structp png, png_bytep data, size_t n) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  // The exception is caught here so that it does not pass through libpng's C frames. The error is
  // raised after the handler has ended, so the jump does not leave a catch block.
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
  }
  if (sink->out_of_memory) png_error(png, "out of memory");
}
void FlushSink(png_structp /*png*/) {}

uint32_t BigEndian32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | static_cast<uint32_t>(b[at + 3]);
}

// A libpng error jumps back into these two frames, so nothing in them has a
// destructor and nothing set after setjmp is read after the jump; the buffers
// belong to the caller.
ImageError DecodeRows(png_structp png, png_infop info, std::vector<uint8_t>& rgb,
                      std::vector<png_bytep>& rows, ImagePixels& image) {
  // Every libpng error during reading arrives here as kDamaged; DecodePng refines it from the
  // Source flag.
  if (setjmp(png_jmpbuf(png)) != 0) return ImageError::kDamaged;
  png_read_info(png, info);
  // These transforms bring every colour type to 8-bit RGB. They must be set before
  // png_read_update_info, which recomputes the row size for them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Confirms three bytes a pixel, because the row pointers below assume exactly that; a longer row
  // would overrun the buffer.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3) return ImageError::kDamaged;
  // May throw bad_alloc, which DecodePng catches.
  rgb.resize(static_cast<size_t>(width) * 3 * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = rgb.data() + static_cast<size_t>(y) * width * 3;
  png_read_image(png, rows.data());
  // Set only once all rows are in; DecodePng fills the pixels from rgb.
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  return ImageError::kNone;
}

ImageError EncodeRows(png_structp png, png_infop info, const ImagePixels& image,
                      std::vector<uint8_t>& row) {
  // Any write error comes back here, a full Sink included.
  if (setjmp(png_jmpbuf(png)) != 0) return ImageError::kBadImage;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const auto width = static_cast<size_t>(image.width);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint32_t* src = image.pixels.data() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) {
      // libpng takes bytes in red, green, blue order; row needs width * 3 bytes, which EncodePng
      // provides.
      row[x * 3] = static_cast<uint8_t>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return ImageError::kNone;
}

}  // namespace

ImageError DecodePng(std::span<const uint8_t> bytes, ImagePixels& image,
                     const ImageLimits& limits) {
  image = {};
  // The length test comes first because png_sig_cmp reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return ImageError::kNotThisFormat;
  if (bytes.size() < kSizeFieldsEnd) return ImageError::kTruncated;
  // The size is judged here, before libpng allocates anything for it.
  const uint32_t width = BigEndian32(bytes, 16);
  const uint32_t height = BigEndian32(bytes, 20);
  // IHDR must be the first chunk, or the width and height just read would be something else's
  // bytes.
  if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0 || width == 0 || height == 0)
    return ImageError::kDamaged;
  if (width > static_cast<uint32_t>(limits.max_width) ||
      height > static_cast<uint32_t>(limits.max_height) ||
      static_cast<uint64_t>(width) * height > limits.max_pixels)
    return ImageError::kTooLarge;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // Accepts a null png, so one path serves both failed creations.
    png_destroy_read_struct(&png, nullptr, nullptr);
    return ImageError::kTooLarge;
  }
  Source source{bytes};
  png_set_read_fn(png, &source, ReadFromSource);
  // libpng then refuses any size beyond the one already judged.
  png_set_user_limits(png, width, height);
  png_set_chunk_malloc_max(png, kChunkBudget);
  png_set_chunk_cache_max(png, 128);

  std::vector<uint8_t> rgb;
  std::vector<png_bytep> rows;
  ImageError error = ImageError::kTooLarge;
  try {
    error = DecodeRows(png, info, rgb, rows, image);
  } catch (const std::bad_alloc&) {
    error = ImageError::kTooLarge;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  // Running out of input also surfaces as a libpng error, so the flag tells a short file from a
  // damaged one.
  if (error == ImageError::kDamaged && source.ran_out) error = ImageError::kTruncated;
  if (error != ImageError::kNone) {
    image = {};
    return error;
  }
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] =
        static_cast<uint32_t>(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
  }
  return ImageError::kNone;
}

ImageError EncodePng(const ImagePixels& image, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!image.Valid()) return ImageError::kBadImage;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return ImageError::kTooLarge;
  }
  Sink sink{&bytes};
  png_set_write_fn(png, &sink, WriteToSink, FlushSink);
  // One row is reused for the whole image, allocated here so that a jump cannot leak it.
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  ImageError error = EncodeRows(png, info, image, row);
  png_destroy_write_struct(&png, &info);
  // The jump alone would read as kBadImage; the flag restores the real cause.
  if (sink.out_of_memory) error = ImageError::kTooLarge;
  // Drops the partial output written before the error.
  if (error != ImageError::kNone) bytes.clear();
  return error;
}

}  // namespace gfx::detail
