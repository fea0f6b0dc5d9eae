#pragma once

// Unicode's simple case folding, one code point to one: what Qt compares
// when it ignores case. Code points without a case come back as they are.
char32_t FoldCase(char32_t c);
