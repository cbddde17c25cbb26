// RELU6: min(max(0, x), 6), element by element.
#include <algorithm>

#include "runtime/operators/elementwise.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// This is the same clamp node as RELU, with the upper bound set to 6.
xnn_status define(const GraphOp&, const XnnOperands& x) {
  return xnn_define_clamp(x.subgraph, 0.0f, 6.0f, x.inputs[0], x.output, 0);
}

// The reference clamps each value to [0, 6] in double through the shared unary helper.
ReferenceResult reference(const GraphOp&, const ReferenceOperands& r) {
  return unaryReference(r, [](double v) { return std::clamp(v, 0.0, 6.0); });
}

}  // namespace

const OperatorDef kRelu6{
    .code = op::kRelu6,
    .name = "RELU6",
    .check = checkUnary,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
