// The filter tests' golden packets: five rows of a log, each with its bytes, row numbers and
// host texts, as the window would hand them to a field filter.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "filter/field_filter.h"
#include "wire/bytes.h"

namespace qarnolog::test {

struct GoldenRow {
  ByteString bytes;
  bool parsed = true;
  std::uint32_t number = 0;
  std::uint8_t direction = 0;
  std::array<std::u16string, 4> texts;

  [[nodiscard]] FilterPacket packet() const;
};

// The golden rows in order; each test names the ones that pass as a string of their letters.
//   H  1: QARNO_BEX_COM_CLI_HELLO, Account "alice"
//   M  2: QARNO_BEX_IM_CLI_MESSAGE, Seq 500, request 0x00ABCDEF, a long "Msg data" and an
//         "Ack required" with an empty value; col4 in Cyrillic capitals
//   L  3: QARNO_BEX_COM_SRV_LOGIN_REPLY with error 4 (LOGIN_ERROR_WRONG_PASSWORD), "Max BEX
//         length" 1024, "Main Host" 2.0.10.256
//   C  4: QARNO_BEX_CL_SRV_REPLY, a contact list of 7 items (a group, five contacts, a note)
//   X  0: five bytes that do not parse, direction 1, empty texts
inline constexpr std::string_view kGoldenLetters = "HMLCX";
const std::vector<GoldenRow>& GoldenRows();

// The length of the long message text in M.
inline constexpr std::size_t kLongMessage = 100000;

}  // namespace qarnolog::test
