// RELU: max(0, x), element by element.
#include <algorithm>
#include <limits>

#include "runtime/operators/elementwise.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// RELU becomes a clamp node with lower bound 0 and no upper bound (infinity).
xnn_status define(const GraphOp&, const XnnOperands& x) {
  return xnn_define_clamp(x.subgraph, 0.0f, std::numeric_limits<float>::infinity(), x.inputs[0], x.output, 0);
}

// The reference applies max(v, 0) in double through the shared unary helper, apart from the
// XNNPACK clamp.
ReferenceResult reference(const GraphOp&, const ReferenceOperands& r) {
  return unaryReference(r, [](double v) { return std::max(v, 0.0); });
}

}  // namespace

const OperatorDef kRelu{
    .code = op::kRelu,
    .name = "RELU",
    .check = checkUnary,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
