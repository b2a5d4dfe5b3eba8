// The names that nodes of a decoded tree can carry, for offering them while a user types a
// field filter.
#pragma once

#include <string>
#include <vector>

namespace qarnolog {

// Every fixed node name the dissector gives: the header's nodes, the root's BEX names, the
// wTLD tables' display names of every family (for every extension type), the value and list
// nodes of contact lists and transports data, and the sTLD value names. Names built from a
// packet's contents ("wTLD (0x00000001)", "Item 3", a contact's caption) are not among them.
// Each name once, sorted ignoring ASCII letter case (exact order for names equal that way).
[[nodiscard]] std::vector<std::string> FieldDisplayNames();

}  // namespace qarnolog
