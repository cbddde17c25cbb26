#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime {
namespace {

// Every operator the runtime supports; a code missing here fails the load
// with "unsupported operator NAME".
const OperatorDef* const kOperators[] = {
    &operators::kAbs,
    &operators::kAdd,
    &operators::kAveragePool2D,
    &operators::kConcatenation,
    &operators::kConv2D,
    &operators::kDepthwiseConv2D,
    &operators::kDequantize,
    &operators::kFullyConnected,
    &operators::kHardSwish,
    &operators::kLogistic,
    &operators::kMaxPool2D,
    &operators::kMean,
    &operators::kMul,
    &operators::kPad,
    &operators::kRelu,
    &operators::kRelu6,
    &operators::kReshape,
    &operators::kSoftmax,
    &operators::kSub,
};

}  // namespace

const OperatorDef* findOperator(int code) {
  for (const OperatorDef* def : kOperators)
    if (def->code == code) return def;
  return nullptr;
}

std::span<const OperatorDef* const> registeredOperators() { return kOperators; }

}  // namespace ekyc_sdk::runtime
