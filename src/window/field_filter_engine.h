// What the Fields box and the field tree use of the field filter engine, in Qt's types. One
// file per platform implements it: builds without the engine (Windows, which has no RE2) say
// that field filters are unavailable and check, offer and compose nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "filter/filter_compose.h"  // ComposeMode
#include "log/packet_store.h"

namespace qarnolog {

class FieldFilter;

// One text of the Fields box, checked.
struct FieldFilterCheck {
  bool valid = true;
  // The compiled expression; null when the text is not valid or holds only blanks (no filter).
  std::shared_ptr<const FieldFilter> filter;
  QString message;  // why it is not valid, naming the place ("unknown operator `=~` at 9")
  int offset = 0;   // the place, in characters from 0
};

// True when this build has the field filter engine.
[[nodiscard]] bool FieldFiltersAvailable();

// Compiles a text of the Fields box. Without the engine every text is "not valid".
[[nodiscard]] FieldFilterCheck CheckFieldFilter(const QString& text);

// The names a field filter may use, as an expression writes them, sorted ignoring case; empty
// without the engine.
[[nodiscard]] QStringList FieldFilterNames();

// The Fields box's text after a tree node's "Filter on this value" entry: see ComposeFilter.
// Nullopt when the node's test cannot be written, and always without the engine.
[[nodiscard]] std::optional<QString> ComposeFieldFilter(ComposeMode mode, const QString& name,
                                                        const QString& value,
                                                        const QString& current);

// Tests packets one at a time on the host's thread (rows that arrive while a filter is set).
class FieldFilterTester {
 public:
  virtual ~FieldFilterTester() = default;
  [[nodiscard]] virtual bool passes(const PacketStore& store, RecordIndex record,
                                    std::uint16_t extType) = 0;
};
// Null for a null filter, and always without the engine.
[[nodiscard]] std::unique_ptr<FieldFilterTester> MakeFieldFilterTester(
    std::shared_ptr<const FieldFilter> filter);

// A filter being evaluated over a tab's stored packets on worker threads; destroying it
// cancels it. The host's thread takes the passing records in order, a few blocks at a time.
class FieldFilterJob {
 public:
  virtual ~FieldFilterJob() = default;
  // Appends the passing records of up to `maxBlocks` more decided blocks; how many it took.
  virtual std::size_t takeReady(std::vector<RecordIndex>& rows, std::size_t maxBlocks) = 0;
  [[nodiscard]] virtual bool done() const = 0;
  [[nodiscard]] virtual double progress() const = 0;
};
// Evaluates `filter` over the snapshot's records, or over `candidates` (ascending) unless
// `allRecords`. Null for a null filter, and always without the engine.
[[nodiscard]] std::unique_ptr<FieldFilterJob> StartFieldFilterJob(
    std::shared_ptr<const FieldFilter> filter, StoreSnapshot snapshot, std::uint16_t extType,
    std::vector<RecordIndex> candidates, bool allRecords);

}  // namespace qarnolog
