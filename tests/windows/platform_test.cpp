// The Windows platform layer of the engine, run under the system it was built for: the ANSI
// code page conversions (the system's own page, a double-byte page, UTF-8, and no best-fit
// look-alikes) and the clock.
//
//   platform_test EXPECTED_ACP
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "log/local_time.h"
#include "wire/ansi_code_page.h"
#include "wire/code_page_win.h"
#include "wire/text.h"

namespace {

int g_failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "platform_test: FAILED: %s\n", what);
    ++g_failures;
  }
}

qarnolog::ByteString bytes(std::string_view text) {
  return qarnolog::ByteString(text.begin(), text.end());
}

qarnolog::ByteView view(const qarnolog::ByteString& b) {
  return {b.data(), b.size()};
}

void systemPage(unsigned expected) {
  check(GetACP() == expected, "the wine run's ANSI code page");
  if (GetACP() != 1251) return;
  // The system's Windows-1251 agrees with the fixed table of the Unix build, byte for byte.
  for (unsigned b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F || b == 0x98) continue;  // DEL; 0x98 is unassigned
    const auto byte = static_cast<std::uint8_t>(b);
    if (qarnolog::AnsiByteChar(byte, u'.') !=
        static_cast<char16_t>(qarnolog::Cp1251ToUnicode(byte)))
      check(false, "Windows-1251 byte as the Unix table maps it");
  }
  qarnolog::ByteString high;
  for (unsigned b = 0xC0; b < 0x100; ++b) high.push_back(static_cast<std::uint8_t>(b));
  check(qarnolog::AnsiToUtf8(view(high)) == qarnolog::Cp1251ToUtf8(view(high)), "1251 text");
  check(
      qarnolog::Utf8ToAnsi("b\u0410\u20AC\u4E2D") == (qarnolog::ByteString{0x62, 0xC0, 0x88, '?'}),
      "UTF-8 to 1251, a character the page lacks as '?'");
}

struct PageCase {
  unsigned page;
  const char* utf8;     // a text the page holds
  const char* encoded;  // its bytes in the page
  const char* lacking;  // a character the page lacks, with a best-fit look-alike in it
};

// Shift-JIS (932): double-byte; a lead byte never stands for a character on its own.
// Windows-1252: single-byte; U+0101 has the best-fit look-alike 'a', U+2260 the look-alike '='.
constexpr PageCase kPages[] = {
    {932,  "a\u65E5\u672C\uFF71", "a\x93\xFA\x96\x7B\xB1", "\u0101"},
    {1252, "\u00E9\u20AC",        "\xE9\x80",              "\u2260"},
    {1251, "\u0416",              "\xC6",                  "\u00E4"},
};

void pages() {
  for (const PageCase& c : kPages) {
    const qarnolog::CodePage page(c.page);
    check(page.number() == c.page, "the page is known");
    check(page.toUtf8(view(bytes(c.encoded))) == c.utf8, "page bytes to UTF-8");
    check(page.fromUtf8(c.utf8) == bytes(c.encoded), "UTF-8 to page bytes");
    check(page.fromUtf8(c.lacking) == bytes("?"), "no best-fit look-alike");
  }
  const qarnolog::CodePage sjis(932);
  check(sjis.byteChar(0x93, u'.') == u'.', "932 lead byte alone is no character");
  check(sjis.byteChar(0xB1, u'.') == u'\uFF71', "932 single-byte katakana");
  check(sjis.byteChar(0x41, u'.') == u'A', "932 ASCII");
  // A lead byte at the end has no trail byte: it gives one replacement, nothing is read past.
  check(!sjis.toUtf8(view(bytes("a\x93"))).empty(), "932 truncated pair");
  const qarnolog::CodePage utf8(CP_UTF8);
  check(utf8.byteChar(0xC3, u'.') == u'.', "UTF-8 byte >= 0x80 alone is no character");
  check(utf8.toUtf8(view(bytes("\xC3\xA9\xFF"))) == "\u00E9\uFFFD", "UTF-8 with a bad byte");
  check(utf8.fromUtf8("\u00E9") == bytes("\xC3\xA9"), "UTF-8 stays UTF-8");
  check(utf8.fromUtf8("\U0001F600") == bytes("\xF0\x9F\x98\x80"), "UTF-8 beyond the BMP");
}

void systemClock() {
  const std::int64_t now = qarnolog::NowMicroseconds();
  const std::int64_t seconds = static_cast<std::int64_t>(std::time(nullptr));
  check(now / 1'000'000 >= seconds - 2 && now / 1'000'000 <= seconds + 2, "the clock's epoch");
  // Finer than milliseconds: within a short spin some reading is not a whole millisecond.
  bool fine = false;
  for (int i = 0; i < 100000 && !fine; ++i) fine = qarnolog::NowMicroseconds() % 1000 != 0;
  check(fine, "microsecond resolution");
  std::tm tm{};
  check(qarnolog::LocalTimeOf(31'536'000 + 43'200, tm) && tm.tm_year == 71 && tm.tm_yday == 0,
        "local time of 1971-01-01 12:00 UTC");
  check(!qarnolog::LocalTimeOf(-1, tm) && tm.tm_year == 0, "a time before 1970 is refused");
}

}  // namespace

int main(int argc, char** argv) {
  systemPage(argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : GetACP());
  pages();
  systemClock();
  if (g_failures == 0) std::printf("platform_test: passed (ANSI code page %u)\n", GetACP());
  return g_failures == 0 ? 0 : 1;
}
