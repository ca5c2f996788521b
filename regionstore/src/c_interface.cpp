// The store's C names: each a door into the C++ operation.
#include "gfx/program.h"
#include "regionstore/regionstore.h"
#include "regionstore/store.h"

namespace {
// Keeps the low 16 bits and reads them as signed, so an out-of-range argument wraps instead of
// being refused: 65535 becomes -1, 70000 becomes 4464.
int16_t W(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
int Ok(bool done) { return done ? 1 : 0; }
}  // namespace

extern "C" {

void regionstore_init(void) {
  gfx::StartPlatform();
  regionstore::InitStore();
}

int regionstore_alloc_slot_buffer(int slot, unsigned size) {
  gfx::StartPlatform();
  // Tested before the narrowing below, which would turn 65537 into a request for 1 byte.
  if (size == 0 || size > 65535) return 0;
  return Ok(regionstore::AllocSlotBuffer(W(slot), static_cast<uint16_t>(size)));
}

int regionstore_flush_slot(int slot) {
  gfx::StartPlatform();
  return Ok(regionstore::FlushSlot(W(slot)));
}

int regionstore_store_region(unsigned id, int slot, int x1, int y1, int x2, int y2, unsigned mode) {
  gfx::StartPlatform();
  // id and mode are cut to 16 bits unchecked, so id 65537 stores as id 1.
  return Ok(regionstore::StoreRegion(static_cast<uint16_t>(id), W(slot), W(x1), W(y1), W(x2), W(y2),
                                     static_cast<uint16_t>(mode)));
}

int regionstore_recall_region(unsigned id, int slot, int discard) {
  gfx::StartPlatform();
  return Ok(regionstore::RecallRegion(static_cast<uint16_t>(id), W(slot), discard != 0));
}

// Only reads StoreError; the value is not cleared here.
int regionstore_error(void) { return regionstore::StoreError; }

// Null selects the empty string, so SwapDir is never assigned a null pointer.
void regionstore_set_swap_dir(const char* dir) { regionstore::SwapDir = dir != nullptr ? dir : ""; }

}  // extern "C"
