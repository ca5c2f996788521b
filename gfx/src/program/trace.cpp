/*
 * Records library calls as text for tests. While a CallTrace lives, g_trace points at the one
 * shared list, and the Trace functions append to it without checking the pointer, so callers must
 * ask first whether tracing is on.
 */
#include "program/trace.h"

#include <stdexcept>

#include "gfx/testing.h"

namespace gfx::detail {

std::vector<std::string>* g_trace = nullptr;

namespace {
// Leaves the parenthesis open so TraceText can add its text before closing it.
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

// The text is quoted but not escaped: arguments 1, 2 and text hi give name(1,2,"hi").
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

namespace gfx::testing {
namespace {
std::vector<std::string> g_calls;
}

CallTrace::CallTrace() {
  if (detail::g_trace != nullptr) throw std::logic_error("only one CallTrace may live at a time");
  g_calls.clear();
  detail::g_trace = &g_calls;
}

// The list survives until the next CallTrace clears it.
CallTrace::~CallTrace() { detail::g_trace = nullptr; }

const std::vector<std::string>& CallTrace::Calls() const { return g_calls; }

std::vector<std::string> CallTrace::Only(std::initializer_list<std::string_view> names) const {
  std::vector<std::string> out;
  for (const std::string& call : g_calls) {
    std::string_view head(call);
    // Results match as well, since "name()=5" also has its name before the parenthesis.
    head = head.substr(0, head.find('('));
    for (std::string_view n : names) {
      if (head == n) {
        out.push_back(call);
        break;
      }
    }
  }
  return out;
}

void CallTrace::Clear() { g_calls.clear(); }

}  // namespace gfx::testing
