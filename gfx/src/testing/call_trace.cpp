// The observer side of the call trace: the library records into detail::g_trace
// only while a CallTrace points it somewhere.
#include "console/call_trace.h"

#include <stdexcept>

#include "gfx/testing.h"

namespace gfx::testing {
namespace {
std::vector<std::string> g_calls;
}

CallTrace::CallTrace() {
  if (detail::g_trace != nullptr) throw std::logic_error("only one CallTrace may live at a time");
  g_calls.clear();
  detail::g_trace = &g_calls;
}

CallTrace::~CallTrace() { detail::g_trace = nullptr; }

const std::vector<std::string>& CallTrace::Calls() const { return g_calls; }

std::vector<std::string> CallTrace::Only(std::initializer_list<std::string_view> names) const {
  std::vector<std::string> out;
  for (const std::string& call : g_calls) {
    std::string_view head(call);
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
