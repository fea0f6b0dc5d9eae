#pragma once

#include <string>
#include <vector>

// Typing into a combo box completes to an item: the first, in list order,
// that begins with the typed text, letters in any case (Unicode's simple case
// folding, as Qt compares). The completed text is the item as it is written,
// in its own case. Returns its index, or -1 when no item begins with typed or
// typed is empty: deleting everything never completes.
int CompletionIndex(const std::vector<std::string>& items, const std::string& typed);
