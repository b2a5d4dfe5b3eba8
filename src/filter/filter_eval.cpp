// The evaluator of a compiled field filter over one packet. The header is parsed, the host
// texts converted and the packet decoded only when a test first needs them.
#include <new>  // std::bad_alloc
#include <string>

#include "dissector/dissect.h"
#include "filter/compiled_filter.h"
#include "filter/field_filter.h"
#include "filter/filter_text.h"
#include "vocabulary/bex_names.h"
#include "wire/header.h"
#include "wire/hex.h"
#include "wire/text.h"

namespace qarnolog {

namespace {

bool NumbersCompare(TestOp op, std::uint64_t a, std::uint64_t b) {
  switch (op) {
    case TestOp::Eq:
    case TestOp::In:
      return a == b;
    case TestOp::Ne:
      return a != b;
    case TestOp::Lt:
      return a < b;
    case TestOp::Le:
      return a <= b;
    case TestOp::Gt:
      return a > b;
    case TestOp::Ge:
      return a >= b;
    default:
      return false;
  }
}

// One occurrence's value against one literal by a comparison operator: numerically when both
// read as numbers, else == and != compare the texts exactly and the order comparisons fail.
bool ValueCompare(TestOp op, std::string_view text, const std::optional<std::uint64_t>& number,
                  const CompiledValue& literal) {
  if (number && literal.number) return NumbersCompare(op, *number, *literal.number);
  if (op == TestOp::Eq || op == TestOp::In) return text == literal.text;
  if (op == TestOp::Ne) return text != literal.text;
  return false;
}

std::string DecimalDigits(std::uint64_t value) {
  return std::to_string(value);
}

}  // namespace

// The state of one call of FieldFilter::matches.
class FilterEvaluation {
 public:
  FilterEvaluation(const CompiledFilter& compiled, const FilterPacket& packet,
                   FilterScratch& scratch)
      : m_compiled(compiled), m_packet(packet), m_scratch(scratch) {
    m_scratch.m_tree.clear();
  }

  bool eval(std::uint32_t index) {
    const CompiledNode& node = m_compiled.nodes[index];
    switch (node.kind) {
      case SyntaxKind::Or:
        for (const std::uint32_t child : node.children) {
          if (eval(child)) return true;
        }
        return false;
      case SyntaxKind::And:
        for (const std::uint32_t child : node.children) {
          if (!eval(child)) return false;
        }
        return true;
      case SyntaxKind::Not:
        return !eval(node.children.front());
      case SyntaxKind::Test:
        return node.builtin == Builtin::None ? treeTest(node) : builtinTest(node);
    }
    return false;
  }

 private:
  // True when the packet parses as a BEX; its header is then in m_header.
  bool header() {
    if (!m_headerRead) {
      m_headerRead = true;
      m_parses = m_packet.parsed && ParseBexHeader(m_packet.bytes, m_header);
    }
    return m_parses;
  }

  const FieldTree& tree() {
    if (m_packet.tree != nullptr) return *m_packet.tree;
    if (!m_treeBuilt) {
      m_treeBuilt = true;
      if (header()) DissectBex(m_scratch.m_tree, m_packet.bytes, m_packet.extType);
    }
    return m_scratch.m_tree;
  }

  // Every node whose name equals the test's, ignoring letter case; any one that passes will do.
  bool treeTest(const CompiledNode& node) {
    if (!header()) return false;
    const FieldTree& nodes = tree();
    for (NodeId id = 0; id < nodes.size(); ++id) {
      const TVstData& data = nodes.data(id);
      if (!EqualsIgnoringAsciiCase(data.Name, node.name)) continue;
      if (node.op == TestOp::Present) return true;
      if (valueTest(node, data.Value, std::nullopt, false)) return true;
    }
    return false;
  }

