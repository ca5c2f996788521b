/*
 * Keeps copies of glibc's program_invocation_name and program_invocation_short_name, made on first
 * use.
 */
#include "program/invocation.h"

#include <cerrno>

namespace gfx::detail {

const std::string& InvocationPath() {
  static const std::string path = program_invocation_name;
  return path;
}

const std::string& InvocationName() {
  static const std::string name = program_invocation_short_name;
  return name;
}

}  // namespace gfx::detail
