// HARD_SWISH: x * min(max(0, x + 3), 6) / 6, element by element.
#include <algorithm>

#include "runtime/operators/elementwise.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

xnn_status define(const GraphOp&, const XnnOperands& x) {
  return xnn_define_hardswish(x.subgraph, x.inputs[0], x.output, 0);
}

// Example: v = -1 gives -1 × 2 / 6 ≈ -0.333. Any v ≤ -3 gives 0, and any v ≥ 3 gives v itself.
ReferenceResult reference(const GraphOp&, const ReferenceOperands& r) {
  return unaryReference(r, [](double v) { return v * std::clamp(v + 3.0, 0.0, 6.0) / 6.0; });
}

}  // namespace

// Uses the shared unary check, so the operator must carry no options record.
const OperatorDef kHardSwish{
    .code = op::kHardSwish,
    .name = "HARD_SWISH",
    .check = checkUnary,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
