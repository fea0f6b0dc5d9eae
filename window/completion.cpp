#include "window/completion.h"

#include <algorithm>

namespace {

// Bytes of UTF-8 text beyond ASCII are never letters here, so comparing
// byte by byte compares whole characters.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithAnyCase(const std::string& text, const std::string& prefix) {
  return prefix.size() <= text.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return Lower(a) == Lower(b); });
}

}  // namespace

int CompletionIndex(const std::vector<std::string>& items, const std::string& typed) {
  if (typed.empty()) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (StartsWithAnyCase(items[i], typed)) return int(i);
  return -1;
}
