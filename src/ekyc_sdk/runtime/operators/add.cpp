// ADD: adds two float32 tensors, broadcast from the right, with a fused
// activation.
#include "runtime/operators/elementwise.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// The options must be AddOptions, or the load fails naming them. The fused activation is read from
// them, and the shape rules come from checkBroadcast.
void check(OperatorCheck& c) {
  checkBroadcast(c, c.options<fb::AddOptions>("AddOptions").fused_activation_function());
}

xnn_status define(const GraphOp&, const XnnOperands& x) {
  return xnn_define_add2(x.subgraph, x.outputMin, x.outputMax, x.inputs[0], x.inputs[1], x.output, 0);
}

// Computes in double over the broadcast output shape, adding the two operand values chosen for
// each output position.
ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  return broadcastReference(op, r, [](double x, double y) { return x + y; });
}

}  // namespace

// There is no evaluate entry, so ADD runs through its XNNPACK definition, with the double
// reference beside it.
const OperatorDef kAdd{
    .code = op::kAdd,
    .name = "ADD",
    .optionsType = fb::BuiltinOptions_AddOptions,
    .check = check,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
