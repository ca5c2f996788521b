// The platform heap: std::malloc underneath, with a byte budget that stands for
// the small memory of the original machine.
#include "gfx/heap.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "gfx/program.h"
#include "services/heap.h"

namespace gfx {
namespace {

constexpr uint32_t kDefaultBudget = 655360;

uint32_t g_budget = kDefaultBudget;
uint32_t g_in_use = 0;

// What GetMem(0) hands out: a valid, distinct-from-null pointer to no bytes.
// FreeMem(p, 0) releases nothing, so it is never given to std::free.
unsigned char g_empty_block;

// Blocks handed out and not given back, so that tests can take them all back.
std::unordered_set<void*>& LiveBlocks() {
  static std::unordered_set<void*> blocks;
  return blocks;
}

[[noreturn]] void OutOfMemory() {
  std::fputs("Runtime error 203\n", stderr);
  std::fflush(stderr);
  Halt(203);
}

}  // namespace

uint32_t MaxAvail() { return g_budget - g_in_use; }

void* GetMem(uint16_t n) {
  if (n > MaxAvail()) OutOfMemory();
  if (n == 0) return &g_empty_block;
  void* block = std::malloc(n);
  // The machine itself running short ends the program just as the budget does.
  if (block == nullptr) OutOfMemory();
  g_in_use += n;
  LiveBlocks().insert(block);
  return block;
}

void FreeMem(void* block, uint16_t n) {
  if (n == 0 || block == nullptr || block == &g_empty_block) return;
  LiveBlocks().erase(block);
  std::free(block);
  // A count larger than what is out would wrap the budget round; clamp instead.
  g_in_use = n <= g_in_use ? g_in_use - n : 0;
}

namespace detail {

// Blocks still out are left alone: their owners may outlive the reset.
void ResetHeap(uint32_t budget) {
  g_budget = budget;
  g_in_use = 0;
}

uint32_t HeapInUse() { return g_in_use; }

void ReleaseAllBlocks() {
  for (void* block : LiveBlocks()) std::free(block);
  LiveBlocks().clear();
  g_in_use = 0;
}

}  // namespace detail

}  // namespace gfx
