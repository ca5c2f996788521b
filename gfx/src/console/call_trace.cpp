/*
 * Turns calls into lines of text and appends them to the vector g_trace points to. The functions
 * here use that pointer without a test, so a caller checks Tracing() first.
 */
#include "console/call_trace.h"

namespace gfx::detail {

std::vector<std::string>* g_trace = nullptr;

namespace {
// Leaves the parenthesis open: "Delay" with {5} gives "Delay(5", and the caller adds quoted text
// or the closing one.
std::string Join(std::string_view name, std::initializer_list<int64_t> args) {
  std::string s(name);
  s += '(';
  bool first = true;
  for (int64_t a : args) {
    if (!first) s += ',';
    s += std::to_string(a);
    first = false;
  }
  return s;
}
}  // namespace

void TraceCall(std::string_view name, std::initializer_list<int64_t> args) {
  g_trace->push_back(Join(name, args) + ')');
}

void TraceText(std::string_view name, std::initializer_list<int64_t> args, std::string_view text) {
  std::string s = Join(name, args);
  if (args.size() != 0) s += ',';
  s += '"';
  s += text;
  s += "\")";
  g_trace->push_back(std::move(s));
}

void TraceResult(std::string_view name, int64_t result) {
  g_trace->push_back(std::string(name) + "()=" + std::to_string(result));
}

void TraceRaw(std::string text) { g_trace->push_back(std::move(text)); }

}  // namespace gfx::detail
