#pragma once
// File-format codes of the builtin operators the runtime and the model writer
// name, and the file-format name of any builtin code.
namespace ekyc_sdk::runtime {

namespace op {
inline constexpr int kAdd = 0, kAveragePool2D = 1, kConcatenation = 2, kConv2D = 3, kDepthwiseConv2D = 4,
                     kDequantize = 6, kFullyConnected = 9, kLogistic = 14, kMaxPool2D = 17, kMul = 18, kRelu = 19,
                     kRelu6 = 21, kReshape = 22, kSoftmax = 25, kCall = 31, kCustom = 32, kPad = 34, kMean = 40,
                     kSub = 41, kAbs = 101, kHardSwish = 117, kIf = 118, kWhile = 119, kCallOnce = 129;
}  // namespace op

// File-format name of a builtin operator code ("CONV_2D"), or "" if unknown.
const char* builtinOperatorName(int code);

}  // namespace ekyc_sdk::runtime
