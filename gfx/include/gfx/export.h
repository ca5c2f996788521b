/* @file
 * Marks the public API of the regionfx libraries. The shared libraries are built
 * with hidden visibility, so only declarations marked REGIONFX_API are exported;
 * everything else stays internal. Plain C, so the C headers can use it too. */
#ifndef REGIONFX_EXPORT_H
#define REGIONFX_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define REGIONFX_API __attribute__((visibility("default")))
#else
#define REGIONFX_API
#endif

#endif
