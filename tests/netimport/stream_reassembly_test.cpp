// TCP stream reassembly, case by case: each case feeds one direction's segments and compares
// the events the sink sees, written as D[bytes] for data, G<n> for a gap, R<b>-<e>= or ! for a
// retransmission of the same or of different bytes, E1 or E0 for the end with or without a
// FIN or RST.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netimport/stream_reassembly.h"

namespace qarnolog::net {
namespace {

// Records each sink call as text in the notation of the case table; times are ignored.
class Recorder final : public StreamSink {
 public:
  std::string events;
  void data(ByteView bytes, std::int64_t) override {
    events += "D[" + std::string(bytes.begin(), bytes.end()) + "]";
  }
  // length is the count of missing bytes skipped.
  void gap(std::uint64_t length, std::int64_t) override { events += "G" + std::to_string(length); }
  // Offsets count stream bytes from 0, the byte just after the SYN: after a SYN at 100, seq 101
  // with abc is 0-3.
  void retransmission(std::uint64_t b, std::uint64_t e, bool different) override {
    events += "R" + std::to_string(b) + "-" + std::to_string(e) + (different ? "!" : "=");
  }
  // closed is true after a FIN or a reset, false when the stream was finished without one.
  void end(std::int64_t, bool closed) override { events += closed ? "E1" : "E0"; }
};

struct Seg {
  std::uint32_t seq;
  std::string payload;
  // Marks a FIN carried with this segment's payload.
  bool fin = false;
};

enum class Ending { Finish, Reset };

struct Case {
  const char* name;
  // Without a SYN, isn is unused and the first segment with bytes sets the start.
  bool syn;
  std::uint32_t isn;  // the SYN's sequence number
  std::vector<Seg> segments;
  Ending ending;
  const char* expected;
};

// Two held pieces at offsets 2 and 4 are reported as overlaps; the one missing byte at offset 0 is
// then a gap, and the new bytes come out around the held ones. 20101 - 104 gives the 19,997-byte
// gap. With no SYN, bytes before the first seen are dropped and only offsets 0-2 count as
// retransmitted. Bytes after a FIN are ignored, and holes left at the end are reported as gaps.
const Case kCases[] = {
    {"in order",                           true,  100,        {{101, "abc"}, {104, "def"}},        Ending::Finish, "D[abc]D[def]E0"  },
    {"out of order",                       true,  100,        {{104, "def"}, {101, "abc"}},        Ending::Finish, "D[abc]D[def]E0"  },
    {"three reversed",
     true,                                        100,
     {{107, "gh"}, {104, "def"}, {101, "abc"}},
     Ending::Finish,
     "D[abc]D[def]D[gh]E0"                                                                                                           },
    {"retransmission, same bytes",
     true,                                        100,
     {{101, "abc"}, {101, "abc"}, {104, "d"}},
     Ending::Finish,
     "D[abc]R0-3=D[d]E0"                                                                                                             },
 // The first copy wins: "abc" stays, and the different one is reported.
    {"retransmission, different bytes",
     true,                                        100,
     {{101, "abc"}, {101, "xbc"}, {104, "d"}},
     Ending::Finish,
     "D[abc]R0-3!D[d]E0"                                                                                                             },
    {"overlap reaching new bytes",
     true,                                        100,
     {{101, "abcd"}, {103, "cdef"}},
     Ending::Finish,
     "D[abcd]R2-4=D[ef]E0"                                                                                                           },
    {"overlap of held bytes, different",
     true,                                        100,
     {{105, "ef"}, {105, "xf"}, {101, "abcd"}},
     Ending::Finish,
     "R4-6!D[abcd]D[ef]E0"                                                                                                           },
    {"overlap covering two held pieces",
     true,                                        100,
     {{103, "c"}, {105, "e"}, {102, "bcdef"}},
     Ending::Finish,
     "R2-3=R4-5=G1D[b]D[c]D[d]D[e]D[f]E0"                                                                                            },
    {"lost segment",                       true,  100,        {{101, "abc"}, {107, "ghi"}},        Ending::Finish, "D[abc]G3D[ghi]E0"},
 // After a gap the history has a hole: it must not be read where it was never written.
    {"gap longer than the history",
     true,                                        100,
     {{101, "abc"}, {20101, "xyz"}},
     Ending::Finish,
     "D[abc]G19997D[xyz]E0"                                                                                                          },
    {"sequence numbers wrap",
     true,                                        0xFFFFFFFE,
     {{0xFFFFFFFF, "ab"}, {1, "cd"}, {3, "e"}},
     Ending::Finish,
     "D[ab]D[cd]D[e]E0"                                                                                                              },
    {"wrap out of order",
     true,                                        0xFFFFFFFD,
     {{1, "cd"}, {0xFFFFFFFE, "xab"}},
     Ending::Finish,
     "D[xab]D[cd]E0"                                                                                                                 },
    {"start not captured",                 false, 0,          {{5000, "abc"}, {5003, "d"}},        Ending::Finish, "D[abc]D[d]E0"    },
    {"bytes before the first seen",
     false,                                       0,
     {{5000, "cd"}, {4998, "abcd"}},
     Ending::Finish,
     "D[cd]R0-2=E0"                                                                                                                  },
    {"bare ACK does not place the stream",
     false,                                       0,
     {{50, ""}, {100, "ab"}},
     Ending::Finish,
     "D[ab]E0"                                                                                                                       },
    {"FIN ends",                           true,  100,        {{101, "abc", true}, {104, "late"}}, Ending::Finish, "D[abc]E1"        },
    {"FIN behind a hole",                  true,  100,        {{104, "def", true}},                Ending::Finish, "G3D[def]E1"      },
    {"RST gives up the holes",
     true,                                        100,
     {{101, "abc"}, {107, "g"}},
     Ending::Reset,
     "D[abc]G3D[g]E1"                                                                                                                },
};

// Each case gets a fresh sink and reassembler, an optional SYN, its segments at time 0 and then a
// finish or a reset.
TEST(StreamReassembly, Cases) {
  for (const Case& c : kCases) {
    Recorder sink;
    StreamReassembler stream(sink);
    if (c.syn) stream.syn(c.isn);
    for (const Seg& s : c.segments)
      stream.segment(
          s.seq,
          ByteView(reinterpret_cast<const std::uint8_t*>(s.payload.data()), s.payload.size()),
          s.fin, 0);
    if (c.ending == Ending::Reset)
      stream.reset(0);
    else
      stream.finish(0);
    EXPECT_EQ(sink.events, c.expected) << c.name;
    // Once ended, the stream must hold nothing back.
    EXPECT_EQ(stream.buffered(), 0u) << c.name;
  }
}

// With a 10-byte hole after the SYN, 64 KiB pieces are added until their total passes
// kMaxBuffered. Rather than hold more, the reassembler reports the hole as a gap and delivers what
// it held.
TEST(StreamReassembly, TooMuchBehindAHoleGivesItUp) {
  Recorder sink;
  StreamReassembler stream(sink);
  stream.syn(0);
  const ByteString piece(64u << 10, 'x');
  constexpr std::uint32_t kHole = 10;
  // One piece more than kMaxBuffered holds, so the cap is crossed.
  const std::size_t pieces = StreamReassembler::kMaxBuffered / piece.size() + 1;
  for (std::size_t i = 0; i < pieces; ++i)
    stream.segment(std::uint32_t(1 + kHole + i * piece.size()), piece, false, 0);
  EXPECT_LE(stream.buffered(), StreamReassembler::kMaxBuffered);
  EXPECT_TRUE(sink.events.starts_with("G" + std::to_string(kHole) + "D["))
      << sink.events.substr(0, 20);
  // The gap counts toward delivered: 10 plus every piece.
  EXPECT_EQ(stream.delivered(), kHole + pieces * piece.size());
}

TEST(StreamReassembly, ManyOverlappingRetransmissionsStayCheap) {
  // 10,000 segments, each overlapping the last and reaching one byte further.
  Recorder sink;
  StreamReassembler stream(sink);
  stream.syn(0);
  ByteString stream100(10100);
  for (std::size_t i = 0; i < stream100.size(); ++i) stream100[i] = std::uint8_t('a' + i % 26);
  // Segment i covers offsets i to i + 99, so the stream reaches 9,999 + 100 = 10,099 bytes. All
  // copies come from one buffer, so no overlap may be reported different.
  for (std::uint32_t i = 0; i < 10000; ++i)
    stream.segment(1 + i, ByteView(stream100).subspan(i, 100), false, 0);
  stream.finish(0);
  EXPECT_EQ(stream.delivered(), 10099u);
  EXPECT_EQ(sink.events.find('!'), std::string::npos);
}

TEST(StreamReassembly, RetransmissionsAreComparedWithTheRecentHistoryOnly) {
  // After more than kHistory bytes, a recent copy is compared (and found different), an old one
  // cannot be and counts as the same.
  Recorder sink;
  StreamReassembler stream(sink);
  stream.syn(0);
  constexpr std::size_t total = 20000;  // more than kHistory, in whole segments of 1,000
  static_assert(total > StreamReassembler::kHistory);
  ByteString bytes(total);
  // i * 7 makes neighbouring bytes differ, so replaying the original slice compares the same and
  // ten 0xEE bytes do not.
  for (std::size_t i = 0; i < total; ++i) bytes[i] = std::uint8_t(i * 7);
  for (std::size_t at = 0; at < total; at += 1000)
    stream.segment(std::uint32_t(1 + at), ByteView(bytes).subspan(at, 1000), false, 0);
  sink.events.clear();
  const ByteString changed(10, 0xEE);
  // Offsets 19,990 to 20,000 are within the history, so the 0xEE copy is reported different.
  stream.segment(std::uint32_t(1 + total - 10), changed, false, 0);  // recent
  // Offsets 100 to 110 have left the history and are reported as the same.
  stream.segment(1 + 100, changed, false, 0);                        // older than the history
  // The original bytes again at the recent offsets compare as the same.
  stream.segment(std::uint32_t(1 + total - 10), ByteView(bytes).subspan(total - 10), false, 0);
  const std::string recent = std::to_string(total - 10) + "-" + std::to_string(total);
  EXPECT_EQ(sink.events, "R" + recent + "!R100-110=R" + recent + "=");
}

}  // namespace
}  // namespace qarnolog::net
