// One direction of a TCP connection put back in order: a state machine over sequence numbers
// with bounded buffers, which hands its sink the bytes in stream order, the gaps it could not
// fill and the retransmissions it saw.
//
// Written here rather than taken from libtins (Debian's libtins-dev, TCPIP::StreamFollower),
// which was checked for this: its follower drops a retransmitted or overlapping byte without
// comparing it with the first copy, so a retransmission with different bytes cannot be reported;
// its out-of-order buffer is bounded only by a count of segments and a time-out, not by what
// the current BEX needs; it hands over data without the capture time of the segment that
// completed it; and it parses every packet into its own allocated objects, which costs memory
// and time on large files. What is needed is small enough to own, with a test for each case.
//
// Sequence numbers are 32-bit and wrap; positions in the stream are 64-bit offsets from the
// first byte seen (after the SYN when it was captured; otherwise the first segment's).
#pragma once

#include <cstdint>
#include <map>

#include "wire/bytes.h"

namespace qarnolog::net {

// What a direction's bytes become, in stream order. Views are valid for the call only.
class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // The next bytes of the stream; `timeUs` is the capture time of the segment that let them go.
  virtual void data(ByteView bytes, std::int64_t timeUs) = 0;
  // `length` bytes the capture does not hold.
  virtual void gap(std::uint64_t length, std::int64_t timeUs) = 0;
  // Bytes [begin, end) came again; `different` when they differ from the first copy, which won.
  virtual void retransmission(std::uint64_t begin, std::uint64_t end, bool different) = 0;
  // No more bytes: the sender closed (FIN or RST) or the capture ended.
  virtual void end(std::int64_t timeUs, bool closed) = 0;
};

class StreamReassembler {
 public:
  // Out-of-order bytes held at most; past it, the hole before them is given up as a gap.
  static constexpr std::size_t kMaxBuffered = 1u << 20;
  // Bytes already handed over that are kept to compare retransmissions with.
  static constexpr std::size_t kHistory = 16u << 10;

  explicit StreamReassembler(StreamSink& sink) : m_sink(sink) {}

  // A SYN with its sequence number: the stream starts after it.
  void syn(std::uint32_t seq);
  // A segment's payload and FIN flag, captured at `timeUs`.
  void segment(std::uint32_t seq, ByteView payload, bool fin, std::int64_t timeUs);
  // A RST: what is held goes out with its gaps, and the stream ends.
  void reset(std::int64_t timeUs);
  // The end of the capture: the same, unless the stream has ended already.
  void finish(std::int64_t timeUs);

  [[nodiscard]] bool ended() const { return m_ended; }
  [[nodiscard]] std::size_t buffered() const { return m_bufferedBytes; }
  [[nodiscard]] std::uint64_t delivered() const { return m_next; }

 private:
  void deliver(ByteView bytes, std::int64_t timeUs);
  void drain(std::int64_t timeUs);
  void store(std::uint64_t offset, ByteView bytes);
  void compare(std::uint64_t offset, ByteView bytes);
  void flushAll(std::int64_t timeUs, bool closed);

  StreamSink& m_sink;
  bool m_started = false;
  bool m_ended = false;
  std::uint32_t m_base = 0;  // the sequence number of offset 0
  std::uint64_t m_next = 0;  // offset of the next byte to hand over
  bool m_finSeen = false;
  std::uint64_t m_finOffset = 0;
  std::map<std::uint64_t, ByteString> m_buffered;  // out-of-order pieces, not overlapping
  std::size_t m_bufferedBytes = 0;
  ByteString
      m_history;  // the last kHistory bytes handed over (fewer at first), by offset % kHistory
  std::uint64_t m_historyFrom = 0;  // offset after the latest gap: what the history may compare
};

}  // namespace qarnolog::net
