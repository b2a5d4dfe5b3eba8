// The packets of a typical session, shared by the field filter's benchmarks.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "bex_packets.h"

namespace qarnolog::bench {

inline ByteString Text(std::string_view text) {
  ByteString b;
  PutText(b, text);
  return b;
}

inline ByteString Number(std::uint32_t n) {
  ByteString b;
  PutDWord(b, n);
  return b;
}

// The packets of a session, in proportions a server's log shows: per account a hello and a
// login, messages both ways with their reports and typing notices, presence, pings; and one
// small contact list. About a third are IM packets, and a fifth of those carry an Account.
inline std::vector<ByteString> SessionTemplates() {
  const std::array<std::string_view, 4> accounts = {"alice", "bob", "carol", "dave"};
  std::vector<ByteString> t;
  for (const std::string_view account : accounts) {
    ByteString hello;
    PutWtld(hello, 1, Text(account));
    t.push_back(Packet(0x0001, 0x0001, hello));  // COM_CLI_HELLO
    ByteString login;
    PutWtld(login, 1, Text(account));
    PutWtld(login, 3, Text("c2VjcmV0"));
    t.push_back(Packet(0x0001, 0x0003, login));  // COM_CLI_LOGIN
    ByteString online;
    PutWtld(online, 1, Text(account));
    PutWtld(online, 2, Number(1));
    PutWtld(online, 3, Text("Available"));
    t.push_back(Packet(0x0003, 0x0006, online));  // PRES_SRV_CONTACT_ONLINE
    ByteString im;
    PutWtld(im, 1, Text(account));
    PutWtld(im, 2, Number(1000));
    PutWtld(im, 3, Number(1));
    PutWtld(im, 4, Text("Hello, how are you? See you at five."));
    t.push_back(Packet(0x0004, 0x0006, im));  // IM_CLI_MESSAGE
    t.push_back(Packet(0x0004, 0x0007, im));  // IM_SRV_MESSAGE
    ByteString report;
    PutWtld(report, 1, Text(account));
    PutWtld(report, 2, Number(1000));
    t.push_back(Packet(0x0004, 0x0008, report));  // IM_CLI_SRV_MSG_REPORT
    ByteString notify;
    PutWtld(notify, 1, Text(account));
    PutWtld(notify, 2, Number(1));
    PutWtld(notify, 3, Number(1));
    t.push_back(Packet(0x0004, 0x0009, notify));  // IM_CLI_SRV_NOTIFY
    for (int i = 0; i < 3; ++i) {
      t.push_back(Packet(0x0001, 0x0006, {}));  // COM_PING
      t.push_back(Packet(0x0001, 0x0007, {}));  // COM_PONG
    }
  }
  t.push_back(ContactListBex(5));
  return t;
}

}  // namespace qarnolog::bench
