// The semantic step of the field filter: the syntax tree resolved into a CompiledFilter.
#include "filter/field_filter.h"

#include <algorithm>  // std::stable_sort, std::max
#include <new>        // std::bad_alloc
#include <utility>    // std::move

#include "filter/compiled_filter.h"
#include "filter/filter_text.h"

namespace qarnolog {

namespace {

// At most this many `matches` patterns in one expression, each with at most this much memory
// for its program and automaton (RE2 refuses a pattern that needs more as too large), so that
// no expression can hold more than 64 MiB.
constexpr std::size_t kMaxPatterns = 64;
constexpr std::int64_t kPatternMemory = std::int64_t{1} << 20;

// The built-in a bare word names, ignoring letter case; Builtin::None for a tree-node name.
Builtin ResolveBuiltin(std::string_view word) {
  for (std::size_t i = 0; i < kFilterBuiltinNames.size(); ++i) {
    if (EqualsIgnoringAsciiCase(word, kFilterBuiltinNames[i])) {
      return static_cast<Builtin>(i + 1);
    }
  }
  return Builtin::None;
}

Cost CostOf(Builtin builtin) {
  switch (builtin) {
    case Builtin::None:
      return Cost::Tree;
    case Builtin::Number:
    case Builtin::Length:
    case Builtin::Direction:
      return Cost::Row;
    default:
      return Cost::Header;
  }
}

class Compiler {
 public:
  explicit Compiler(std::string_view text) : m_text(text) {}

  FilterCompileResult run() {
    FilterCompileResult result;
    ParseResult parsed = ParseFilter(m_text);
    if (parsed.error) {
      result.error = std::move(*parsed.error);
      return result;
    }
    auto compiled = std::make_unique<CompiledFilter>();
    compiled->nodes.reserve(parsed.tree.nodes.size());
    for (const SyntaxNode& node : parsed.tree.nodes) {
      if (!add(*compiled, node)) {
        result.error = std::move(m_error);
        return result;
      }
    }
    result.filter = std::make_shared<const FieldFilter>(std::move(compiled));
    return result;
  }

 private:
  bool add(CompiledFilter& compiled, const SyntaxNode& syntax) {
    CompiledNode node;
    node.kind = syntax.kind;
    if (syntax.kind != SyntaxKind::Test) {
      node.children = syntax.children;
      // and/or have no side effects, so their operands may run cheapest first.
      std::stable_sort(node.children.begin(), node.children.end(),
                       [&](std::uint32_t a, std::uint32_t b) {
                         return compiled.nodes[a].cost < compiled.nodes[b].cost;
                       });
      for (const std::uint32_t child : node.children) {
        node.cost = std::max(node.cost, compiled.nodes[child].cost);
      }
      compiled.nodes.push_back(std::move(node));
      return true;
    }
    node.builtin = syntax.bracketed ? Builtin::None : ResolveBuiltin(syntax.field);
    node.cost = CostOf(node.builtin);
    if (node.builtin == Builtin::None) {
      node.name = syntax.field;
      compiled.needsTree = true;
    }
    node.op = syntax.op;
    for (const SyntaxValue& value : syntax.values) {
      CompiledValue v;
      v.text = value.text;
      v.number = ReadFilterNumber(value.text);
      FoldCase(value.text, v.folded);
      node.values.push_back(std::move(v));
    }
    if (node.op == TestOp::Matches && !compilePattern(node, syntax.values.front())) return false;
    compiled.nodes.push_back(std::move(node));
    return true;
  }

  bool compilePattern(CompiledNode& node, const SyntaxValue& value) {
    if (++m_patterns > kMaxPatterns) {
      return fail(value.begin, "more than " + std::to_string(kMaxPatterns) +
                                   " `matches` patterns: the one " + AtText(m_text, value.begin) +
                                   " is one too many");
    }
    RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    options.set_never_capture(true);
    options.set_max_mem(kPatternMemory);
    auto pattern = std::make_unique<const RE2>(value.text, options);
    if (!pattern->ok()) {
      return fail(value.begin, "invalid regular expression " + AtText(m_text, value.begin) + ": " +
                                   pattern->error());
    }
    node.pattern = std::move(pattern);
    return true;
  }

  bool fail(std::uint32_t byte, std::string message) {
    m_error = MakeFilterError(m_text, byte, std::move(message));
    return false;
  }

  std::string_view m_text;
  std::size_t m_patterns = 0;
  FilterError m_error;
};

}  // namespace

FieldFilter::FieldFilter(std::unique_ptr<const CompiledFilter> compiled)
    : m_compiled(std::move(compiled)) {}

FieldFilter::~FieldFilter() = default;

bool FieldFilter::needsTree() const {
  return m_compiled->needsTree;
}

FilterCompileResult CompileFilter(std::string_view text) {
  // Nothing below throws but allocation; an expression that cannot be held is refused.
  try {
    return Compiler(text).run();
  } catch (const std::bad_alloc&) {
    FilterCompileResult result;
    result.error = MakeFilterError({}, 0, "not enough memory for the expression");
    return result;
  }
}

}  // namespace qarnolog
