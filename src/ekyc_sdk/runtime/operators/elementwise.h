/*
 * Shared load checks and double-precision references for the element-wise operators. The check
 * helpers run with an OperatorCheck, record the fused activation on the GraphOp, and require the
 * declared output to match the shape they compute. The reference templates take the per-element
 * operation as a callable and produce a ReferenceResult from ReferenceOperands. Operator files
 * plug these in as their check and reference entries and add their own XNNPACK definition.
 */
#pragma once
// What the element-wise operators share.  ADD, SUB and MUL: two float32
// operands broadcast from the right (each dimension equal or 1), a fused
// activation, and the reference loop over the broadcast shape.  RELU, RELU6,
// LOGISTIC and HARD_SWISH: one float32 activation in, the same shape out.
#include <algorithm>

#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"

namespace ekyc_sdk::runtime::operators {

// Shapes are aligned from the right, and missing leading dimensions count as 1. Example:
// [1,8,8,16] and [16] give rank 4, with b treated as [1,1,1,16] and output [1,8,8,16]. [3,4] and
// [2,4] fail.
inline void checkBroadcast(OperatorCheck& c, fb::ActivationFunctionType activation) {
  c.requireInputs(2, 2);
  c.out.activation = c.activation(activation);
  c.requireFloatInput(0);
  c.requireFloatInput(1);
  // At least one operand must be an activation, so two constants are rejected here rather than
  // folded.
  if (c.input(0).constant && c.input(1).constant) c.fail("both inputs are constant");
  const std::vector<int>& a = c.input(0).shape;
  const std::vector<int>& b = c.input(1).shape;
  const std::size_t rank = std::max(a.size(), b.size());
  std::vector<int> shape(rank);
  for (std::size_t k = 0; k < rank; ++k) {
    const int da = k < rank - a.size() ? 1 : a[k - (rank - a.size())];
    const int db = k < rank - b.size() ? 1 : b[k - (rank - b.size())];
    if (da != db && da != 1 && db != 1) c.fail("shapes ", shapeText(a), " and ", shapeText(b), " cannot be broadcast");
    shape[k] = std::max(da, db);
  }
  c.requireOutputShape(shape);
}

template <typename Combine>
ReferenceResult broadcastReference(const GraphOp& op, const ReferenceOperands& r, Combine combine) {
  const std::vector<int>& as = *r.shapes[0];
  const std::vector<int>& bs = *r.shapes[1];
  ReferenceResult out;
  const std::size_t rank = std::max(as.size(), bs.size());
  const auto dim = [rank](const std::vector<int>& s, std::size_t k) {
    return k < rank - s.size() ? 1 : s[k - (rank - s.size())];
  };
  for (std::size_t k = 0; k < rank; ++k) out.shape.push_back(std::max(dim(as, k), dim(bs, k)));
  out.values.resize(reference::count(out.shape));
  std::vector<int> index(rank, 0);
  // Splits the flat index i into an output index, with the last dimension varying fastest. Each
  // input's flat index is then rebuilt using 0 wherever that input has extent 1, so its value
  // repeats. Example: output [2,3] and b [3] with i = 4 give index (1,1) and b offset 1.
  for (std::size_t i = 0; i < out.values.size(); ++i) {
    std::size_t rest = i;
    for (std::size_t k = rank; k-- > 0;) {
      index[k] = static_cast<int>(rest % out.shape[k]);
      rest /= out.shape[k];
    }
    const auto flat = [&](const std::vector<int>& s) {
      std::size_t f = 0;
      for (std::size_t k = 0; k < rank; ++k) f = f * dim(s, k) + (dim(s, k) == 1 ? 0 : index[k]);
      return f;
    };
    out.values[i] = reference::activate(combine((*r.inputs[0])[flat(as)], (*r.inputs[1])[flat(bs)]), op.activation);
  }
  return out;
}

// Requires exactly one non-constant float32 input, no options, and an output with the input's
// shape.
inline void checkUnary(OperatorCheck& c) {
  c.requireInputs(1, 1);
  c.requireNoOptions();
  c.requireFloatActivation(0);
  c.requireOutputShape(c.input(0).shape);
}

template <typename Function>
ReferenceResult unaryReference(const ReferenceOperands& r, Function f) {
  // Starts from a copy of the input's shape and values and maps each value in place.
  ReferenceResult out{*r.shapes[0], *r.inputs[0]};
  for (double& v : out.values) v = f(v);
  return out;
}

}  // namespace ekyc_sdk::runtime::operators
