/* A Windows host written in C that loads QarnoLog.dll with LoadLibraryW and drives the five
 * exports the way the protocol's own hosts do, pumping its own GetMessageW-style loop
 * (PeekMessageW, TranslateMessage, DispatchMessageW) between calls. It sees the window through
 * user32 (its caption, its place) and the layout file beside the library.
 *
 * Usage: host_test (name | path | refused) (names | ordinals) DLL
 *   name: LoadLibraryW(DLL), where DLL is a bare file name found beside this program;
 *   path: DLL is a full path in another folder, loaded with that folder searched for its DLLs;
 *   refused: loaded by name where no window can be made (no usable platform plugin):
 *     CreateProtoLogger must return 0 and the host must live on.
 *   names / ordinals: how GetProcAddress resolves the five functions. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qarnolog/qarnolog.h"

static int g_failures = 0;
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, #cond); \
      ++g_failures;                                                            \
    }                                                                          \
  } while (0)

typedef struct Library {
  HMODULE module;
  QarnoLogProtoDataFn data;
  QarnoLogProtoDisconnectedFn disconnected;
  QarnoLogProtoConnectedFn connected;
  QarnoLogDeleteProtoLoggerFn remove;
  QarnoLogCreateProtoLoggerFn create;
} Library;

static int g_byOrdinal = 0;
static int g_byPath = 0;
static wchar_t g_dll[MAX_PATH];
static wchar_t g_ini[MAX_PATH];

/* By name, or by ordinal (1 ProtoData ... 5 CreateProtoLogger). The pointers are the header's
 * typedefs: stdcall on 32 bits, as a host declares them. */
static FARPROC resolve(HMODULE module, const char* name, WORD ordinal) {
  FARPROC f = g_byOrdinal ? GetProcAddress(module, MAKEINTRESOURCEA(ordinal))
                          : GetProcAddress(module, name);
  if (f == NULL) {
    fprintf(stderr, "missing export %s (ordinal %u)\n", name, (unsigned)ordinal);
    exit(2);
  }
  return f;
}

#define RESOLVE(target, name, ordinal)                \
  do {                                                \
    FARPROC f_ = resolve(lib->module, name, ordinal); \
    memcpy(&(target), &f_, sizeof(target));           \
  } while (0)

static int load(Library* lib) {
  lib->module =
      g_byPath ? LoadLibraryExW(g_dll, NULL, LOAD_WITH_ALTERED_SEARCH_PATH) : LoadLibraryW(g_dll);
  if (lib->module == NULL) {
    fprintf(stderr, "LoadLibrary failed: %lu\n", (unsigned long)GetLastError());
    return 0;
  }
  RESOLVE(lib->data, "ProtoData", 1);
  RESOLVE(lib->disconnected, "ProtoDisconnected", 2);
  RESOLVE(lib->connected, "ProtoConnected", 3);
  RESOLVE(lib->remove, "DeleteProtoLogger", 4);
  RESOLVE(lib->create, "CreateProtoLogger", 5);
  return 1;
}

/* The host's own loop for a while: what dispatches the window's events. */
static void pump(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < ms) {
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
  }
}

static HWND findWindow(const char* name) {
  wchar_t title[256];
  swprintf(title, 256, L"%hs - RUV Analyzer", name);
  return FindWindowW(NULL, title);
}

/* Writes UTF-8 text as UTF-16LE with a byte-order mark. */
static void writeUtf16File(const wchar_t* path, const char* utf8) {
  QarnoLogWideChar* text = QarnoLogAllocWideUtf8(utf8, (size_t)-1);
  FILE* f = _wfopen(path, L"wb");
  if (f == NULL) {
    fprintf(stderr, "cannot write the layout file\n");
    exit(2);
  }
  fwrite("\xFF\xFE", 1, 2, f);
  fwrite(text, 1, QarnoLogWideByteLength(text), f);
  fclose(f);
  QarnoLogFreeWide(text);
}

static FILETIME modified(const wchar_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  FILETIME none = {0, 0};
  return GetFileAttributesExW(path, GetFileExInfoStandard, &data) ? data.ftLastWriteTime : none;
}

/* The process's environment block as one allocation, NULs included. */
static wchar_t* environmentCopy(size_t* length) {
  wchar_t* block = GetEnvironmentStringsW();
  wchar_t* copy;
  size_t n = 0;
  while (block[n] != 0 || block[n + 1] != 0) ++n;
  n += 2;
  copy = (wchar_t*)malloc(n * sizeof(wchar_t));
  memcpy(copy, block, n * sizeof(wchar_t));
  FreeEnvironmentStringsW(block);
  *length = n;
  return copy;
}

static DPI_AWARENESS hostAwareness(void) {
  return GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext());
}

static QarnoLogWideChar* wide(const char* utf8) {
  return QarnoLogAllocWideUtf8(utf8, (size_t)-1);
}

