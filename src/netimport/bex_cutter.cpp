// Cutting a direction's stream into BEX rows.
#include "netimport/bex_cutter.h"

#include <algorithm>  // std::min

#include "netimport/be_bytes.h"
#include "vocabulary/bex_names.h"
#include "wire/header.h"

namespace qarnolog::net {

namespace {

// kTypeAt and kSubAt are the header offsets of the two 16-bit fields checked against BexName;
// kLengthAt is the offset of the 32-bit body length.
constexpr std::size_t kNotFound = std::size_t(-1);
constexpr std::size_t kTypeAt = 5;
constexpr std::size_t kSubAt = 7;
constexpr std::size_t kLengthAt = 13;

bool KnownPair(ByteView header) {
  return BexName(Be16(header, kTypeAt), Be16(header, kSubAt)) != "UNKNOWN";
}

// Joins the parts with "; " and skips empty ones.
void AddNote(std::string& note, std::string_view part) {
  if (part.empty()) return;
  if (!note.empty()) note += "; ";
  note += part;
}

}  // namespace

// A stream known to start on a boundary begins by reading a header; any other stream searches for
// one first.
BexCutter::BexCutter(RowSink& out, bool atBoundary)
    : m_out(out), m_mode(atBoundary ? Mode::Header : Mode::Search) {}

// Needs a whole header at `at`, a known pair and a total within kMaxBex; the 64-bit sum keeps a
// length near 2^32 from wrapping.
bool BexCutter::plausible(std::size_t at) const {
  if (at + kBexHeaderSize > m_pending.size()) return false;
  const ByteView header = ByteView(m_pending).subspan(at, kBexHeaderSize);
  return KnownPair(header) && kBexHeaderSize + std::uint64_t(Be32(header, kLengthAt)) <= kMaxBex;
}

// A "different" flag wins over a plain retransmission note. The row's notes and flags are then
// reset, and m_offset moves past its bytes, so m_offset is always the stream offset of
// m_pending[0].
void BexCutter::emit(std::int64_t timeUs, bool whole, bool known, std::string_view extra) {
  m_note.clear();
  if (m_gapBefore > 0) AddNote(m_note, "after a gap of " + std::to_string(m_gapBefore) + " bytes");
  if (m_skippedBefore > 0)
    AddNote(m_note, "after " + std::to_string(m_skippedBefore) + " skipped bytes");
  if (m_flags & kDifferent)
    AddNote(m_note, "retransmission with different bytes (the first copy is shown)");
  else if (m_flags & kRetransmitted)
    AddNote(m_note, "retransmission");
  if (m_flags & kEarlierDifferent)
    AddNote(m_note, "retransmission of earlier bytes, with different bytes");
  else if (m_flags & kEarlierRetransmitted)
    AddNote(m_note, "retransmission of earlier bytes");
  AddNote(m_note, extra);
  m_out.row({m_pending, timeUs, m_note, whole, known});
  m_offset += m_pending.size();
  m_pending.clear();
  m_flags = 0;
  m_gapBefore = 0;
  m_skippedBefore = 0;
}

// Emits the first `count` pending bytes as a row that is not whole; m_skippedBefore stays so that
// the next real row notes it. m_searched is reset because the pending bytes shift.
void BexCutter::emitSkipped(std::size_t count, std::int64_t timeUs, std::string_view why) {
  m_note.clear();
  if (m_gapBefore > 0) AddNote(m_note, "after a gap of " + std::to_string(m_gapBefore) + " bytes");
  AddNote(m_note, std::to_string(count) + " bytes skipped: " + std::string(why));
  m_out.row({ByteView(m_pending).first(count), timeUs, m_note, false, false});
  m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(count));
  m_offset += count;
  m_gapBefore = 0;
  m_skippedBefore += count;
  m_searched = 0;
}

// Follows up to kChain consecutive headers from `at`. At the end, a stream ending right after a
// body, or after two headers with a partial third, still counts as Yes. Before the end, running
// out of bytes means Wait.
BexCutter::Verdict BexCutter::chain(std::size_t at, bool atEnd) const {
  std::size_t pos = at;
  for (int n = 0; n < kChain; ++n) {
    if (pos == m_pending.size()) {
      if (n == 0) return Verdict::No;  // no header at all
      return atEnd ? Verdict::Yes : Verdict::Wait;
    }
    if (pos + kBexHeaderSize > m_pending.size()) {
      if (!atEnd) return Verdict::Wait;
      return n >= 2 ? Verdict::Yes : Verdict::No;
    }
    if (!plausible(pos)) return Verdict::No;
    // Jumps to where the next header must start.
    pos += kBexHeaderSize + Be32(m_pending, pos + kLengthAt);
  }
  return Verdict::Yes;
}

