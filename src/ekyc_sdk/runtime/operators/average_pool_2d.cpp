// AVERAGE_POOL_2D: the mean of each window over the input elements it covers
// (padding left out), with strides, SAME or VALID padding and a fused
// activation.
#include "runtime/operators/pooling.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

xnn_status define(const GraphOp& op, const XnnOperands& x) {
  return xnn_define_average_pooling_2d(x.subgraph, op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH,
                                       op.filterW, op.strideH, op.strideW, x.outputMin, x.outputMax, x.inputs[0],
                                       x.output, 0);
}

}  // namespace

const OperatorDef kAveragePool2D{
    .code = op::kAveragePool2D,
    .name = "AVERAGE_POOL_2D",
    .optionsType = fb::BuiltinOptions_Pool2DOptions,
    .check = checkPool,
    .onXnnpack = poolOnXnnpack,
    .define = define,
    .evaluate = evaluatePool<false>,
    .reference = poolReference<false>,
};

}  // namespace ekyc_sdk::runtime::operators
