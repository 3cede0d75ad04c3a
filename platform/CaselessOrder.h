#pragma once
// The order of a list's rows by their case-folded texts (QString::toCaseFolded, the folding of
// the duplicate rule), rows with equal texts in list order. Nothing is folded ahead: one-byte
// texts are folded a character at a time as they are compared, and only the few wide texts are
// folded once into strings.

#include "platform/TextRows.h"

#include <vector>

namespace platform {

// With `firstOfGroup`, also whether each place of the order starts a new text (differs from the
// place before it).
std::vector<int> CaselessOrder(const TextRows& rows, std::vector<bool>* firstOfGroup = nullptr);

}  // namespace platform
