// A direction's byte stream cut into BEXs by the header's data length, with resynchronisation
// where the stream does not start on a BEX (the capture began mid-connection) or lost bytes.
//
// Resynchronisation takes the first offset where a plausible header starts (a known type and
// sub-type pair, a length within the limit) and the headers after it are plausible too, up to
// kChain of them, or the data ends exactly after one of them. One header alone is not enough:
// `Seq`'s low bytes two bytes before a true header often read as a known pair with a zero
// length, so of two chains two bytes apart, the later one is taken. Bytes skipped on the way become
// one row that does not parse, with a note; a gap is never filled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "netimport/stream_reassembly.h"
#include "wire/bytes.h"

namespace qarnolog::net {

// One row of a direction: a whole BEX, a BEX cut short, or bytes that hold no BEX.
struct CutRow {
  ByteView bytes;           // valid for the call only
  std::int64_t timeUs = 0;  // capture time of the segment that completed the row
  std::string_view note;    // empty, or what happened to these bytes
  bool whole = false;       // a whole BEX: its header's length is all there
  bool known = false;       // a whole BEX with a known type and sub-type pair
};

class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void row(const CutRow& row) = 0;
};

class BexCutter final : public StreamSink {
 public:
  // A BEX longer than this (header included) is shown cut at this many bytes, and the rest of
  // its data is passed over.
  static constexpr std::uint32_t kMaxBex = 4u << 20;
  // Bytes searched for a header before those searched so far are given up as one row.
  static constexpr std::size_t kMaxSkipRow = 64u << 10;
  // Plausible headers in a row that make a search succeed without the data ending.
  static constexpr int kChain = 4;

  // `atBoundary`: the stream starts with a BEX (its SYN was captured). Otherwise, and after a
  // gap, the cutter looks for a header first.
  BexCutter(RowSink& out, bool atBoundary);

  void data(ByteView bytes, std::int64_t timeUs) override;
  void gap(std::uint64_t length, std::int64_t timeUs) override;
  void retransmission(std::uint64_t begin, std::uint64_t end, bool different) override;
  void end(std::int64_t timeUs, bool closed) override;

  // True once a whole BEX with a known name was cut: the stream holds QARNO.
  [[nodiscard]] bool confirmed() const { return m_confirmed; }
  // Bytes held for the row being cut.
  [[nodiscard]] std::size_t held() const { return m_pending.size(); }

 private:
  enum class Mode { Header, Body, Rest, PassOver, Search };
  enum class Verdict { Yes, No, Wait };
  enum Flag : std::uint32_t {
    kRetransmitted = 1,
    kDifferent = 2,
    kEarlierRetransmitted = 4,
    kEarlierDifferent = 8,
  };

  void emit(std::int64_t timeUs, bool whole, bool known, std::string_view extra);
  void emitSkipped(std::size_t count, std::int64_t timeUs, std::string_view why);
  // Looks for a header in m_pending; `atEnd` when no byte follows them (a gap or the end).
  // Returns the offset found, or npos.
  std::size_t search(bool atEnd);
  // Whether the headers from `at` on chain up plausibly, or more bytes must tell.
  [[nodiscard]] Verdict chain(std::size_t at, bool atEnd) const;
  void searchAndCut(std::int64_t timeUs, bool atEnd);
  void breakOff(std::int64_t timeUs, std::string_view why);
  [[nodiscard]] bool plausible(std::size_t at) const;

  RowSink& m_out;
  Mode m_mode;
  bool m_confirmed = false;
  ByteString m_pending;
  std::size_t m_need = 0;        // bytes of the current row (Body, Rest)
  std::uint64_t m_passOver = 0;  // bytes still to pass over (PassOver)
  std::uint64_t m_declared = 0;  // header plus data length of a BEX cut at the limit
  std::size_t m_searched = 0;    // offsets of m_pending that hold no header (Search)
  std::uint64_t m_offset = 0;    // stream offset of m_pending's first byte
  std::uint32_t m_flags = 0;
  std::uint64_t m_gapBefore = 0;      // the row follows a gap of this many bytes
  std::uint64_t m_skippedBefore = 0;  // the row follows this many skipped bytes
  std::uint64_t m_restGap = 0;        // the gap that cut the BEX whose rest is read (Rest)
  std::string m_note;
  std::optional<std::int64_t> m_lastDataTimeUs;  // of the latest data
};

}  // namespace qarnolog::net
