// A QARNO host in C++ with its own QApplication, linked against QarnoLog::QarnoLog:
//
//   cmake -S . -B build && cmake --build build && build/cpp-qt-host [SECONDS]
//
// The library finds the host's application and uses its event loop. The host opens a log
// window, announces one connection, logs a short login into it, and after SECONDS (default 10)
// closes the window and quits.
#include <qarnolog/qarnolog.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>  // std::max
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A wide string the host owns, freed when it goes out of scope.
using Wide = std::unique_ptr<QarnoLogWideChar, decltype(&QarnoLogFreeWide)>;
Wide wide(const char* utf8) {
  return {QarnoLogAllocWideUtf8(utf8, static_cast<size_t>(-1)), &QarnoLogFreeWide};
}

struct Packet {
  std::vector<uint8_t> bytes;  // a 17-byte BEX header, then wTLD data
  uint8_t direction;           // 0: received by the host, 1: sent by it
  const char* note;
};

const std::vector<Packet> kLogin = {
    {{0x51, 0, 0, 0, 1, 0x00, 0x01, 0x00, 0x01, 0,   0,   0,   0,  0, 0, 0, 13,  // hello
      0,    0, 0, 1, 0, 0,    0,    5,    'a',  'l', 'i', 'c', 'e'},
     0,                                                                      "hello from alice"},
    {{0x51, 0, 0, 0, 2, 0x00, 0x01, 0x00, 0x04, 0,   0, 0, 0, 0, 0, 0, 10,  // login reply
      0,    0, 0, 1, 0, 0,    0,    2,    0x00, 0x04},
     1,                                                                      "login answered"  },
    {{0x51, 0, 0, 0, 3, 0x00, 0x01, 0x00, 0x06, 0, 0, 0, 0, 0, 0, 0, 0},  0, ""                }, // ping
    {{0x51, 0, 0, 0, 3, 0x00, 0x01, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0},  1, ""                }, // pong
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // created before the first CreateProtoLogger
  const int seconds = QApplication::arguments().value(1, QStringLiteral("10")).toInt();

  // Every text is copied by the library during the call.
  const Wide name = wide("Example server");
  TProtoLoggerRec logger{};
  logger.LoggerName = name.get();
  if (CreateProtoLogger(&logger) != 1) {
    std::fprintf(stderr, "cpp-qt-host: no window opened\n");
    return 1;
  }

  const Wide caption = wide("alice"), peer = wide("Peer"), bex = wide("Packet"),
             note = wide("Note");
  TProtoConnRec conn{};
  conn.Logger = logger.Logger;
  conn.ConnId = 1;
  conn.TabCaption = caption.get();
  conn.Col1Title = peer.get();
  conn.Col3Title = bex.get();  // an empty Col3Text shows the BEX name
  conn.Col4Title = note.get();
  conn.Col1Width = 110;
  conn.Col3Width = 210;
  conn.Col4Width = 120;
  ProtoConnected(&conn);

  int logged = 0;
  for (const Packet& p : kLogin) {
    const Wide address = wide("192.0.2.7:50112"), text = wide(p.note);
    TProtoPacketRec packet{};
    packet.Direction = p.direction;
    packet.Bytes = p.bytes.data();
    packet.ByteCount = static_cast<uint32_t>(p.bytes.size());
    packet.Col1Text = address.get();
    packet.Col4Text = text.get();
    logged += ProtoData(&conn, &packet);  // 1: stored; the row shows when the loop runs
  }
  std::printf("cpp-qt-host: %d packets logged; closing in %d s\n", logged, seconds);
  std::fflush(stdout);

  int closed = 0;
  QTimer::singleShot(std::max(seconds, 1) * 1000, &app, [&] {
    ProtoDisconnected(&conn);
    closed = DeleteProtoLogger(&logger);  // saves the layout, closes the window: 1
    QApplication::quit();
  });
  QApplication::exec();
  return logged == 4 && closed == 1 ? 0 : 1;
}