// Resumes at m_searched, so positions already ruled out are not checked again; it stops at a Wait
// candidate or when fewer than a header's bytes remain.
std::size_t BexCutter::search(bool atEnd) {
  std::size_t at = m_searched;
  for (; at + kBexHeaderSize <= m_pending.size(); ++at) {
    if (!plausible(at)) continue;
    Verdict v = chain(at, atEnd);
    if (v == Verdict::No) continue;
    if (v == Verdict::Yes) {
      // Two bytes before a true header, its Seq's low bytes and its type often read as a known
      // pair, and through BEXs without data that false chain holds as well as the true one.
      const Verdict later = chain(at + 2, atEnd);
      if (later == Verdict::Yes) return at + 2;
      if (later == Verdict::No) return at;
    }
    // Reached on Wait, and on Yes when the candidate two bytes on must wait; m_searched then stays
    // on this candidate.
    break;  // this one may still prove right: wait for more bytes
  }
  m_searched = at;
  return kNotFound;
}

void BexCutter::searchAndCut(std::int64_t timeUs, bool atEnd) {
  const std::size_t found = search(atEnd);
  if (found == kNotFound) {
    // Keeps pending from growing without bound: bytes already ruled out are emitted once there are
    // more than kMaxSkipRow of them.
    if (!atEnd && m_searched > kMaxSkipRow)
      emitSkipped(m_searched, timeUs, "no BEX header in them");
    return;
  }
  if (found > 0) emitSkipped(found, timeUs, "no BEX header in them");
  // The found header is now at m_pending[0]; the Header mode of the loop in data re-reads it.
  m_mode = Mode::Header;
  m_searched = 0;
}

void BexCutter::data(ByteView bytes, std::int64_t timeUs) {
  m_lastDataTimeUs = timeUs;
  // A search that finds a header hands the bytes after it back to the loop, never to a nested
  // call, so that the depth stays flat whatever the input.
  ByteString again;
  while (!bytes.empty()) {
    switch (m_mode) {
      case Mode::PassOver: {
        // Discards the bytes of an oversized BEX beyond its kept part, counting them in m_offset.
        const std::size_t n = std::size_t(std::min<std::uint64_t>(m_passOver, bytes.size()));
        m_passOver -= n;
        m_offset += n;
        bytes = bytes.subspan(n);
        if (m_passOver == 0) m_mode = Mode::Header;
        break;
      }
      case Mode::Header: {
        const std::size_t n = std::min(kBexHeaderSize - m_pending.size(), bytes.size());
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        bytes = bytes.subspan(n);
        if (m_pending.size() < kBexHeaderSize) break;
        const bool known = KnownPair(m_pending);
        const std::uint64_t total = kBexHeaderSize + std::uint64_t(Be32(m_pending, kLengthAt));
        // Before the stream has shown one known BEX, an unknown pair is no evidence of a
        // boundary; after, it is a BEX this build does not name, unless its length is absurd.
        if ((!known && !m_confirmed) || (!known && total > kMaxBex)) {
          m_mode = Mode::Search;
          m_searched = 0;
          // `bytes` may view `again`: join into a new buffer first.
          ByteString joined(m_pending.begin(), m_pending.end());
          joined.insert(joined.end(), bytes.begin(), bytes.end());
          m_pending.clear();
          again.swap(joined);
          bytes = again;
          break;
        }
        // Example: a total above kMaxBex keeps m_declared = total and m_need = kMaxBex; the row
        // holds kMaxBex bytes and the other total - kMaxBex bytes are passed over.
        m_declared = total > kMaxBex ? total : 0;
        m_need = std::size_t(std::min<std::uint64_t>(total, kMaxBex));
        m_mode = Mode::Body;
        [[fallthrough]];
      }
      case Mode::Body: {
        // m_need is always at least a header's size, so after the fallthrough the header is
        // already in m_pending.
        const std::size_t n = std::min(m_need - m_pending.size(), bytes.size());
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        bytes = bytes.subspan(n);
        if (m_pending.size() < m_need) break;
        m_mode = Mode::Header;
        if (m_declared > 0) {
          m_passOver = m_declared - m_need;
          emit(timeUs, false, false,
               "cut at " + std::to_string(m_need) + " bytes: declares " +
                   std::to_string(m_declared) + ", more than a BEX may hold here");
          m_mode = Mode::PassOver;
        } else {
          const bool known = KnownPair(m_pending);
          // After the first known whole BEX, unknown pairs with a sane length are accepted as
          // boundaries.
          m_confirmed = m_confirmed || known;
          emit(timeUs, true, known, {});
        }
        break;
      }
      case Mode::Rest: {
        // m_need here counts only the bytes after the gap, which gap() sets.
        const std::size_t n = std::min(m_need - m_pending.size(), bytes.size());
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        bytes = bytes.subspan(n);
        if (m_pending.size() < m_need) break;
        emit(timeUs, false, false,
             "rest of a BEX after a gap of " + std::to_string(m_restGap) + " bytes");
        m_mode = Mode::Header;
        break;
      }
      case Mode::Search: {
        // When the loop handed back `again` with nothing pending, the buffer is swapped in rather
        // than copied.
        if (m_pending.empty() && bytes.data() == again.data() && bytes.size() == again.size()) {
          m_pending.swap(again);
        } else {
          m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
        }
        bytes = {};
        searchAndCut(timeUs, false);
        // A header was found: its bytes go back through the loop in Header mode.
        if (m_mode == Mode::Header) {
          again.assign(m_pending.begin(), m_pending.end());
          m_pending.clear();
          bytes = again;
        }
        break;
      }
    }
  }
}

