/*
 * Turns an image header into the 20 bytes that head a swap file and back, one byte at a time, so
 * the layout depends on neither the host's byte order nor struct padding; both directions must
 * keep the same offsets.
 */
#include "image_header.h"

namespace regionstore {
namespace {

void PutWord(HeaderBytes& bytes, std::size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetWord(const HeaderBytes& bytes, std::size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

HeaderBytes PackHeader(const ImageHeader& h) {
  HeaderBytes bytes{};
  PutWord(bytes, 0, h.Id);
  PutWord(bytes, 2, h.BufSize);
  // Signed coordinates travel as their bit pattern: -1 goes out as 0xFFFF, and the int16_t cast in
  // UnpackHeader makes it -1 again.
  PutWord(bytes, 4, static_cast<uint16_t>(h.X1));
  PutWord(bytes, 6, static_cast<uint16_t>(h.Y1));
  PutWord(bytes, 8, static_cast<uint16_t>(h.X2));
  PutWord(bytes, 10, static_cast<uint16_t>(h.Y2));
  PutWord(bytes, 12, h.Mode);
  PutWord(bytes, 14, h.StripStep);
  PutWord(bytes, 16, h.StripCount);
  PutWord(bytes, 18, h.ImageBytes);
  return bytes;
}

ImageHeader UnpackHeader(const HeaderBytes& bytes) {
  ImageHeader h;
  h.Id = GetWord(bytes, 0);
  h.BufSize = GetWord(bytes, 2);
  h.X1 = static_cast<int16_t>(GetWord(bytes, 4));
  h.Y1 = static_cast<int16_t>(GetWord(bytes, 6));
  h.X2 = static_cast<int16_t>(GetWord(bytes, 8));
  h.Y2 = static_cast<int16_t>(GetWord(bytes, 10));
  h.Mode = GetWord(bytes, 12);
  h.StripStep = GetWord(bytes, 14);
  h.StripCount = GetWord(bytes, 16);
  h.ImageBytes = GetWord(bytes, 18);
  return h;
}

}  // namespace regionstore
