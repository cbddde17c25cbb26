// MEAN over height and width of an NHWC tensor (the axes given by a constant
// integer tensor), keeping the reduced axes as 1 when asked.  Runs as plain
// C++: one pass summing in double precision.
#include <algorithm>

#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// The reduced axes, normalised to 0..3, sorted, without repeats; empty when one is out of range.
std::vector<int> reducedAxes(std::span<const std::int64_t> axes) {
  // Negative axes count from the end and repeats are dropped, so {2, -3, 1} gives 2, then 1 (from
  // -3 + 4), and the second 1 is skipped; sorting yields {1, 2}.
  std::vector<int> out;
  for (std::int64_t a : axes) {
    // One axis out of range empties the whole result, and an empty result can never equal {1, 2}
    // in check.
    if (a < -4 || a > 3) return {};
    const int n = static_cast<int>(a < 0 ? a + 4 : a);
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void check(OperatorCheck& c) {
  const auto& o = c.options<fb::ReducerOptions>("ReducerOptions");
  c.requireInputs(2, 2);
  c.requireFloatActivation(0);
  const std::vector<int>& input = c.input(0).shape;
  const GraphTensor& axes = c.input(1);
  // The axes are read at check time, so they must be a non-empty constant rather than a computed
  // tensor.
  if (!axes.constant || axes.ints().empty()) c.fail("axes must be an integer constant");
  if (input.size() != 4) c.fail("input must have rank 4, has shape ", shapeText(input));
  for (std::int64_t a : axes.ints())
    if (a < -4 || a > 3) c.fail("axis ", a, " out of range for rank 4");
  // Only height and width are accepted, so evaluate and reference assume axes 1 and 2 and never
  // read the axes tensor again.
  if (reducedAxes(axes.ints()) != std::vector<int>{1, 2}) c.fail("only the mean over height and width is supported");
  // Both output shapes hold n × c values in the same order, so only reference looks at keepDims;
  // evaluate writes the same values either way.
  c.out.keepDims = o.keep_dims();
  c.requireOutputShape(o.keep_dims() ? std::vector<int>{input[0], 1, 1, input[3]} : std::vector<int>{input[0], input[3]});
}

void evaluate(const GraphOp&, const PlainOperands& p) {
  const std::vector<int>& s = *p.shapes[0];
  const int n = s[0], h = s[1], w = s[2], c = s[3];
  // The scale is computed once; with h = 2 and w = 3, each channel sum is multiplied by 1/6.
  const double scale = 1.0 / (static_cast<double>(h) * w);
  std::vector<double> sum(static_cast<std::size_t>(c));
  for (int b = 0; b < n; ++b) {
    // The sums are reset for each batch item and kept in double, which limits rounding when many
    // pixels are added.
    std::fill(sum.begin(), sum.end(), 0.0);
    const float* in = p.inputs[0].data() + static_cast<std::size_t>(b) * h * w * c;
    // With pixels in the outer loop, the NHWC input is read contiguously, and channel ch of every
    // pixel is added to sum[ch].
    for (int i = 0; i < h * w; ++i)
      for (int ch = 0; ch < c; ++ch) sum[ch] += in[static_cast<std::size_t>(i) * c + ch];
    // Output index b × c + ch fits both the [n, c] layout and the [n, 1, 1, c] layout.
    for (int ch = 0; ch < c; ++ch) p.output[static_cast<std::size_t>(b) * c + ch] = static_cast<float>(sum[ch] * scale);
  }
}

ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  const std::vector<int>& is = *r.shapes[0];
  const std::vector<double>& in = *r.inputs[0];
  // The reference sums one channel at a time through reference::at, a loop order different from
  // evaluate's, and divides at the end instead of scaling.
  ReferenceResult out{op.keepDims ? std::vector<int>{is[0], 1, 1, is[3]} : std::vector<int>{is[0], is[3]}, {}};
  out.values.resize(reference::count(out.shape));
  for (int n = 0; n < is[0]; ++n)
    for (int c = 0; c < is[3]; ++c) {
      double sum = 0;
      for (int y = 0; y < is[1]; ++y)
        for (int x = 0; x < is[2]; ++x) sum += in[reference::at(is, n, y, x, c)];
      out.values[static_cast<std::size_t>(n) * is[3] + c] = sum / (is[1] * is[2]);
    }
  return out;
}

}  // namespace

const OperatorDef kMean{
    .code = op::kMean,
    .name = "MEAN",
    .optionsType = fb::BuiltinOptions_ReducerOptions,
    .firstParameterInput = 1,
    .check = check,
    .evaluate = evaluate,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
