/* A QARNO host in C on a GLib main loop, linked against the installed QarnoLog:
 *
 *   cc -o c-glib-host main.c $(pkg-config --cflags --libs qarnolog glib-2.0)
 *   ./c-glib-host [SECONDS]
 *
 * It opens a log window, announces one connection, logs a short login into it, runs the main
 * loop (which also runs the window) for SECONDS (default 10), then closes the window and
 * exits. */
#include <glib.h>
#include <qarnolog/qarnolog.h>
#include <stdio.h>
#include <stdlib.h>

/* Four BEX packets of a login: a 17-byte header (id 0x51, sequence, type, sub-type, request
 * id, data length) and wTLD data. Direction 0: received by the host, 1: sent by it. */
static const uint8_t kHello[] = {0x51, 0, 0, 0, 1, 0x00, 0x01, 0x00, 0x01, 0,
                                 0,    0, 0, 0, 0, 0,    13,   0,    0,    0,
                                 1,    0, 0, 0, 5, 'a',  'l',  'i',  'c',  'e'};
static const uint8_t kLoginReply[] = {0x51, 0, 0,  0, 2, 0x00, 0x01, 0x00, 0x04, 0, 0, 0,    0,   0,
                                      0,    0, 10, 0, 0, 0,    1,    0,    0,    0, 2, 0x00, 0x04};
static const uint8_t kPing[] = {0x51, 0, 0, 0, 3, 0x00, 0x01, 0x00, 0x06, 0, 0, 0, 0, 0, 0, 0, 0};
static const uint8_t kPong[] = {0x51, 0, 0, 0, 3, 0x00, 0x01, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0};

typedef struct Packet {
  const uint8_t* bytes;
  uint32_t size;
  uint8_t direction;
  const char* note;
} Packet;

static const Packet kPackets[] = {
    {kHello,      sizeof kHello,      0, "hello from alice"},
    {kLoginReply, sizeof kLoginReply, 1, "login answered"  },
    {kPing,       sizeof kPing,       0, ""                },
    {kPong,       sizeof kPong,       1, ""                },
};

static gboolean quitLoop(gpointer loop) {
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 10;
  TProtoLoggerRec logger = {0};
  TProtoConnRec conn = {0};
  GMainLoop* loop;
  size_t i;
  int logged = 0, closed;

  /* The library copies every text during the call: each string is freed right after it. */
  logger.LoggerName = QarnoLogAllocWideUtf8("Example server", (size_t)-1);
  if (CreateProtoLogger(&logger) != 1) {
    fprintf(stderr, "c-glib-host: no window (is there a display?)\n");
    return 1;
  }
  QarnoLogFreeWide(logger.LoggerName);

  conn.Logger = logger.Logger;
  conn.ConnId = 1;
  conn.TabCaption = QarnoLogAllocWideUtf8("alice", (size_t)-1);
  conn.Col1Title = QarnoLogAllocWideUtf8("Peer", (size_t)-1);
  conn.Col3Title = QarnoLogAllocWideUtf8("Packet", (size_t)-1); /* empty text: the BEX name */
  conn.Col4Title = QarnoLogAllocWideUtf8("Note", (size_t)-1);
  conn.Col1Width = 110;
  conn.Col3Width = 210;
  conn.Col4Width = 120;
  ProtoConnected(&conn);

  for (i = 0; i < sizeof kPackets / sizeof kPackets[0]; ++i) {
    TProtoPacketRec packet = {0};
    packet.Direction = kPackets[i].direction;
    packet.Bytes = kPackets[i].bytes;
    packet.ByteCount = kPackets[i].size;
    packet.Col1Text = QarnoLogAllocWideUtf8("192.0.2.7:50112", (size_t)-1);
    packet.Col4Text = QarnoLogAllocWideUtf8(kPackets[i].note, (size_t)-1);
    logged += ProtoData(&conn, &packet); /* 1: stored; the row shows when the loop runs */
    QarnoLogFreeWide(packet.Col1Text);
    QarnoLogFreeWide(packet.Col4Text);
  }
  printf("c-glib-host: %d packets logged; closing in %d s\n", logged, seconds);
  fflush(stdout);

  loop = g_main_loop_new(NULL, FALSE);
  g_timeout_add_seconds(seconds > 0 ? (guint)seconds : 10u, quitLoop, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);

  ProtoDisconnected(&conn);            /* the tab turns red and stays, since it holds packets */
  closed = DeleteProtoLogger(&logger); /* saves the layout, closes the window: 1 */
  QarnoLogFreeWide(conn.TabCaption);
  QarnoLogFreeWide(conn.Col1Title);
  QarnoLogFreeWide(conn.Col3Title);
  QarnoLogFreeWide(conn.Col4Title);
  return logged == 4 && closed == 1 ? 0 : 1;
}
