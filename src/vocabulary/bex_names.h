// Constant names of the BEX types and sub-types.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qarnolog {

// The protocol's constant name of a BEX, such as "QARNO_BEX_COM_CLI_HELLO"; "UNKNOWN" for a
// pair that no family names. A pure lookup that allocates nothing.
std::string_view BexName(std::uint16_t bexType, std::uint16_t bexSub);

struct BexCode {
  std::uint16_t type;
  std::uint16_t sub;
};

// Every BEX that BexName names, by type and then sub-type.
std::vector<BexCode> NamedBexes();

}  // namespace qarnolog
