// MAX_POOL_2D: the largest value of each window, with strides, SAME or VALID
// padding and a fused activation.
#include "runtime/operators/pooling.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

xnn_status define(const GraphOp& op, const XnnOperands& x) {
  return xnn_define_max_pooling_2d(x.subgraph, op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH,
                                   op.filterW, op.strideH, op.strideW, 1, 1, x.outputMin, x.outputMax, x.inputs[0],
                                   x.output, 0);
}

}  // namespace

const OperatorDef kMaxPool2D{
    .code = op::kMaxPool2D,
    .name = "MAX_POOL_2D",
    .optionsType = fb::BuiltinOptions_Pool2DOptions,
    .check = checkPool,
    .onXnnpack = poolOnXnnpack,
    .define = define,
    .evaluate = evaluatePool<true>,
    .reference = poolReference<true>,
};

}  // namespace ekyc_sdk::runtime::operators
