// Arbitrary chunk bytes coded in place and expanded in place give the same
// bytes, and the coded record is the one the format prescribes: prefix, raw
// head, tokens and closing triplet, as an out-of-place model writes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec.h"
#include "record_model.h"

namespace {

using regionstore::CodedForm;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::size_t n = std::min<std::size_t>(size, regionstore::kMaxChunkBytes);
  const std::vector<uint8_t> chunk(data, data + n);
  const regionfx_fuzz::ModelRecord model = regionfx_fuzz::ModelEncode(chunk);

  // Exactly n bytes, so that any access past the chunk is outside the block.
  std::vector<uint8_t> buffer = chunk;
  const CodedForm planned = regionstore::PlanCoding(chunk);
  const CodedForm form = regionstore::EncodeInPlace(buffer);
  Check(form == planned);
  Check(form.StoredBytes == model.stored_bytes && form.CodeStart == model.code_start);
  Check(std::equal(model.data.begin(), model.data.end(), buffer.begin()));

  const std::vector<regionfx_fuzz::Run> runs = regionfx_fuzz::SplitRuns(chunk);
  if (form.CodeStart == n + 1) {
    // Uncoded: the data is the chunk, untouched.
    Check(form.StoredBytes == n && buffer == chunk);
  } else {
    const std::size_t head = form.CodeStart - 1;
    const std::size_t stored = form.StoredBytes;
    Check(n >= 4 && head <= n - 4 && stored < n);
    // All data lies in front of the last run, which ends the record as a triplet.
    Check(stored <= runs.back().start);
    Check(buffer[stored - 1] == 0 && buffer[stored - 2] == runs.back().length &&
          buffer[stored - 3] == runs.back().value);
    Check(std::equal(chunk.begin(), chunk.begin() + static_cast<long>(head), buffer.begin()));
  }

  // The record read back into a buffer of exactly the chunk's size, and into one
  // with room to spare, expands to the chunk.
  std::vector<uint8_t> exact(n, 0x5A);
  std::copy_n(buffer.begin(), form.StoredBytes, exact.begin());
  Check(regionstore::ExpandInPlace(exact, static_cast<uint16_t>(n), form));
  Check(exact == chunk);

  std::vector<uint8_t> roomy(n + 7, 0xA5);
  std::copy_n(buffer.begin(), form.StoredBytes, roomy.begin());
  Check(regionstore::ExpandInPlace(roomy, static_cast<uint16_t>(n), form));
  Check(std::equal(chunk.begin(), chunk.end(), roomy.begin()));
  Check(std::all_of(roomy.begin() + static_cast<long>(n), roomy.end(),
                    [](uint8_t b) { return b == 0xA5; }));
  return 0;
}
