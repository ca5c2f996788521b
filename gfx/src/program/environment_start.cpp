// Start-up for programs whose main is their own: the options come from the
// environment, and the ends come through atexit.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/program.h"
#include "program/invocation.h"
#include "program/options.h"
#include "program/start.h"
#ifdef __EMSCRIPTEN__
#include "program/page_options.h"
#endif

namespace gfx {
namespace {
constexpr const char* kVariable = "REGIONFX_OPTIONS";

// Words as a shell would split them, without its escapes: --keys takes its
// backslashes itself.
std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

void EndAtExit() { detail::FinishProgram(); }
}  // namespace

void StartPlatform() {
  if (detail::PlatformStarted()) return;
  detail::MarkPlatformStarted();
  const std::string_view name = detail::InvocationName();
#ifdef __EMSCRIPTEN__
  detail::TakeOptionsFromPage(kVariable);
#endif
  const char* text = std::getenv(kVariable);
  std::vector<std::string> words = SplitWords(text != nullptr ? text : "");
  std::vector<const char*> argv{detail::InvocationPath().c_str()};
  for (const std::string& w : words) argv.push_back(w.c_str());
  detail::Options options;
  std::string error;
  if (!detail::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
    std::fprintf(stderr, "%.*s: %s (try --help)\n", static_cast<int>(name.size()), name.data(),
                 error.c_str());
    std::exit(2);
  }
  if (!options.program_args.empty()) {
    std::fprintf(stderr, "%.*s: takes no arguments: %.*s (try --help)\n",
                 static_cast<int>(name.size()), name.data(),
                 static_cast<int>(options.program_args.front().size()),
                 options.program_args.front().data());
    std::exit(2);
  }
  if (options.help) {
    std::fputs(detail::UsageText(name, std::string("Options come from ") + kVariable + ".").c_str(),
               stdout);
    std::exit(0);
  }
  if (options.version) {
    std::printf("%.*s (regionfx %.*s)\n", static_cast<int>(name.size()), name.data(),
                static_cast<int>(Version().size()), Version().data());
    std::exit(0);
  }
  if (std::string missing = detail::UnsupportedOption(options); !missing.empty()) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), missing.c_str());
    std::exit(2);
  }
  // A classic program's getimage and putimage are its own animation: they run
  // at full speed unless the user asks for pacing.
  if (!options.speed_given) options.speed = 0;
  if (!detail::StartPlatformWith(options, name)) std::exit(2);
  std::atexit(EndAtExit);
}

}  // namespace gfx
