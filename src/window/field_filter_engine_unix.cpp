// The Fields box over the field filter engine.
#include <string>

#include "filter/field_filter.h"
#include "filter/filter_completion.h"
#include "filter/filter_run.h"
#include "window/field_filter_engine.h"

namespace qarnolog {

// Always true here because this build links the engine, so callers enable the Fields box and add
// the filter entries to the field tree's menu.
bool FieldFiltersAvailable() {
  return true;
}

// A text that is blank by QString::trimmed gives a valid check with a null filter, meaning no
// field filter. Any other text is compiled as UTF-8. On failure the engine's message and offset
// are copied into the check, and the offset is cast to int.
FieldFilterCheck CheckFieldFilter(const QString& text) {
  FieldFilterCheck check;
  // Returning before compiling lets an emptied box clear the filter instead of showing an error.
  if (text.trimmed().isEmpty()) return check;
  const std::string utf8 = text.toStdString();
  FilterCompileResult compiled = CompileFilter(utf8);
  if (compiled.filter) {
    check.filter = std::move(compiled.filter);
    return check;
  }
  check.valid = false;
  check.message = QString::fromStdString(compiled.error.message);
  check.offset = static_cast<int>(compiled.error.offset);
  return check;
}

QStringList FieldFilterNames() {
  QStringList names;
  // Each engine name is converted from std::string, and the engine's order is kept.
  for (const std::string& name : FilterCompletionNames()) names << QString::fromStdString(name);
  return names;
}

std::optional<QString> ComposeFieldFilter(ComposeMode mode, const QString& name,
                                          const QString& value, const QString& current) {
  const std::optional<std::string> text =
      ComposeFilter(mode, name.toStdString(), value.toStdString(), current.toStdString());
  // A nullopt from ComposeFilter passes straight through, and callers read it as "the node's test
  // cannot be written".
  if (!text) return std::nullopt;
  return QString::fromStdString(*text);
}

namespace {

// Keeps the filter with a scratch buffer and four text buffers. passes reuses them from call to
// call instead of allocating per packet.
class Tester final : public FieldFilterTester {
 public:
  explicit Tester(std::shared_ptr<const FieldFilter> filter) : m_filter(std::move(filter)) {}
  bool passes(const PacketStore& store, RecordIndex record, std::uint16_t extType) override {
    // A record that is not resident in the store fails the test and is never read.
    if (!store.resident(record)) return false;
    return m_filter->matches(StoredFilterPacket(store.record(record), record, extType, m_texts),
                             m_scratch);
  }

 private:
  std::shared_ptr<const FieldFilter> m_filter;
  FilterScratch m_scratch;
  std::array<std::u16string, 4> m_texts;
};

// Forwards every call to FilterRun. Destroying the Job destroys m_run, which the header describes
// as cancelling the evaluation.
class Job final : public FieldFilterJob {
 public:
  Job(std::shared_ptr<const FieldFilter> filter, StoreSnapshot snapshot, std::uint16_t extType,
      std::vector<RecordIndex> candidates, bool allRecords)
      : m_run(std::move(filter), std::move(snapshot), extType, std::move(candidates), allRecords) {}
  std::size_t takeReady(std::vector<RecordIndex>& rows, std::size_t maxBlocks) override {
    return m_run.takeReady(rows, maxBlocks);
  }
  bool done() const override { return m_run.done(); }
  double progress() const override { return m_run.progress(); }

 private:
  FilterRun m_run;
};

}  // namespace

std::unique_ptr<FieldFilterTester> MakeFieldFilterTester(
    std::shared_ptr<const FieldFilter> filter) {
  // A null filter gives a null tester, so callers can pass a blank box's filter straight in and
  // check the result for null.
  if (!filter) return nullptr;
  return std::make_unique<Tester>(std::move(filter));
}

std::unique_ptr<FieldFilterJob> StartFieldFilterJob(std::shared_ptr<const FieldFilter> filter,
                                                    StoreSnapshot snapshot, std::uint16_t extType,
                                                    std::vector<RecordIndex> candidates,
                                                    bool allRecords) {
  if (!filter) return nullptr;
  return std::make_unique<Job>(std::move(filter), std::move(snapshot), extType,
                               std::move(candidates), allRecords);
}

}  // namespace qarnolog
