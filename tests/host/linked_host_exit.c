/* A C host linked against libQarnoLog.so (not loaded with dlopen) that runs a GLib loop and
 * returns from main with two windows open and a packet stored. The process must end with
 * status 0: at exit the library's finalizer runs before the destructors of Qt's plug-ins, and
 * must leave the windows to the ending process. (A linked host that closes its windows first
 * is the example host of the install tests; it is not run here because DeleteProtoLogger
 * writes the layout file beside the library, into the build tree.) */
#include <glib.h>
#include <stdio.h>
#include <string.h>

#include "qarnolog/qarnolog.h"

static gboolean quitLoop(gpointer loop) {
  g_main_loop_quit((GMainLoop*)loop);
  return G_SOURCE_REMOVE;
}

static void* openLogger(TProtoLoggerRec* rec, const char* name) {
  memset(rec, 0, sizeof *rec);
  rec->LoggerName = QarnoLogAllocWideUtf8(name, (size_t)-1);
  if (CreateProtoLogger(rec) != 1) rec->Logger = NULL;
  QarnoLogFreeWide(rec->LoggerName);
  rec->LoggerName = NULL;
  return rec->Logger;
}

int main(void) {
  static const unsigned char kPing[17] = {0x51, 0, 0, 0, 1, 0, 1, 0, 6};
  TProtoLoggerRec first, second;
  TProtoConnRec conn;
  TProtoPacketRec packet;
  GMainLoop* loop;

  if (openLogger(&first, "Linked") == NULL || openLogger(&second, "Second") == NULL) {
    fprintf(stderr, "no window opened\n");
    return 1;
  }
  memset(&conn, 0, sizeof conn);
  conn.Logger = first.Logger;
  conn.ConnId = 1;
  memset(&packet, 0, sizeof packet);
  packet.Bytes = kPing;
  packet.ByteCount = sizeof kPing;
  if (ProtoData(&conn, &packet) != 1) return 1;

  loop = g_main_loop_new(NULL, FALSE);
  g_timeout_add(50, quitLoop, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
