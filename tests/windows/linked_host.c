/* A host that links QarnoLog.dll through its import library instead of loading it: the names
 * the header declares (stdcall on 32 bits) must resolve against the import library that ships
 * in the deployable folder. It opens a window, hands one packet over and closes it. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "qarnolog/qarnolog.h"

int main(void) {
  static const uint8_t hello[] = {0x2A, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  QarnoLogWideChar* name = QarnoLogAllocWideUtf8("Linked", (size_t)-1);
  TProtoLoggerRec rec;
  TProtoConnRec conn;
  TProtoPacketRec packet;
  MSG msg;
  int ok;
  memset(&rec, 0, sizeof rec);
  memset(&conn, 0, sizeof conn);
  memset(&packet, 0, sizeof packet);
  rec.LoggerName = name;
  ok = CreateProtoLogger(&rec) == 1;
  conn.Logger = rec.Logger;
  conn.ConnId = 1;
  ProtoConnected(&conn);
  packet.Bytes = hello;
  packet.ByteCount = sizeof hello;
  ok = ok && ProtoData(&conn, &packet) == 1;
  while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ProtoDisconnected(&conn);
  ok = ok && DeleteProtoLogger(&rec) == 1;
  QarnoLogFreeWide(name);
  printf("linked_host: %s\n", ok ? "passed" : "FAILED");
  return ok ? 0 : 1;
}
