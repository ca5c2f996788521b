/// @file
/// Seams for tests: a fresh platform in-process, the frame buffer, the virtual
/// clock, typed keys, a trace of the calls made to gfx, and file faults.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::testing {

/// The settings a test can start the platform with.
struct PlatformSettings {
  uint32_t heap_budget = 655360;     ///< bytes the heap hands out
  uint32_t transfer_speed = 262144;  ///< bytes per second; 0 turns pacing off
};

/// Puts the whole platform back to its start state, headless, graphics not set up:
/// clock 0, no keys, fresh heap budget, random generator restarted, I/O status 0,
/// no file faults, black frame buffer.
void ResetPlatform(const PlatformSettings& settings = {});

/// Shortcut for tests: ResetPlatform, then InitGraph with driver 0.
void StartGraphics(const PlatformSettings& settings = {});

/// The frame buffer: 640 x 480 colour indices, row by row.
std::span<const uint8_t> Screen();

/// Virtual time in microseconds since ResetPlatform.
uint64_t VirtualMicros();

/// Types key codes ahead, in order (as --keys does after its escapes).
void TypeKeys(std::string_view codes);
/// Notes the break key, as SIGINT or Ctrl+Break would.
void PressBreak();

/// Current speaker frequency, 0 when silent.
uint16_t SpeakerHz();

/// Heap bytes handed out and not yet given back.
uint32_t HeapInUse();
/// Frees every block still handed out, so a test that starts its owners afresh
/// (InitStore) leaks nothing. Pointers to those blocks must not be used again.
void ReleaseHeap();

/// While a CallTrace lives, every call to gfx's graphics and console operations is
/// recorded as text, e.g. "Bar(10,10,630,190)", "SetFillStyle(1,1)", "Delay(50)",
/// "Sound(1024)", "NoSound()", "GetImage(20,20,620,27)", "PutImage(20,20,601x8,0)",
/// "OutText(\"Pull\")", "MoveTo(24,24)", "TextWidth(\"X\")", "KeyPressed()=1",
/// "ReadKey()=27". Only one may live at a time.
class CallTrace {
 public:
  CallTrace();
  ~CallTrace();
  CallTrace(const CallTrace&) = delete;
  CallTrace& operator=(const CallTrace&) = delete;

  /// Every call recorded so far, in order.
  const std::vector<std::string>& Calls() const;
  /// The calls whose name is one of names, in order.
  std::vector<std::string> Only(std::initializer_list<std::string_view> names) const;
  /// Forgets the calls recorded so far.
  void Clear();
};

/// File faults: counts file operations (Rewrite, Reset, BlockWrite, BlockRead,
/// Close, Erase; not Assign or IOResult) from the last ResetPlatform or
/// ClearFileFaults, and makes a chosen one fail or come up short.
enum class FaultKind {
  kFail,   ///< the operation has no effect and sets status
  kShort,  ///< a transfer moves only `bytes` bytes (no status); other ops unaffected
};
/// One fault to inject.
struct FileFault {
  uint32_t op_index;                  ///< 0-based index of the operation
  FaultKind kind = FaultKind::kFail;  ///< fail, or come up short
  uint16_t status = 101;              ///< the status a failing operation sets
  uint16_t bytes = 0;                 ///< what a short transfer moves
};
/// Arms a fault for the operation with index fault.op_index; several may be armed.
void InjectFileFault(const FileFault& fault);
/// Disarms every fault and restarts the count of operations.
void ClearFileFaults();
/// File operations counted since the last reset.
uint32_t FileOperationCount();
/// Files currently open through the file object.
int OpenFileCount();

}  // namespace gfx::testing
