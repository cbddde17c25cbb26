// ABS: |x|, element by element.  Face networks use it to build PReLU from
// RELU, ABS, SUB and MUL.
#include <cmath>

#include "runtime/operators/elementwise.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

xnn_status define(const GraphOp&, const XnnOperands& x) {
  return xnn_define_abs(x.subgraph, x.inputs[0], x.output, 0);
}

ReferenceResult reference(const GraphOp&, const ReferenceOperands& r) {
  return unaryReference(r, [](double v) { return std::abs(v); });
}

}  // namespace

const OperatorDef kAbs{
    .code = op::kAbs,
    .name = "ABS",
    .check = checkUnary,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
