#pragma once
// Plain C++ operators for the cheap parts of a model that run outside the
// XNNPACK subgraphs.  Shapes come from a validated ModelGraph.
#include <span>
#include <vector>

#include "runtime/model_graph.h"

namespace ekyc_sdk::runtime::cpu {

void concatenation(const GraphOp& op, const std::vector<std::span<const float>>& inputs,
                   const std::vector<const std::vector<int>*>& shapes, std::span<float> output);
// Mean over height and width of an NHWC tensor.
void meanHeightWidth(std::span<const float> input, const std::vector<int>& shape, std::span<float> output);
void softmax(std::span<const float> input, int depth, float beta, std::span<float> output);
void pool2d(const GraphOp& op, std::span<const float> input, const std::vector<int>& inShape,
            const std::vector<int>& outShape, std::span<float> output);

}  // namespace ekyc_sdk::runtime::cpu
