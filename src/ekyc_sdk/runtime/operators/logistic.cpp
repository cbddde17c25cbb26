// LOGISTIC: 1 / (1 + e^-x), element by element.
#include <cmath>

#include "runtime/operators/elementwise.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

xnn_status define(const GraphOp&, const XnnOperands& x) {
  return xnn_define_sigmoid(x.subgraph, x.inputs[0], x.output, 0);
}

ReferenceResult reference(const GraphOp&, const ReferenceOperands& r) {
  // Computed in double beside the XNNPACK sigmoid. Example: v = 0 gives 0.5, and as v grows more
  // negative, exp(-v) grows and the result approaches 0.
  return unaryReference(r, [](double v) { return 1.0 / (1.0 + std::exp(-v)); });
}

}  // namespace

// Uses the shared unary check, so the input must be a non-constant float32 tensor and the output
// must have the same shape.
const OperatorDef kLogistic{
    .code = op::kLogistic,
    .name = "LOGISTIC",
    .check = checkUnary,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
