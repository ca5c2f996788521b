// The Windows dialect's image file calls: each a door into the C++ call.
#include "gfx/image_files.h"
#include "gfx/program.h"
#include "graphics.h"

extern "C" {

void readimagefile(const char* filename, int left, int top, int right, int bottom) {
  gfx::StartPlatform();
  gfx::ReadImageFile(filename != nullptr ? filename : "", left, top, right, bottom);
}

void writeimagefile(const char* filename, int left, int top, int right, int bottom) {
  gfx::StartPlatform();
  gfx::WriteImageFile(filename != nullptr ? filename : "", left, top, right, bottom);
}

}  // extern "C"
