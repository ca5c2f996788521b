// Program-like sequences of store calls: the programs' own drawing between the
// calls, with the calls made through a SweepRun so that a failure can be
// looked at instead of ending the program. Each stops at the first failed call.
#pragma once

#include "sweep_run.h"

namespace regionfx_sweep {

// Two winstack screens: background, status line, eight boxes saved in slot 1
// and drawn, then closed in reverse order; the second screen rewrites the
// first one's swap files.
void WinstackScreens(SweepRun& run);

// fxshow's preparation of its eight coded images in slot 1 and one cycle:
// the exploding box and image 0 brought back with its transition.
void FxshowPreparationAndCycle(SweepRun& run);

// Several slots, to reach every place the store allocates: an explicit
// buffer, the default one, a buffer grown for one band, one grown to a swap
// file's header when reading, a held image flushed by a recall of another id,
// and a recall with discard, which erases.
void SlotMix(SweepRun& run);

}  // namespace regionfx_sweep
