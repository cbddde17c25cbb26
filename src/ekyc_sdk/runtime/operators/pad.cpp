// PAD: zeros before and after each axis of a float32 tensor, the amounts
// given by a constant integer tensor of shape [rank, 2].
#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// Builds the padded output shape from the constant and stores the before and after amounts on the
// op for define.
void check(OperatorCheck& c) {
  c.requireInputs(2, 2);
  c.requireNoOptions();
  c.requireFloatActivation(0);
  const GraphTensor& p = c.input(1);
  const std::vector<int>& input = c.input(0).shape;
  if (!p.constant || p.ints().empty()) c.fail("paddings must be an integer constant");
  // The paddings are laid out as [rank, 2]: row k holds the before and after amounts of axis k,
  // read below as ints()[2k] and ints()[2k + 1].
  if (p.shape.size() != 2 || p.shape[0] != static_cast<int>(input.size()) || p.shape[1] != 2)
    c.fail("paddings shape ", shapeText(p.shape), " does not fit input ", shapeText(input));
  std::vector<int> shape = input;
  for (std::size_t k = 0; k < input.size(); ++k) {
    const std::int64_t before = p.ints()[2 * k], after = p.ints()[2 * k + 1];
    // Each amount is bounded before the sum, so input[k] + before + after stays far inside int64
    // and is only then compared with kMaxDimension.
    if (before < 0 || after < 0 || before > kMaxDimension || after > kMaxDimension)
      c.fail("invalid padding at axis ", k);
    // For example, an axis of 5 with before 1 and after 2 becomes 8.
    const std::int64_t d = input[k] + before + after;
    if (d > kMaxDimension) c.fail("padded size too large at axis ", k);
    shape[k] = static_cast<int>(d);
    c.out.padBefore.push_back(static_cast<int>(before));
    c.out.padAfter.push_back(static_cast<int>(after));
  }
  c.requireOutputShape(shape);
}

xnn_status define(const GraphOp& op, const XnnOperands& x) {
  // XNNPACK takes the amounts as size_t arrays, so the int lists are widened; the fill value
  // passed is 0.
  const std::vector<std::size_t> before(op.padBefore.begin(), op.padBefore.end());
  const std::vector<std::size_t> after(op.padAfter.begin(), op.padAfter.end());
  return xnn_define_static_constant_pad(x.subgraph, before.data(), after.data(), 0.0f, x.inputs[0], x.output, 0);
}

// Reads the paddings from the file's constant, not from the loader's reading.
ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  const std::vector<int>& is = *r.shapes[0];
  const std::span<const std::int64_t> paddings = r.graph.tensors[op.inputs[1]].ints();
  const std::size_t rank = is.size();
  ReferenceResult out{is, {}};
  for (std::size_t k = 0; k < rank; ++k) out.shape[k] += static_cast<int>(paddings[2 * k] + paddings[2 * k + 1]);
  // Every cell starts at zero, and only the cells that receive an input element are overwritten.
  out.values.assign(reference::count(out.shape), 0.0);
  std::vector<int> index(rank);
  for (std::size_t i = 0; i < r.inputs[0]->size(); ++i) {
    // Splits the flat index i into one index per axis, last axis first; with shape [2, 3], i = 4
    // gives {1, 1}.
    std::size_t rest = i;
    for (std::size_t k = rank; k-- > 0;) {
      index[k] = static_cast<int>(rest % is[k]);
      rest /= is[k];
    }
    std::size_t target = 0;
    // Rebuilds a flat output index with each axis shifted by its before amount: with shape [2, 3]
    // padded to [3, 4] (before {1, 0}), {1, 1} lands at (1 + 1) × 4 + 1 = 9.
    for (std::size_t k = 0; k < rank; ++k) target = target * out.shape[k] + index[k] + static_cast<std::size_t>(paddings[2 * k]);
    out.values[target] = (*r.inputs[0])[i];
  }
  return out;
}

}  // namespace

const OperatorDef kPad{
    .code = op::kPad,
    .name = "PAD",
    .firstParameterInput = 1,
    .check = check,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