  bool builtinTest(const CompiledNode& node) {
    std::uint64_t number = 0;
    switch (node.builtin) {
      case Builtin::Number:
        number = m_packet.number;
        break;
      case Builtin::Length:
        number = m_packet.length;
        break;
      case Builtin::Direction:
        number = m_packet.direction;
        break;
      case Builtin::Col1:
      case Builtin::Col2:
      case Builtin::Col3:
      case Builtin::Col4: {
        if (node.op == TestOp::Present) return true;
        const auto column =
            static_cast<std::size_t>(node.builtin) - static_cast<std::size_t>(Builtin::Col1);
        return valueTest(node, hostText(column), std::nullopt, false);
      }
      default:
        if (!header()) return false;
        if (node.op == TestOp::Present) return true;
        if (node.builtin == Builtin::Bex) {
          return valueTest(node, BexName(m_header.BexType, m_header.BexSub), std::nullopt, false);
        }
        number = headerNumber(node.builtin);
        break;
    }
    if (node.op == TestOp::Present) return true;
    return valueTest(node, {}, number, true);
  }

  std::uint64_t headerNumber(Builtin builtin) const {
    switch (builtin) {
      case Builtin::Type:
        return m_header.BexType;
      case Builtin::Sub:
        return m_header.BexSub;
      case Builtin::Seq:
        return m_header.Seq;
      case Builtin::Request:
        return m_header.RequestId;
      default:
        return m_header.DataLength;
    }
  }

  // The text a built-in number shows, as the field tree shows the same header field.
  std::string_view numberText(Builtin builtin, std::uint64_t number) {
    switch (builtin) {
      case Builtin::Type:
      case Builtin::Sub:
        m_scratch.m_number = "0x" + HexDigits(number, 4);
        break;
      case Builtin::Request:
        m_scratch.m_number = "0x" + HexDigits(number, 8);
        break;
      default:
        m_scratch.m_number = DecimalDigits(number);
        break;
    }
    return m_scratch.m_number;
  }

  std::string_view hostText(std::size_t column) {
    const auto bit = static_cast<std::uint8_t>(1u << column);
    if ((m_textsConverted & bit) == 0) {
      m_textsConverted |= bit;
      m_scratch.m_texts[column] = Utf16ToUtf8(m_packet.texts[column]);
    }
    return m_scratch.m_texts[column];
  }

  // One value against the test: `text`, or for a built-in number (`isNumber`) `number` and the
  // text it shows, made only when the test needs it.
  bool valueTest(const CompiledNode& node, std::string_view text,
                 std::optional<std::uint64_t> number, bool isNumber) {
    bool numberRead = isNumber;
    const auto textNeeded = [&]() -> std::string_view {
      if (isNumber) text = numberText(node.builtin, *number);
      isNumber = false;
      return text;
    };
    const auto numberNeeded = [&]() -> const std::optional<std::uint64_t>& {
      if (!numberRead) number = ReadFilterNumber(text);
      numberRead = true;
      return number;
    };
    switch (node.op) {
      case TestOp::Contains:
        return ContainsFolded(textNeeded(), node.values.front().folded, m_scratch.m_fold);
      case TestOp::Matches:
        return RE2::PartialMatch(textNeeded(), *node.pattern);
      default:
        break;
    }
    for (const CompiledValue& literal : node.values) {
      const std::optional<std::uint64_t>& n = numberNeeded();
      const std::string_view shown = (n && literal.number) ? std::string_view{} : textNeeded();
      if (ValueCompare(node.op, shown, n, literal)) return true;
    }
    return false;
  }

  const CompiledFilter& m_compiled;
  const FilterPacket& m_packet;
  FilterScratch& m_scratch;
  TQarnoHeader m_header;
  bool m_headerRead = false;
  bool m_parses = false;
  bool m_treeBuilt = false;
  std::uint8_t m_textsConverted = 0;
};

bool FieldFilter::matches(const FilterPacket& packet, FilterScratch& scratch) const {
  if (m_compiled->nodes.empty()) return false;
  try {
    FilterEvaluation evaluation(*m_compiled, packet, scratch);
    return evaluation.eval(static_cast<std::uint32_t>(m_compiled->nodes.size() - 1));
  } catch (const std::bad_alloc&) {
    return false;  // a packet too large to decode here passes no test
  }
}

}  // namespace qarnolog
