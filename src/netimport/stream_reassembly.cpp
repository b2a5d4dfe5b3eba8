// TCP stream reassembly of one direction.
#include "netimport/stream_reassembly.h"

#include <algorithm>  // std::min, std::max

namespace qarnolog::net {

void StreamReassembler::syn(std::uint32_t seq) {
  if (m_started) return;  // a repeated SYN, or one after data: the stream is placed already
  m_started = true;
  m_base = seq + 1;
}

void StreamReassembler::compare(std::uint64_t offset, ByteView bytes) {
  // Bytes older than the history cannot be compared, nor can bytes from before the latest gap
  // (their slots hold older bytes or none): they count as the same.
  bool different = false;
  const std::uint64_t oldest = std::max(m_next > kHistory ? m_next - kHistory : 0, m_historyFrom);
  for (std::size_t i = 0; i < bytes.size() && !different; ++i) {
    const std::uint64_t at = offset + i;
    if (at >= oldest && at < m_next && m_history[at % kHistory] != bytes[i]) different = true;
  }
  m_sink.retransmission(offset, offset + bytes.size(), different);
}

void StreamReassembler::deliver(ByteView bytes, std::int64_t timeUs) {
  if (bytes.empty()) return;
  // The history grows with the stream up to kHistory, then wraps: a connection that carries a
  // few bytes costs a few bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t index = std::size_t((m_next + i) % kHistory);
    if (index >= m_history.size()) m_history.resize(index + 1);
    m_history[index] = bytes[i];
  }
  m_next += bytes.size();
  m_sink.data(bytes, timeUs);
}

void StreamReassembler::drain(std::int64_t timeUs) {
  while (!m_buffered.empty() && m_buffered.begin()->first <= m_next) {
    auto node = m_buffered.extract(m_buffered.begin());
    m_bufferedBytes -= node.mapped().size();
    const std::uint64_t offset = node.key();
    const ByteView piece = node.mapped();
    // Pieces never overlap each other, so one that starts before m_next was stored before
    // the bytes that reached it.
    const std::uint64_t skip = m_next - offset;
    if (skip >= piece.size()) continue;
    deliver(piece.subspan(skip), timeUs);
  }
  if (m_finSeen && m_next >= m_finOffset && !m_ended) {
    m_ended = true;
    m_sink.end(timeUs, true);
  }
}

void StreamReassembler::store(std::uint64_t offset, ByteView bytes) {
  // Only the parts that no stored piece holds are kept; the parts that one holds are compared.
  std::uint64_t at = offset;
  const std::uint64_t end = offset + bytes.size();
  auto it = m_buffered.upper_bound(offset);
  if (it != m_buffered.begin()) --it;
  while (at < end) {
    while (it != m_buffered.end() && it->first + it->second.size() <= at) ++it;
    const std::uint64_t pieceStart = it == m_buffered.end() ? end : std::min(end, it->first);
    if (pieceStart > at) {
      const ByteView part = bytes.subspan(at - offset, pieceStart - at);
      m_buffered.emplace(at, ByteString(part.begin(), part.end()));
      m_bufferedBytes += part.size();
      at = pieceStart;
      continue;
    }
    // [at, covered) is held by the piece at `it`.
    const std::uint64_t covered = std::min(end, it->first + it->second.size());
    const ByteView held = ByteView(it->second).subspan(at - it->first, covered - at);
    const ByteView again = bytes.subspan(at - offset, covered - at);
    m_sink.retransmission(at, covered, !std::equal(held.begin(), held.end(), again.begin()));
    at = covered;
  }
}

void StreamReassembler::segment(std::uint32_t seq, ByteView payload, bool fin,
                                std::int64_t timeUs) {
  if (m_ended) return;
  if (!m_started) {
    if (payload.empty() && !fin) return;  // a bare ACK does not place the stream
    m_started = true;
    m_base = seq;
  }
  // The segment's offset, taken as the nearest one to the next expected byte: a signed 32-bit
  // distance, so that sequence numbers wrap.
  const std::int64_t distance = std::int32_t(seq - std::uint32_t(m_base + m_next));
  std::int64_t offset = std::int64_t(m_next) + distance;
  if (offset < 0) {  // bytes from before the first one seen: the stream begins after them
    if (std::uint64_t(-offset) >= payload.size()) return;
    payload = payload.subspan(std::size_t(-offset));
    offset = 0;
  }
  const std::uint64_t begin = std::uint64_t(offset);
  if (fin && !m_finSeen) {
    m_finSeen = true;
    m_finOffset = begin + payload.size();
  }
  if (begin < m_next) {  // some or all of it was handed over already
    const std::uint64_t old = std::min<std::uint64_t>(m_next - begin, payload.size());
    if (old > 0) compare(begin, payload.first(old));
    payload = payload.subspan(old);
    if (!payload.empty()) store(m_next, payload);
  } else if (!payload.empty()) {
    store(begin, payload);
  }
  drain(timeUs);
  // Too much waits behind a hole: the hole is given up.
  while (m_bufferedBytes > kMaxBuffered && !m_buffered.empty()) {
    const std::uint64_t first = m_buffered.begin()->first;
    m_sink.gap(first - m_next, timeUs);
    m_next = first;
    m_historyFrom = m_next;
    drain(timeUs);
  }
}

void StreamReassembler::flushAll(std::int64_t timeUs, bool closed) {
  while (!m_buffered.empty()) {
    const std::uint64_t first = m_buffered.begin()->first;
    if (first > m_next) {
      m_sink.gap(first - m_next, timeUs);
      m_next = first;
      m_historyFrom = m_next;
    }
    drain(timeUs);
  }
  if (m_ended) return;
  if (m_finSeen && m_finOffset > m_next) m_sink.gap(m_finOffset - m_next, timeUs);
  m_ended = true;
  m_sink.end(timeUs, closed);
}

void StreamReassembler::reset(std::int64_t timeUs) {
  if (!m_ended) flushAll(timeUs, true);
}

void StreamReassembler::finish(std::int64_t timeUs) {
  if (!m_ended) flushAll(timeUs, m_finSeen);
}

}  // namespace qarnolog::net
