#include "window/completion.h"

#include "window/case_folding.h"

namespace {

// The code point at text[at], and at moved past it. A byte that starts no
// UTF-8 sequence stands for itself, beyond every code point, so that it only
// matches the same byte.
char32_t Next(const std::string& text, std::size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(text[at++]);
  const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || at + more > text.size()) return 0x110000 + lead;
  char32_t c = more == 0 ? lead : lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) c = c << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return c;
}

bool StartsWithAnyCase(const std::string& text, const std::string& prefix) {
  std::size_t t = 0, p = 0;
  while (p < prefix.size()) {
    if (t >= text.size() || FoldCase(Next(text, t)) != FoldCase(Next(prefix, p))) return false;
  }
  return true;
}

}  // namespace

int CompletionIndex(const std::vector<std::string>& items, const std::string& typed) {
  if (typed.empty()) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (StartsWithAnyCase(items[i], typed)) return int(i);
  return -1;
}
