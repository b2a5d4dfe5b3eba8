// The texts QarnoLog keeps in standard options (packet comments, connection descriptions) and
// the time stamp conversion.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "capture/capture_notes.h"
#include "capture/escaped_text.h"
#include "capture/time_units.h"
#include "read_all.h"

namespace qarnolog {
namespace {

using test::U16;

std::string AsString(const ByteString& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Writes one packet comment into a fresh buffer and returns it as text; the default budget of
// 65535 bytes is the largest value an option's 16-bit length field can hold.
std::string Comment(const std::array<std::u16string_view, 4>& texts, std::uint8_t direction,
                    std::size_t maxBytes = 65535) {
  ByteString out;
  AppendPacketComment(out, texts, direction, maxBytes);
  return AsString(out);
}

TEST(PacketComment, ReadsWellInOtherTools) {
  EXPECT_EQ(Comment({u"alice", u"", u"QARNO_BEX_IM_CLI_MESSAGE", u"note"}, 0),
            R"(col1="alice" col2="" col3="QARNO_BEX_IM_CLI_MESSAGE" col4="note")");
  EXPECT_EQ(Comment({u"\u0416\"\\", u"a\nb\tc\rd", u"\x01\x7F\x85", u"\xD800\U0001F600"}, 7),
            "col1=\"\u0416\\\"\\\\\" col2=\"a\\nb\\tc\\rd\" col3=\"\\u0001\\u007F\\u0085\" "
            "col4=\"\\uD800\U0001F600\" dir=7");
  EXPECT_EQ(Comment({u"", u"", u"", u""}, 1), R"(col1="" col2="" col3="" col4="")");
}

// Whatever the writer produces must parse back to the same UTF-16, including texts that plain
// UTF-8 cannot carry.
TEST(PacketComment, RoundTripsEveryText) {
  const std::u16string cases[] = {
      u"",
      u"alice",
      u"\u041F\u0440\u0438\u0432\u0435\u0442",  // Cyrillic
      u"\U0001F600 \U0001F4AC",                 // outside the BMP: surrogate pairs
      u"a\xD800z",                              // lone high surrogate
      u"\xDC00",                                // lone low surrogate
      u"\xDC00\xD800",                          // a pair in the wrong order
      std::u16string(u"a\0b\0", 4),             // NULs
      u"say \"hi\" col2=\"x\"",                 // the comment's own syntax
      u"C:\\dir\\ \\u0041 \\n",                 // backslashes, escape look-alikes
      u"1\n2\r3\t4\x01\x1F\x7F\x80\x9F\xA0",    // control characters
      u"  spaced  ",
  };
  for (const std::u16string& text : cases) {
    // Directions 0 and 1 come back as nullopt because the writer leaves dir out for them; 2 and
    // 255 come back as given.
    for (const std::uint8_t direction : {0, 1, 2, 255}) {
      // The same text goes into columns 1 and 3 between fixed neighbours, so a field that ends too
      // early or too late would show up in col2 or col4.
      const std::string comment = Comment({text, u"x", text, u""}, direction);
      std::array<std::u16string, 4> texts;
      std::optional<std::uint8_t> dir;
      ASSERT_TRUE(ParsePacketComment(comment, texts, dir)) << comment;
      EXPECT_EQ(texts[0], text) << comment;
      EXPECT_EQ(texts[1], u"x");
      EXPECT_EQ(texts[2], text) << comment;
      EXPECT_EQ(texts[3], u"");
      EXPECT_EQ(dir, direction > 1 ? std::optional<std::uint8_t>(direction) : std::nullopt);
    }
  }
}

// Each case must make ParsePacketComment return false: every col key is required exactly once,
// values must be quoted and use only the escapes the writer emits, the UTF-8 inside must be well
// formed, fields need a space between them, and dir must be one decimal byte given at most once.
TEST(PacketComment, OtherCommentsAreNotOurs) {
  struct Case {
    const char* comment;
    const char* why;
  };
  const Case cases[] = {
      {"",                                                    "empty"                            },
      {"Captured at the office",                              "prose"                            },
      {R"(col1="a" col2="b" col3="c")",                       "col4 missing"                     },
      {R"(col1="a" col2="b" col3="c" col4="d" col1="e")",     "col1 twice"                       },
      {R"(col1="a" col2="b" col3="c" col4=5)",                "a number where a text belongs"    },
      {R"(col1="a" col2="b" col3="c" col4="d)",               "no closing quote"                 },
      {R"(col1="a" col2="b" col3="c" col4="d\")",             "the closing quote escaped"        },
      {R"(col1="a\x41" col2="" col3="" col4="")",             "an escape the writer never writes"},
      {R"(col1="a\u12" col2="" col3="" col4="")",             "\\u with too few digits"          },
      {R"(col1="a\u12G4" col2="" col3="" col4="")",           "\\u with a non-hex digit"         },
      {"col1=\"\xC3\" col2=\"\" col3=\"\" col4=\"\"",         "truncated UTF-8"                  },
      {"col1=\"\xC0\xAF\" col2=\"\" col3=\"\" col4=\"\"",     "overlong UTF-8"                   },
      {"col1=\"\xED\xA0\x80\" col2=\"\" col3=\"\" col4=\"\"", "a surrogate encoded in UTF-8"     },
      {R"(col1="a"col2="" col3="" col4="")",                  "no space between fields"          },
      {R"(col1="a" col2="" col3="" col4="" dir=256)",         "direction past a byte"            },
      {R"(col1="a" col2="" col3="" col4="" dir=-1)",          "negative direction"               },
      {R"(col1="a" col2="" col3="" col4="" dir=1x)",          "direction not a number"           },
      {R"(col1="a" col2="" col3="" col4="" dir=3 dir=4)",     "direction twice"                  },
      {R"(Col1="a" col2="" col3="" col4="")",                 "keys are lower case"              },
      {R"(col1="a" col2="" col3="" col4="" =5)",              "a field without a key"            },
  };
  for (const Case& c : cases) {
    std::array<std::u16string, 4> texts;
    std::optional<std::uint8_t> dir;
    // Only the return value is checked here; what texts and dir hold after a refusal is not
    // examined.
    EXPECT_FALSE(ParsePacketComment(c.comment, texts, dir)) << c.why;
  }
  // Fields of other names are skipped, in any order, whatever the spacing.
  std::array<std::u16string, 4> texts;
  std::optional<std::uint8_t> dir;
  // Unknown keys are skipped even when their quoted value holds a space, the columns may come in
  // any order, extra spaces at either end or between fields are allowed, and dir=009 reads as 9,
  // so leading zeros are accepted.
  ASSERT_TRUE(ParsePacketComment(
      R"( col4="d"  later="x y" n=12 col3="c" col2="b" col1="a" dir=009 )", texts, dir));
  EXPECT_EQ(texts, (std::array<std::u16string, 4>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(dir, 9);
}

TEST(PacketComment, LongTextsAreCutToFitOneOption) {
  const std::u16string shortText = u"short";
  // Each quote escapes to two bytes, so 40000 of them need 80000 bytes, more than any limit tried.
  const std::u16string quotes(40000, u'"');  // two bytes each once escaped
  // 20000 pairs are 40000 UTF-16 units and 80000 UTF-8 bytes.
  const std::u16string emoji = [] {          // four bytes per pair
    std::u16string s;
    for (int i = 0; i < 20000; ++i) s += u"\U0001F600";
    return s;
  }();
  // Each 0x01 escapes to six bytes, 180000 in all.
  const std::u16string controls(30000, u'\x01');  // six bytes each
  // At 101 the fixed syntax takes 39 bytes (four col keys with empty quotes, three spaces, "
  // dir=200") and "short" takes 5, leaving 57 bytes to share among three texts that each want tens
  // of thousands.
  for (const std::size_t limit : {std::size_t{65535}, std::size_t{1000}, std::size_t{101}}) {
    const std::string comment = Comment({shortText, quotes, emoji, controls}, 200, limit);
    EXPECT_LE(comment.size(), limit);
    std::array<std::u16string, 4> texts;
    std::optional<std::uint8_t> dir;
    ASSERT_TRUE(ParsePacketComment(comment, texts, dir)) << limit;
    EXPECT_EQ(texts[0], shortText) << "a text shorter than its share is kept whole";
    // Each cut text must be a prefix of its original: cutting drops a tail and never alters what
    // is kept.
    EXPECT_EQ(quotes.substr(0, texts[1].size()), texts[1]);
    EXPECT_EQ(emoji.substr(0, texts[2].size()), texts[2]);
    // An odd length would mean a high surrogate kept without its low half.
    EXPECT_EQ(texts[2].size() % 2, 0u) << "a surrogate pair is never split";
    EXPECT_EQ(controls.substr(0, texts[3].size()), texts[3]);
    // At most 11 bytes of the budget may go unused across the three cut texts.
    EXPECT_GT(comment.size(), limit - 12) << "the room is used";
    EXPECT_EQ(dir, 200);
  }
}

// Edge values: a connId above 2^31 that only fits unsigned 32 bits, an empty title, a title with a
// quote, one ending in a newline, and widths at both int32 extremes.
CaptureConnection SampleConnection() {
  CaptureConnection c;
  c.connId = 4000000000u;
  c.caption = u"Peer";
  c.titles = {u"Peer", u"", u"Type \"x\"", u"\u0417\u0430\u043C\u0435\u0442\u043A\u0430\n"};
  c.widths = {120, 0, std::numeric_limits<std::int32_t>::min(),
              std::numeric_limits<std::int32_t>::max()};
  c.closed = true;
  return c;
}

TEST(ConnectionDescription, RoundTripsWithAndWithoutCaption) {
  const CaptureConnection written = SampleConnection();
  // The caption comes back only when it was written; otherwise the parse reports nullopt rather
  // than an empty string.
  for (const bool withCaption : {false, true}) {
    ByteString out;
    AppendConnectionDescription(out, written, withCaption, 65535);
    CaptureConnection read;
    std::optional<std::u16string> caption;
    ASSERT_TRUE(ParseConnectionDescription(AsString(out), read, caption)) << AsString(out);
    EXPECT_EQ(read.connId, written.connId);
    EXPECT_EQ(read.closed, written.closed);
    EXPECT_EQ(read.titles, written.titles);
    EXPECT_EQ(read.widths, written.widths);
    EXPECT_EQ(caption, withCaption ? std::optional(written.caption) : std::nullopt);
  }
  ByteString out;
  CaptureConnection plain;
  plain.connId = 17;
  plain.titles = {u"Peer", u"", u"Type", u"Note"};
  plain.widths = {120, 80, 200, 100};
  AppendConnectionDescription(out, plain, false, 65535);
  // Exact layout: the tag, id, closed as 0 or 1, then colN and wN pairs in order, and no caption
  // field when withCaption is false.
  EXPECT_EQ(AsString(out), R"(qarnolog-connection id=17 closed=0 col1="Peer" w1=120 col2="" w2=80 )"
                           R"(col3="Type" w3=200 col4="Note" w4=100)");
}

TEST(ConnectionDescription, OtherDescriptionsAreNotOurs) {
  const std::string good =
      R"(qarnolog-connection id=17 closed=0 col1="" w1=1 col2="" w2=2 col3="" w3=3 col4="" w4=4)";
  struct Case {
    std::string text;
    const char* why;
  };
  // The tag is 19 characters, so good.substr(19) starts at the space after it and good.substr(20)
  // at "id=17"; 4294967296 is 2^32 and 2147483648 is one past the largest int32.
  const Case cases[] = {
      {"eth0",                                                                                     "another tool's description"       },
      {"qarnolog-connection",                                                                      "the tag alone"                    },
      {"qarnolog-connectionx" + good.substr(19),                                                   "the tag runs into the first field"},
      {good.substr(20),                                                                            "no tag"                           },
      {good + " id=3",                                                                             "id twice"                         },
      {good + R"( caption="a" caption="b")",                                                       "caption twice"                    },
      {R"(qarnolog-connection closed=0 col1="" w1=1 col2="" w2=2 col3="" w3=3 col4="" w4=4)",
       "no id"                                                                                                                        },
      {R"(qarnolog-connection id=4294967296 closed=0 col1="" w1=1 col2="" w2=2 col3="" w3=3 )"
       R"(col4="" w4=4)",                                                                   "id past 32 bits"                  },
      {R"(qarnolog-connection id=1 closed=2 col1="" w1=1 col2="" w2=2 col3="" w3=3 col4="" w4=4)",
       "closed neither 0 nor 1"                                                                                                       },
      {R"(qarnolog-connection id=1 closed=0 col1="" w1=2147483648 col2="" w2=2 col3="" w3=3 )"
       R"(col4="" w4=4)",                                                                   "width past 32 bits"               },
      {R"(qarnolog-connection id=1 closed=0 col1="" w1=1 col2="" w2=2 col3="" w3=3 col4="" w4=)",
       "empty width"                                                                                                                  },
      {R"(qarnolog-connection id=1 closed=0 col1="" w1=1 col2="" w2=2 col3="" w3=3 w4=4)",
       "col4 missing"                                                                                                                 },
  };
  for (const Case& c : cases) {
    // read starts as SampleConnection and must still equal it after each refusal, so the parser
    // may write nothing into the target until the whole description has been accepted.
    CaptureConnection read = SampleConnection();
    std::optional<std::u16string> caption;
    EXPECT_FALSE(ParseConnectionDescription(c.text, read, caption)) << c.why;
    EXPECT_EQ(read, SampleConnection()) << c.why << ": left unchanged";
  }
  CaptureConnection read;
  std::optional<std::u16string> caption;
  EXPECT_TRUE(ParseConnectionDescription(good, read, caption));
  // The good description parses, and its widths come back in column order.
  EXPECT_EQ(read.widths, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
}

TEST(ConnectionDescription, LongTitlesAreCutToFitOneOption) {
  CaptureConnection written = SampleConnection();
  // 70000 'a' cannot fit a 65535-byte option even alone; 5000 backslashes escape to 10000 bytes.
  written.titles = {std::u16string(70000, u'a'), u"b", std::u16string(5000, u'\\'), u""};
  // A caption made only of lone high surrogates, none of which can be written as plain UTF-8.
  written.caption = std::u16string(70000, u'\xD800');
  ByteString out;
  AppendConnectionDescription(out, written, true, 65535);
  EXPECT_LE(out.size(), 65535u);
  CaptureConnection read;
  std::optional<std::u16string> caption;
  ASSERT_TRUE(ParseConnectionDescription(AsString(out), read, caption));
  EXPECT_EQ(written.titles[0].substr(0, read.titles[0].size()), read.titles[0]);
  EXPECT_EQ(read.titles[1], u"b");
  // The moderately long title survives whole while the over-long title and caption are cut, so a
  // text that fits its share of the budget is not trimmed.
  EXPECT_EQ(read.titles[2], written.titles[2]) << "10,000 escaped bytes fit its share";
  ASSERT_TRUE(caption);
  EXPECT_EQ(written.caption.substr(0, caption->size()), *caption);
}

TEST(Utf8, ForeignNamesDecodeWithReplacement) {
  std::u16string out = u"old";
  // The call replaces the earlier contents of out ("old" is gone) and decodes valid two- and
  // four-byte sequences.
  Utf8ToUtf16(out, "eth0 \xD0\x96 \xF0\x9F\x98\x80");
  EXPECT_EQ(out, u"eth0 \u0416 \U0001F600");
  Utf8ToUtf16(out,
              "a\xFF"
              "b\xE2\x82");  // a byte that starts nothing, a truncated sequence
  // Each bad byte becomes one U+FFFD: 0xFF gives one, and the truncated E2 82 gives two, one for
  // each of its bytes.
  EXPECT_EQ(out, u"a\uFFFDb\uFFFD\uFFFD");
  ByteString utf8;
  // A lone surrogate is written as EF BF BD, the UTF-8 form of U+FFFD; 100 is the byte limit.
  AppendUtf16AsUtf8(utf8, u"x\xD800y", 100);
  EXPECT_EQ(AsString(utf8), "x\xEF\xBF\xBDy");
  // True only when the text converts to UTF-8 without loss and has no NUL; quotes are allowed,
  // lone surrogates and NUL are not.
  EXPECT_TRUE(IsPlainUtf8Text(u"\u0416\U0001F600 \"q\""));
  EXPECT_FALSE(IsPlainUtf8Text(u"x\xDC00"));
  EXPECT_FALSE(IsPlainUtf8Text(std::u16string(u"a\0", 2)));
}

TEST(TimeUnits, EveryResolutionToMicroseconds) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::uint64_t kAll = ~std::uint64_t{0};
  struct Case {
    std::uint8_t code;
    std::uint64_t units;
    std::int64_t offset;
    std::int64_t micros;
  };
  // Codes below 0x80 mean 10^-code seconds, and codes with 0x80 set mean 2^-(code & 0x7F) (the
  // pcapng if_tsresol rule); the offset is in whole seconds; results saturate at the int64 limits.
  // Traced: 10 µs plus -2 s is 10 - 2000000 = -1999990; for code 9, kAll / 1000 is
  // 18446744073709551, so units finer than microseconds are read unsigned; 1 unit at 1/1024 s is
  // 976.5625, truncated to 976; kAll * 10^6 / 2^30 needs a 128-bit product.
  const Case cases[] = {
      {6,          1700000000123456,    0,                  1700000000123456 }, // microseconds, as written
      {6,          std::uint64_t(-5),   0,                  -5               }, // before 1970, two's complement
      {6,          10,                  -2,                 -1999990         }, // if_tsoffset in seconds
      {6,          0,                   kMax / 1000,        kMax             }, // offset clamped
      {6,          kAll - 1,            kMin / 1000000 - 1, kMin             }, // negative sum clamped
      {0,          3,                   0,                  3000000          }, // seconds
      {0,          std::uint64_t(kMax), 0,                  kMax             }, // clamped instead of overflowing
      {0,          std::uint64_t(kMin), 0,                  kMin             },
      {3,          1234,                0,                  1234000          }, // milliseconds
      {9,          1700000000123456789, 0,                  1700000000123456 }, // nanoseconds, truncated
      {9,          kAll,                0,                  18446744073709551}, // unsigned below microseconds
      {19,         kAll,                0,                  1844674          }, // 10^-19
      {26,         kAll,                0,                  0                }, // 10^-26: nothing left
      {127,        kAll,                0,                  0                },
      {0x80 | 0,   2,                   0,                  2000000          }, // 2^0: seconds
      {0x80 | 20,  3u << 20,            0,                  3000000          }, // 2^-20
      {0x80 | 10,  1,                   0,                  976              }, // 1/1024 s
      {0x80 | 30,  kAll,                0,                  17179869183999999}, // the 128-bit product
      {0x80 | 64,  kAll,                0,                  999999           },
      {0x80 | 127, kAll,                0,                  0                },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToMicroseconds(c.units, TimeResolution{c.code}, c.offset), c.micros)
        << "code " << int(c.code) << " units " << c.units;
  }
}

}  // namespace
}  // namespace qarnolog