/* A window with one connection and a few packets, as a server host opens it. */
static void* openWindow(Library* lib, const char* name, QarnoLogWideChar* wname,
                        TProtoConnRec* conn) {
  static const uint8_t hello[] = {0x2A, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  TProtoLoggerRec rec;
  TProtoPacketRec packet;
  int i;
  memset(&rec, 0, sizeof rec);
  rec.LoggerName = wname;
  CHECK(lib->create(&rec) == 1);
  CHECK(rec.Logger != NULL);
  conn->Logger = rec.Logger;
  lib->connected(conn);
  memset(&packet, 0, sizeof packet);
  packet.Bytes = hello;
  packet.ByteCount = sizeof hello;
  for (i = 0; i < 20; ++i) {
    packet.Direction = (uint8_t)(i & 1);
    CHECK(lib->data(conn, &packet) == 1);
  }
  pump(1500);
  CHECK(findWindow(name) != NULL);
  CHECK(IsWindowVisible(findWindow(name)));
  return rec.Logger;
}

static int closeWindow(Library* lib, void* logger, QarnoLogWideChar* wname) {
  TProtoLoggerRec rec;
  memset(&rec, 0, sizeof rec);
  rec.Logger = logger;
  rec.LoggerName = wname;
  return lib->remove(&rec);
}

int main(int argc, char** argv) {
  Library lib, again;
  TProtoConnRec conn;
  QarnoLogWideChar* first = wide("WinHost");
  QarnoLogWideChar* second = wide("Unloaded");
  QarnoLogWideChar* caption = wide("Peer 1");
  void* logger;
  void* kept;
  RECT place;
  FILETIME before, after;
  wchar_t* slash;
  wchar_t* environmentBefore;
  wchar_t* environmentAfter;
  size_t environmentLength, lengthAfter;
  DPI_AWARENESS awarenessBefore;

  if (argc != 4 ||
      (strcmp(argv[1], "name") != 0 && strcmp(argv[1], "path") != 0 &&
       strcmp(argv[1], "refused") != 0) ||
      (strcmp(argv[2], "names") != 0 && strcmp(argv[2], "ordinals") != 0)) {
    fprintf(stderr, "usage: host_test (name|path|refused) (names|ordinals) DLL\n");
    return 2;
  }
  g_byPath = strcmp(argv[1], "path") == 0;
  g_byOrdinal = strcmp(argv[2], "ordinals") == 0;
  MultiByteToWideChar(CP_UTF8, 0, argv[3], -1, g_dll, MAX_PATH);
  if (!load(&lib)) return 1;
  if (strcmp(argv[1], "refused") == 0) {
    TProtoLoggerRec rec;
    memset(&rec, 0, sizeof rec);
    rec.LoggerName = first;
    CHECK(lib.create(&rec) == 0);
    CHECK(rec.Logger == NULL);
    CHECK(lib.remove(&rec) == 0);
    CHECK(FreeLibrary(lib.module));
    if (g_failures == 0) printf("host_test refused: passed\n");
    return g_failures == 0 ? 0 : 1;
  }

  /* The layout file lies beside the library's own file, wherever the host is. */
  GetModuleFileNameW(lib.module, g_ini, MAX_PATH);
  slash = wcsrchr(g_ini, L'\\');
  CHECK(slash != NULL);
  if (slash != NULL) wcscpy(slash + 1, L"QarnoLog.ini");
  writeUtf16File(g_ini, "[WinHost]\r\nleft=140\r\ntop=90\r\nw=640\r\nh=480\r\n");

  memset(&conn, 0, sizeof conn);
  conn.ConnId = 7;
  conn.TabCaption = caption;
  /* Making the application changes neither the host's environment nor its DPI awareness. */
  environmentBefore = environmentCopy(&environmentLength);
  awarenessBefore = hostAwareness();
  logger = openWindow(&lib, "WinHost", first, &conn);
  environmentAfter = environmentCopy(&lengthAfter);
  CHECK(lengthAfter == environmentLength &&
        memcmp(environmentBefore, environmentAfter, lengthAfter * sizeof(wchar_t)) == 0);
  CHECK(hostAwareness() == awarenessBefore);
  free(environmentBefore);
  free(environmentAfter);
  CHECK(GetWindowRect(findWindow("WinHost"), &place));
  printf("window at %ld,%ld size %ldx%ld\n", (long)place.left, (long)place.top,
         (long)(place.right - place.left), (long)(place.bottom - place.top));
  /* The stored place, not the default 100, 100, 800 x 700; the frame's invisible borders may
   * add a few pixels to the outer rectangle. */
  CHECK(labs(place.left - 140) <= 16 && labs(place.top - 90) <= 16);
  CHECK(labs(place.right - place.left - 640) <= 16 && labs(place.bottom - place.top - 480) <= 16);
  lib.disconnected(&conn);
  pump(200);
  CHECK(closeWindow(&lib, logger, first) == 1);
  pump(200);
  CHECK(findWindow("WinHost") == NULL);

  /* FreeLibrary with a window open: the library stays loaded with its window, writes nothing,
   * and loading it again gives a library that still knows the window. */
  conn.ConnId = 8;
  kept = openWindow(&lib, "Unloaded", second, &conn);
  before = modified(g_ini);
  CHECK(FreeLibrary(lib.module));
  pump(500);
  CHECK(findWindow("Unloaded") != NULL);
  after = modified(g_ini);
  CHECK(CompareFileTime(&before, &after) == 0);
  if (!load(&again)) return 1;
  CHECK(again.module == lib.module);
  conn.Logger = kept;
  lib = again;
  CHECK(lib.data(&conn, &(TProtoPacketRec){.ByteCount = 0}) == 1);
  CHECK(closeWindow(&lib, kept, second) == 1);
  pump(200);
  CHECK(findWindow("Unloaded") == NULL);
  logger = openWindow(&lib, "WinHost", first, &conn);
  CHECK(closeWindow(&lib, logger, first) == 1);
  CHECK(FreeLibrary(lib.module));

  QarnoLogFreeWide(first);
  QarnoLogFreeWide(second);
  QarnoLogFreeWide(caption);
  if (g_failures != 0)
    fprintf(stderr, "%d checks failed\n", g_failures);
  else
    printf("host_test %s %s: passed\n", argv[1], argv[2]);
  return g_failures == 0 ? 0 : 1;
}
