// SOFTMAX over the last dimension, exp(beta × (x − max)) normalised.  XNNPACK
// runs beta = 1; any other beta runs as plain C++.
#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

void check(OperatorCheck& c) {
  const auto& o = c.options<fb::SoftmaxOptions>("SoftmaxOptions");
  c.requireInputs(1, 1);
  c.requireFloatActivation(0);
  // A rank-0 input is refused because its last dimension sets the row length.
  if (c.input(0).shape.empty()) c.fail("input must have rank 1 or more");
  // Beta scales every exponent, so only finite positive values pass; it is then kept on the op for
  // onXnnpack and evaluate.
  if (!std::isfinite(o.beta()) || o.beta() <= 0.0f) c.fail("invalid beta ", o.beta());
  c.out.beta = o.beta();
  c.requireOutputShape(c.input(0).shape);
}

// The comparison is exact: only a beta of 1 goes to XNNPACK, whose softmax node takes no beta,
// while 0.5 or 2 runs through evaluate.
bool onXnnpack(const GraphOp& op) { return op.beta == 1.0f; }

xnn_status define(const GraphOp&, const XnnOperands& x) {
  return xnn_define_softmax(x.subgraph, x.inputs[0], x.output, 0);
}

void evaluate(const GraphOp& op, const PlainOperands& p) {
  const std::size_t depth = static_cast<std::size_t>(p.shapes[0]->back());
  // A [2, 3, 10] input gives 6 rows of 10 values each.
  const std::size_t rows = p.inputs[0].size() / depth;
  for (std::size_t r = 0; r < rows; ++r) {
    const float* in = p.inputs[0].data() + r * depth;
    float* out = p.output.data() + r * depth;
    // Subtracting the row maximum, with beta positive, keeps every exponent at or below 0, so each
    // exp lies in (0, 1] and cannot overflow.
    const float maxValue = *std::max_element(in, in + depth);
    double sum = 0.0;
    for (std::size_t i = 0; i < depth; ++i) {
      // The exponentials are first stored in out, then divided in place by their double-precision
      // sum.
      out[i] = std::exp((in[i] - maxValue) * op.beta);
      sum += out[i];
    }
    for (std::size_t i = 0; i < depth; ++i) out[i] = static_cast<float>(out[i] / sum);
  }
}

// The reference works in double and computes each exponential twice, once for the sum and once for
// the value, without storing intermediates.
ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  const std::vector<double>& in = *r.inputs[0];
  const std::size_t depth = static_cast<std::size_t>(r.shapes[0]->back());
  ReferenceResult out{*r.shapes[0], std::vector<double>(in.size())};
  for (std::size_t row = 0; row < in.size() / depth; ++row) {
    double maxValue = -std::numeric_limits<double>::infinity(), sum = 0;
    for (std::size_t d = 0; d < depth; ++d) maxValue = std::max(maxValue, in[row * depth + d]);
    for (std::size_t d = 0; d < depth; ++d) sum += std::exp((in[row * depth + d] - maxValue) * op.beta);
    for (std::size_t d = 0; d < depth; ++d)
      out.values[row * depth + d] = std::exp((in[row * depth + d] - maxValue) * op.beta) / sum;
  }
  return out;
}

}  // namespace

const OperatorDef kSoftmax{
    .code = op::kSoftmax,
    .name = "SOFTMAX",
    .optionsType = fb::BuiltinOptions_SoftmaxOptions,
    .check = check,
    .onXnnpack = onXnnpack,
    .define = define,
    .evaluate = evaluate,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
