// Coded-record expansion on arbitrary records into buffers of arbitrary size:
// never a read or write outside the buffer or outside the chunk's coded part,
// and a record accepted exactly when the tokens rebuild the chunk in place.
//
// Input: buffer size, chunk size, StoredBytes and CodeStart as 16-bit words,
// then the record data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec.h"
#include "fuzz_input.h"
#include "record_model.h"

namespace {

constexpr uint8_t kUntouched = 0xC3;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  regionfx_fuzz::FuzzInput in(data, size);
  const uint16_t buffer_size = in.Word();
  const uint16_t chunk_size = in.Word();
  const regionstore::CodedForm form{in.Word(), in.Word()};
  const auto record = in.Rest();

  // The record data as a reader would have put it at the front of the buffer:
  // at most StoredBytes bytes, and no more than the buffer holds.
  std::vector<uint8_t> buffer(buffer_size, kUntouched);
  const std::size_t placed =
      std::min({record.size(), std::size_t{form.StoredBytes}, std::size_t{buffer_size}});
  std::copy_n(record.begin(), placed, buffer.begin());
  const std::vector<uint8_t> before = buffer;

  const bool ok = regionstore::ExpandInPlace(buffer, chunk_size, form);

  // Nothing behind the chunk changes, accepted or not.
  if (chunk_size <= buffer_size) {
    Check(std::equal(before.begin() + chunk_size, before.end(), buffer.begin() + chunk_size));
  } else {
    Check(!ok && buffer == before);
  }
  // Nor does the raw head in front of the coded part.
  if (form.CodeStart > 0) {
    const std::size_t head = std::min<std::size_t>(form.CodeStart - 1, buffer_size);
    Check(std::equal(before.begin(), before.begin() + static_cast<long>(head), buffer.begin()));
  }

  // No encoder writes more data than the chunk has.
  if (chunk_size > buffer_size || form.StoredBytes > chunk_size) {
    Check(!ok);
    return 0;
  }
  const std::span<const uint8_t> stored(before.data(), form.StoredBytes);
  const auto model = regionfx_fuzz::ModelExpand(stored, chunk_size, form.CodeStart);
  Check(ok == (model.chunk.has_value() && !model.overwrites_tokens));
  if (ok) Check(std::equal(model.chunk->begin(), model.chunk->end(), buffer.begin()));
  return 0;
}
