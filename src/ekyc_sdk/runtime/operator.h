#pragma once
// One operator of the runtime, in one unit under runtime/operators/: its
// file-format code and name, the options record it carries, its load-time
// check, how it runs (an XNNPACK definition, a plain evaluation, or both with
// a rule choosing) and its double-precision reference.  The units are listed
// once, in runtime/operators/registry.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <xnnpack.h>

#include "runtime/model_graph.h"

namespace ekyc_sdk::runtime {

class OperatorCheck;  // runtime/operator_check.h

// What an XNNPACK definition gets: the subgraph, the value ids of the
// operator's value inputs (XNN_INVALID_VALUE_ID for an absent optional one)
// and of its output, and the clamp of its fused activation.
struct XnnOperands {
  xnn_subgraph_t subgraph = nullptr;
  const ModelGraph& graph;
  std::span<const std::uint32_t> inputs;
  std::uint32_t output = XNN_INVALID_VALUE_ID;
  float outputMin = 0.0f, outputMax = 0.0f;
  // Defines a constant zero bias of `channels` values; false when XNNPACK refuses.
  std::function<bool(std::size_t channels, std::uint32_t& id)> zeroBias;
};

// What a plain evaluation gets: the value inputs and the output buffer.
struct PlainOperands {
  std::vector<std::span<const float>> inputs;
  std::vector<const std::vector<int>*> shapes;
  std::span<float> output;
  const std::vector<int>& outputShape;
};

// What a reference gets: the value inputs in double precision (null for an
// absent optional one) with their shapes.  Parameter inputs (paddings, axes,
// shapes) are read from the graph by the reference itself.
struct ReferenceOperands {
  const ModelGraph& graph;
  std::vector<const std::vector<double>*> inputs;
  std::vector<const std::vector<int>*> shapes;
};

// A reference result: the shape the reference works out and the values.
struct ReferenceResult {
  std::vector<int> shape;
  std::vector<double> values;
};

struct OperatorDef {
  int code = -1;                 // builtin code of the file format
  const char* name = "";         // its file-format name
  int optionsType = 0;           // the options record the operator carries (file-format union tag; 0: none)
  int optionalInput = -1;        // the one input that may be absent (-1 in the file), if any
  int firstParameterInput = -1;  // inputs from here on are load-time parameters, not values (-1: none)
  // Validates the operator's operands and options and fills its GraphOp.
  void (*check)(OperatorCheck& c) = nullptr;
  // Folded into constants at load (DEQUANTIZE): never runs.
  bool folded = false;
  // Whether this instance goes to XNNPACK; null means whenever `define` is set.
  bool (*onXnnpack)(const GraphOp& op) = nullptr;
  xnn_status (*define)(const GraphOp& op, const XnnOperands& x) = nullptr;
  void (*evaluate)(const GraphOp& op, const PlainOperands& p) = nullptr;
  ReferenceResult (*reference)(const GraphOp& op, const ReferenceOperands& r) = nullptr;
};

// The unit of a builtin code, or null when the runtime does not support it.
const OperatorDef* findOperator(int code);
// Every registered unit, in table order.
std::span<const OperatorDef* const> registeredOperators();

// How many of the operator's first inputs are values (the rest are load-time parameters).
inline std::size_t valueInputCount(const GraphOp& op) {
  const int first = op.def->firstParameterInput;
  return first < 0 ? op.inputs.size() : std::min(op.inputs.size(), static_cast<std::size_t>(first));
}

// Whether an operator instance runs inside an XNNPACK subgraph.
inline bool runsOnXnnpack(const GraphOp& op) {
  return op.def->define && (!op.def->onXnnpack || op.def->onXnnpack(op));
}

}  // namespace ekyc_sdk::runtime
