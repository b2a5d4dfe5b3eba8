// Cutting a stream into BEXs, case by case: each case feeds data, gaps, retransmissions and the
// end, and compares the rows (whole BEX or not, bytes, a word of the note).
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "frames.h"
#include "netimport/bex_cutter.h"

namespace qarnolog::net {
namespace {

using test::Bex;
using test::Bytes;
using test::Join;
using test::kHello;
using test::kLogin;
using test::kType;
using test::kUnknownType;

// One output row: whether it is a whole BEX, its bytes, and a fragment the note must contain.
struct Row {
  bool whole;
  ByteString bytes;
  std::string note;  // a part of the note; empty: no note at all
};

// Copies each row's bytes and note into its own storage, so the rows can be compared after the
// cutter has moved on.
class Recorder final : public RowSink {
 public:
  std::vector<Row> rows;
  void row(const CutRow& r) override {
    rows.push_back({r.whole, ByteString(r.bytes.begin(), r.bytes.end()), std::string(r.note)});
  }
};

// Bytes to feed; with bytewise set, each byte is a separate call, so every split point inside a
// header or body is exercised.
struct Data {
  ByteString bytes;
  bool bytewise = false;  // one call per byte
};
// A run of lost bytes of the given length, passed to gap().
struct Gap {
  std::uint64_t length;
};
// A retransmitted range [begin, end), and whether its bytes differed from the first copy; the
// cutter reports this in the note of the BEX that holds it.
struct Again {
  std::uint64_t begin, end;
  bool different;
};
// closed selects between the connection closing and the capture ending, which give different notes
// on a cut BEX.
struct End {
  bool closed;
};
using Step = std::variant<Data, Gap, Again, End>;

// With a 17-byte header, kA is 22 bytes, kB is 37 (hence "after 25 of 37") and kUnknown is 19
// (hence "after 19 skipped bytes").
const ByteString kA = Bex(1, kType, kHello, "alice");
const ByteString kB = Bex(2, kType, kLogin, "0123456789abcdefghij");
const ByteString kC = Bex(3, kType, kHello);
const ByteString kUnknown = Bex(4, kUnknownType, 9, "??");
// Text containing no BEX header, used where the cutter must give up bytes as skipped.
const ByteString kJunk = Bytes("GET / HTTP/1.1\r\n\r\n");
// The end of a BEX whose start was not captured; two bytes before kA its Seq's low bytes and
// its type read as a known pair with a zero length, a header that the search must pass over.
const ByteString kTail = Bytes("tail of a BEX");

// atBoundary is passed to the cutter's constructor: true when the stream starts at a BEX header,
// false for a capture that begins mid-stream.
struct Case {
  const char* name;
  bool atBoundary;
  std::vector<Step> steps;
  std::vector<Row> expected;
};

const std::vector<Case>& Cases() {
  // Built once and reused. Worked numbers: kTail is 13 bytes, hence "13 bytes skipped". A gap of 5
  // after 25 of kB's 37 bytes resumes at byte 30, and kC is then found where kB's header said. A
  // gap inside kB's header loses the length, so kC is found by a search and noted "skipped". An
  // unknown pair is taken whole only after a known BEX has been seen. Bex declaring 0xFFFFFFFF
  // data bytes totals 4294967295 + 17 = 4294967312, of which 20 were seen.
  static const std::vector<Case> cases = {
      {"whole BEXs in one piece",
       true,                                          {Data{Join({kA, kB, kC})}, End{true}},
       {{true, kA, ""}, {true, kB, ""}, {true, kC, ""}}                                                                                                      },
      {"one byte at a time",
       true,                                          {Data{Join({kA, kB}), true}, End{true}},
       {{true, kA, ""}, {true, kB, ""}}                                                                                                                      },
      {"mid-stream start with a false header",
       false,                                         {Data{Join({kTail, kA, kB})}, End{false}},
       {{false, kTail, "13 bytes skipped"}, {true, kA, "after 13 skipped bytes"}, {true, kB, ""}}                                                            },
      {"mid-stream, byte by byte",
       false,                                         {Data{Join({kTail, kA, kB}), true}, End{false}},
       {{false, kTail, "skipped"}, {true, kA, "skipped"}, {true, kB, ""}}                                                                                    },
      {"one BEX ending with the data",         false, {Data{kA}, End{true}},                                                {{true, kA, ""}}                 },
      {"no header at all",                     false, {Data{kJunk}, End{false}},                                            {{false, kJunk, "no BEX header"}}},
      {"unknown pair before any known one",
       true,                                          {Data{Join({kUnknown, kA, kB})}, End{true}},
       {{false, kUnknown, "skipped"}, {true, kA, "after 19 skipped bytes"}, {true, kB, ""}}                                                                  },
      {"unknown pair after a known one",
       true,                                          {Data{Join({kA, kUnknown, kB})}, End{true}},
       {{true, kA, ""}, {true, kUnknown, ""}, {true, kB, ""}}                                                                                                },
      {"text where a header should be",
       true,                                          {Data{Join({kA, kJunk, kB, kC})}, End{true}},
       {{true, kA, ""}, {false, kJunk, "skipped"}, {true, kB, "skipped"}, {true, kC, ""}}                                                                    },
 // A gap inside a BEX: what came before and after it are rows of their own, and the next
  // BEX is found where the header said, without a search.
      {"gap inside a BEX",
       true,                                          {Data{Join({kA, ByteView(kB).first(25)})}, Gap{5},
        Data{Join({ByteView(kB).subspan(30), kC})}, End{true}},
       {{true, kA, ""},
        {false, ByteString(kB.begin(), kB.begin() + 25), "cut by a gap of 5 bytes after 25 of 37"},
        {false, ByteString(kB.begin() + 30, kB.end()), "rest of a BEX after a gap of 5"},
        {true, kC, ""}}                                                                                                                                      },
      {"gap inside a header",
       true,                                          {Data{Join({kA, ByteView(kB).first(10)})}, Gap{3},
        Data{Join({ByteView(kB).subspan(13), kC, kA})}, End{true}},
       {{true, kA, ""},
        {false, ByteString(kB.begin(), kB.begin() + 10), "cut by a gap of 3 bytes"},
        {false, ByteString(kB.begin() + 13, kB.end()), "after a gap of 3 bytes"},
        {true, kC, "skipped"},
        {true, kA, ""}}                                                                                                                                      },
      {"gap between BEXs",
       true,                                          {Data{kA}, Gap{40}, Data{Join({kB, kC})}, End{true}},
       {{true, kA, ""}, {true, kB, "after a gap of 40 bytes"}, {true, kC, ""}}                                                                               },
      {"cut by the end of the capture",
       true,                                          {Data{Join({kA, ByteView(kB).first(20)})}, End{false}},
       {{true, kA, ""},
        {false, ByteString(kB.begin(), kB.begin() + 20), "cut by the end of the capture"}}                                                                   },
      {"cut by the close",
       true,                                          {Data{Join({ByteView(kA).first(5)})}, End{true}},
       {{false, ByteString(kA.begin(), kA.begin() + 5), "the connection closed"}}                                                                            },
      {"retransmissions noted",
       true,                                          {Data{Join({ByteView(kA).first(8)})}, Again{0, 8, true},
        Data{Join({ByteView(kA).subspan(8)})}, Again{2, 4, false}, Data{kB}, End{true}},
       {{true, kA, "retransmission with different bytes"},
        {true, kB, "retransmission of earlier bytes"}}                                                                                                       },
      {"4 GiB declared, cut by the end",
       true,                                          {Data{Join({Bex(1, kType, kHello, "xyz", 0xFFFFFFFF)})}, End{false}},
       {{false, Bex(1, kType, kHello, "xyz", 0xFFFFFFFF), "after 20 of 4294967312 bytes"}}                                                                   },
  };
  return cases;
}

TEST(BexCutter, Cases) {
  for (const Case& c : Cases()) {
    Recorder out;
    BexCutter cutter(out, c.atBoundary);
    for (const Step& step : c.steps) {
      // Each step is sent to the matching cutter call in order, so the cases control the exact
      // sequence of data, gaps, retransmissions and the end.
      if (const auto* d = std::get_if<Data>(&step)) {
        if (d->bytewise)
          for (std::size_t i = 0; i < d->bytes.size(); ++i)
            cutter.data(ByteView(d->bytes).subspan(i, 1), 0);
        else
          cutter.data(d->bytes, 0);
      } else if (const auto* g = std::get_if<Gap>(&step)) {
        cutter.gap(g->length, 0);
      } else if (const auto* a = std::get_if<Again>(&step)) {
        cutter.retransmission(a->begin, a->end, a->different);
      } else {
        cutter.end(0, std::get<End>(step).closed);
      }
    }
    // ASSERT stops the whole test at the first case with the wrong row count, so later cases are
    // not run.
    ASSERT_EQ(out.rows.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
      const Row& got = out.rows[i];
      const Row& want = c.expected[i];
      EXPECT_EQ(got.whole, want.whole) << c.name << " row " << i;
      EXPECT_EQ(got.bytes, want.bytes) << c.name << " row " << i;
      // An empty expected note requires that no note was written at all; otherwise the expected
      // text need only appear within the actual note.
      if (want.note.empty())
        EXPECT_EQ(got.note, "") << c.name << " row " << i;
      else
        EXPECT_NE(got.note.find(want.note), std::string::npos)
            << c.name << " row " << i << ": " << got.note;
    }
    // After end() every byte must have been given out as a row, with nothing left held.
    EXPECT_EQ(cutter.held(), 0u) << c.name;
  }
}

TEST(BexCutter, LongerThanTheLimitIsCutAndPassedOver) {
  // A known BEX declaring more than the limit: its first kMaxBex bytes are one row, the rest of
  // its data is passed over, and the BEX after it is whole.
  constexpr std::uint32_t kData = BexCutter::kMaxBex + 1000;
  Recorder out;
  BexCutter cutter(out, true);
  const ByteString header = Bex(1, kType, kHello, {}, kData);
  cutter.data(header, 0);
  const ByteString chunk(64u << 10, 0x11);
  // Feeds exactly kData bytes in 64 KiB chunks; min shortens the last chunk so that no byte of kA
  // is sent early.
  for (std::uint32_t sent = 0; sent < kData; sent += std::uint32_t(chunk.size()))
    cutter.data(ByteView(chunk).first(std::min<std::size_t>(chunk.size(), kData - sent)), 0);
  cutter.data(kA, 0);
  cutter.end(0, true);
  ASSERT_EQ(out.rows.size(), 2u);
  EXPECT_FALSE(out.rows[0].whole);
  EXPECT_EQ(out.rows[0].bytes.size(), BexCutter::kMaxBex);
  // The note gives the full declared size, data plus the 17-byte header.
  EXPECT_NE(out.rows[0].note.find("declares " + std::to_string(kData + 17)), std::string::npos);
  EXPECT_EQ(out.rows[1].bytes, kA);
}

TEST(BexCutter, SkippedBytesComeOutInBoundedRows) {
  // A long run without a header is given up in rows of about kMaxSkipRow, not held whole.
  Recorder out;
  BexCutter cutter(out, false);
  // Three times the row limit of bytes with no header, so the cutter must give up rows while it is
  // still being fed.
  const ByteString noise(BexCutter::kMaxSkipRow * 3, 0xEE);
  cutter.data(noise, 0);
  // Before kA arrives, the held bytes stay within one skip row plus a header's 17 bytes.
  EXPECT_LE(cutter.held(), BexCutter::kMaxSkipRow + 17);
  cutter.data(kA, 0);
  cutter.end(0, false);
  std::size_t skipped = 0;
  // Every row but the last is skipped noise; their sizes must add up to the noise exactly, with no
  // byte lost or repeated.
  for (std::size_t i = 0; i + 1 < out.rows.size(); ++i) skipped += out.rows[i].bytes.size();
  EXPECT_EQ(skipped, noise.size());
  EXPECT_EQ(out.rows.back().bytes, kA);
}

}  // namespace
}  // namespace qarnolog::net