void BexCutter::breakOff(std::int64_t timeUs, std::string_view why) {
  // Rows that a gap or the end completes are timed by the segment of their last byte.
  if (m_lastDataTimeUs) timeUs = *m_lastDataTimeUs;
  for (;;) {
    switch (m_mode) {
      case Mode::Search: {
        // With atEnd set, chains that reach the end count as found. A found header's bytes are fed
        // through data, which can leave a partial row, so the loop runs again to flush it.
        searchAndCut(timeUs, true);
        if (m_mode == Mode::Header) {
          ByteString rest;
          rest.swap(m_pending);
          data(rest, timeUs);
          continue;
        }
        if (!m_pending.empty()) emitSkipped(m_pending.size(), timeUs, "no BEX header in them");
        return;
      }
      case Mode::Header:
      case Mode::Body:
        if (!m_pending.empty()) {
          // Example: 40 bytes of a declared 100 give the reason followed by " after 40 of 100
          // bytes".
          const std::string note =
              m_pending.size() < kBexHeaderSize
                  ? std::string(why)
                  : std::string(why) + " after " + std::to_string(m_pending.size()) + " of " +
                        std::to_string(m_declared > 0 ? m_declared : m_need) + " bytes";
          emit(timeUs, false, false, note);
        }
        m_mode = Mode::Header;
        return;
      case Mode::Rest:
        if (!m_pending.empty())
          emit(timeUs, false, false,
               "rest of a BEX after a gap of " + std::to_string(m_restGap) + " bytes, " +
                   std::string(why));
        m_mode = Mode::Header;
        return;
      // Nothing is pending while bytes are passed over; gap() deals with the rest.
      case Mode::PassOver:
        return;
    }
  }
}

void BexCutter::gap(std::uint64_t length, std::int64_t timeUs) {
  if (m_mode == Mode::PassOver) {
    const std::uint64_t n = std::min(length, m_passOver);
    m_passOver -= n;
    m_offset += n;
    length -= n;
    if (m_passOver > 0) return;
    m_mode = Mode::Header;
    if (length == 0) return;
  }
  const std::string why = "cut by a gap of " + std::to_string(length) + " bytes";
  // A gap inside a BEX whose header was seen: the BEX's rest follows it, where the next BEX
  // starts is known, and no search is needed.
  if ((m_mode == Mode::Body || m_mode == Mode::Rest) && m_pending.size() < m_need) {
    const std::uint64_t remaining =
        (m_declared > 0 && m_mode == Mode::Body ? m_declared : m_need) - m_pending.size();
    if (length < remaining) {
      const bool over = m_declared > 0 && m_mode == Mode::Body;
      if (!m_pending.empty()) breakOff(timeUs, why);
      m_offset += length;
      if (over) {
        m_passOver = remaining - length;
        m_mode = Mode::PassOver;
      } else {
        m_need = std::size_t(remaining - length);
        m_restGap = length;
        m_mode = Mode::Rest;
      }
      return;
    }
  }
  // The gap hides where the next BEX starts, so its length goes into the next row's note and a new
  // search begins.
  breakOff(timeUs, why);
  m_offset += length;
  m_gapBefore += length;
  m_mode = Mode::Search;
  m_searched = 0;
}

void BexCutter::retransmission(std::uint64_t begin, std::uint64_t end, bool different) {
  (void)begin;
  // A range that ends at or before m_offset lies wholly in rows already emitted, so it is noted as
  // earlier bytes on the row now being built.
  if (end <= m_offset)
    m_flags |= different ? (kEarlierDifferent | kEarlierRetransmitted) : kEarlierRetransmitted;
  else
    m_flags |= different ? (kDifferent | kRetransmitted) : kRetransmitted;
}

void BexCutter::end(std::int64_t timeUs, bool closed) {
  breakOff(timeUs, closed ? "cut: the connection closed" : "cut by the end of the capture");
}

}  // namespace qarnolog::net
