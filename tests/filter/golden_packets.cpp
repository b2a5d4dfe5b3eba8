// The golden packets, built from their parts with the shared BEX builders.
#include "golden_packets.h"

#include "support/bex_builder.h"

namespace qarnolog::test {

namespace {

// A packet with its Seq and RequestId set (the builder writes 1 and 0).
ByteString WithSeqRequest(ByteString packet, std::uint32_t seq, std::uint32_t request) {
  const ByteString s = Be(seq, 4);
  const ByteString r = Be(request, 4);
  std::copy(s.begin(), s.end(), packet.begin() + 1);
  std::copy(r.begin(), r.end(), packet.begin() + 9);
  return packet;
}

// One contact-list item: type, id, group id, then its sTLDs.
ByteString Item(std::uint16_t type, std::uint32_t id, const ByteString& stlds) {
  return Cat(Be(type, 2), Be(id, 4), Be(1, 4), Be(stlds.size(), 4), stlds);
}

ByteString Contact(std::uint32_t id, std::string_view account) {
  return Item(2, id, StldBytes(0x0002, Ascii(account)));
}

std::vector<GoldenRow> MakeRows() {
  std::vector<GoldenRow> rows;
  // H: COM_CLI_HELLO (1, 1), wTLD 1 Account.
  rows.push_back({
      BexPacket(1, 1, WtldBytes(1, Ascii("alice"))),
      true,
      1,
      0,
      {u"192.168.1.20:50112", u"alice", u"QARNO_BEX_COM_CLI_HELLO", u"hello"}
  });
  // M: IM_CLI_MESSAGE (4, 6): To account, Unique msg ID, Msg data, Ack required (empty text).
  const ByteString im =
      Cat(WtldBytes(1, Ascii("bob")), WtldBytes(2, Be(16, 4)),
          WtldBytes(4, Ascii("Hello World " + std::string(kLongMessage, 'a') + "!")),
          WtldBytes(5, Be(1, 1)));
  rows.push_back({
      WithSeqRequest(BexPacket(4, 6, im), 500, 0x00ABCDEF),
      true,
      2,
      1,
      {u"192.168.1.20:50112", u"alice", u"QARNO_BEX_IM_CLI_MESSAGE",
        u"\u041F\u0420\u0418\u0412\u0415\u0422 world"}
  });
  // L: COM_SRV_LOGIN_REPLY (1, 4): error 4, Max BEX length 1024, Main Host.
  const ByteString login =
      Cat(WtldBytes(1, Be(4, 2)), WtldBytes(3, Be(1024, 4)), WtldBytes(4, Ascii("2.0.10.256")));
  rows.push_back({
      BexPacket(1, 4, login),
      true,
      3,
      0,
      {u"192.168.1.20:50112", u"alice", u"QARNO_BEX_COM_SRV_LOGIN_REPLY", u""}
  });
  // C: CL_SRV_REPLY (2, 4): 7 items; item ids 1, 2, 3, 4, 16, 6, 7.
  const ByteString list =
      Cat(Be(7, 4), Item(1, 1, StldBytes(0x0001, Ascii("Friends"))), Contact(2, "alice"),
          Contact(3, "bob"), Contact(4, "carol"), Contact(16, "dave"),
          Contact(6, "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0"),  // "Ёлка"
          Item(4, 7, StldBytes(0x2001, Ascii("memo"))));
  rows.push_back({
      BexPacket(2, 4, WtldBytes(1, list)),
      true,
      4,
      1,
      {u"10.0.0.1:4000", u"bob", u"QARNO_BEX_CL_SRV_REPLY", u"list"}
  });
  // X: not a BEX.
  rows.push_back({Hex("0102030405"), false, 0, 1, {}});
  return rows;
}

}  // namespace

FilterPacket GoldenRow::packet() const {
  FilterPacket p;
  p.bytes = bytes;
  p.parsed = parsed;
  p.number = number;
  p.length = static_cast<std::uint32_t>(bytes.size());
  p.direction = direction;
  for (std::size_t i = 0; i < texts.size(); ++i) p.texts[i] = texts[i];
  return p;
}

const std::vector<GoldenRow>& GoldenRows() {
  static const std::vector<GoldenRow> rows = MakeRows();
  return rows;
}

}  // namespace qarnolog::test
