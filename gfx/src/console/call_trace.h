// Recording of the calls made to gfx while a testing::CallTrace lives. One
// pointer test per call when nobody observes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace gfx::detail {

extern std::vector<std::string>* g_trace;

inline bool Tracing() { return g_trace != nullptr; }
// "name(a,b,c)"
void TraceCall(std::string_view name, std::initializer_list<int64_t> args);
// "name("text")" or "name(x,y,"text")"
void TraceText(std::string_view name, std::initializer_list<int64_t> args, std::string_view text);
// "name(args)=result"
void TraceResult(std::string_view name, int64_t result);
void TraceRaw(std::string text);

}  // namespace gfx::detail
