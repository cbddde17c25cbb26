#pragma once
// The operator units of the runtime, one file each in this folder; the table
// that lists them is in registry.cpp.
#include "runtime/operator.h"
#include "runtime/operator_codes.h"

namespace ekyc_sdk::runtime::operators {

extern const OperatorDef kAbs;
extern const OperatorDef kAdd;
extern const OperatorDef kAveragePool2D;
extern const OperatorDef kConcatenation;
extern const OperatorDef kConv2D;
extern const OperatorDef kDepthwiseConv2D;
extern const OperatorDef kDequantize;
extern const OperatorDef kFullyConnected;
extern const OperatorDef kHardSwish;
extern const OperatorDef kLogistic;
extern const OperatorDef kMaxPool2D;
extern const OperatorDef kMean;
extern const OperatorDef kMul;
extern const OperatorDef kPad;
extern const OperatorDef kRelu;
extern const OperatorDef kRelu6;
extern const OperatorDef kReshape;
extern const OperatorDef kSoftmax;
extern const OperatorDef kSub;

}  // namespace ekyc_sdk::runtime::operators
