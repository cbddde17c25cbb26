// CONCATENATION: float32 tensors joined along one axis (negative counts from
// the end), with a fused activation.  Runs as plain C++: one copy per input
// slice.
#include <algorithm>

#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// Resolves a negative axis, checks that every input is float32 with the first input's rank and the
// same extents off the axis, and requires the output to be the first input's shape with the axis
// extents summed. Example: [1,4,4,3] and [1,4,4,5] on axis -1 give axis 3 and output [1,4,4,8].
void check(OperatorCheck& c) {
  const auto& o = c.options<fb::ConcatenationOptions>("ConcatenationOptions");
  if (c.inputCount() == 0) c.fail("no inputs");
  c.out.activation = c.activation(o.fused_activation_function());
  const std::vector<int>& first = c.input(0).shape;
  const int rank = static_cast<int>(first.size());
  int axis = o.axis();
  // The valid range is [-rank, rank). A first input of rank 0 leaves no valid axis and fails here.
  if (axis < -rank || axis >= rank) c.fail("axis ", axis, " out of range for rank ", rank);
  if (axis < 0) axis += rank;
  c.out.axis = axis;
  std::vector<int> shape = first;
  // The sum is kept in 64 bits so that many large extents cannot overflow int before the
  // kMaxDimension check.
  std::int64_t sum = 0;
  for (std::size_t k = 0; k < c.inputCount(); ++k) {
    const GraphTensor& t = c.input(k);
    if (t.type != ElementType::Float32) c.fail("input ", k, " is not float32");
    if (t.shape.size() != first.size()) c.fail("input ", k, " has a different rank");
    for (int d = 0; d < rank; ++d)
      if (d != axis && t.shape[d] != first[d]) c.fail("input ", k, " ", shapeText(t.shape), " does not match ", shapeText(first));
    sum += t.shape[axis];
  }
  if (sum > kMaxDimension) c.fail("concatenated axis too large");
  shape[axis] = static_cast<int>(sum);
  c.requireOutputShape(shape);
}

// Treats each input as outer × (axis extent × inner). For each outer index it copies one
// contiguous chunk of every input in input order. Example: [2,3,4] and [2,5,4] on axis 1 give
// outer 2, inner 4 and chunks of 12 and 20, so 64 values are written.
void evaluate(const GraphOp& op, const PlainOperands& p) {
  const std::vector<int>& first = *p.shapes.front();
  std::size_t outer = 1, inner = 1;
  for (int d = 0; d < op.axis; ++d) outer *= first[d];
  for (std::size_t d = op.axis + 1; d < first.size(); ++d) inner *= first[d];
  // The fused activation is applied as a clamp while copying, so no second pass is needed.
  const float lo = activationMin(op.activation), hi = activationMax(op.activation);
  float* out = p.output.data();
  for (std::size_t o = 0; o < outer; ++o)
    for (std::size_t k = 0; k < p.inputs.size(); ++k) {
      const std::size_t chunk = static_cast<std::size_t>((*p.shapes[k])[op.axis]) * inner;
      const float* src = p.inputs[k].data() + o * chunk;
      for (std::size_t i = 0; i < chunk; ++i) *out++ = std::clamp(src[i], lo, hi);
    }
}

// Uses the same chunk walk as evaluate, but in double. It appends values in output order and
// builds the output shape by summing the axis extents of all inputs.
ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  ReferenceResult out{*r.shapes[0], {}};
  out.shape[op.axis] = 0;
  for (const std::vector<int>* s : r.shapes) out.shape[op.axis] += (*s)[op.axis];
  std::size_t outer = 1, inner = 1;
  for (int d = 0; d < op.axis; ++d) outer *= out.shape[d];
  for (std::size_t d = op.axis + 1; d < out.shape.size(); ++d) inner *= out.shape[d];
  for (std::size_t o = 0; o < outer; ++o)
    for (std::size_t k = 0; k < r.inputs.size(); ++k) {
      const std::size_t chunk = static_cast<std::size_t>((*r.shapes[k])[op.axis]) * inner;
      for (std::size_t i = 0; i < chunk; ++i)
        out.values.push_back(reference::activate((*r.inputs[k])[o * chunk + i], op.activation));
    }
  return out;
}

}  // namespace

const OperatorDef kConcatenation{
    .code = op::kConcatenation,
    .name = "CONCATENATION",
    .optionsType = fb::BuiltinOptions_ConcatenationOptions,
    .check = check,
    .evaluate = evaluate,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
