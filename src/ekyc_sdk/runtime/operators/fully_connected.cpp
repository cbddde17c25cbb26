// FULLY_CONNECTED: rows of the input (its last dimension when the number of
// dimensions is kept, else the input flattened by the weights' depth) times a
// [units, depth] weight matrix, optional bias and a fused activation.
#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// Requires a constant [units, depth] weight matrix and an input whose element count is a multiple
// of depth. The output shape depends on keep_num_dims.
void check(OperatorCheck& c) {
  const auto& o = c.options<fb::FullyConnectedOptions>("FullyConnectedOptions");
  // Only the default weight layout is accepted.
  if (o.weights_format() != 0) c.fail("shuffled weights are not supported");
  c.requireInputs(2, 3);
  c.requireFloatActivation(0);
  c.requireFloatConstant(1, "weights");
  const GraphTensor& input = c.input(0);
  const std::vector<int>& w = c.input(1).shape;
  if (w.size() != 2) c.fail("weights must have rank 2, have shape ", shapeText(w));
  const int units = w[0], depth = w[1];
  // The number of rows is elements / depth. Example: input [1,7,7,64] (3136 elements) with weights
  // [10,3136] gives 1 row and output [1,10]. With keep_num_dims, input [4,64] with weights [10,64]
  // gives [4,10].
  if (input.elements % depth != 0) c.fail("input ", shapeText(input.shape), " is not a multiple of ", depth);
  c.optionalBias(units);
  c.out.activation = c.activation(o.fused_activation_function());
  c.out.keepDims = o.keep_num_dims();
  std::vector<int> shape;
  if (o.keep_num_dims()) {
    // With keep_num_dims set, rows are taken along the last dimension only, so that dimension must
    // equal depth exactly.
    if (input.shape.empty() || input.shape.back() != depth) c.fail("input's last dimension must be ", depth);
    shape = input.shape;
    shape.back() = units;
  } else {
    shape = {static_cast<int>(input.elements / depth), units};
  }
  c.requireOutputShape(shape);
}

// When keepDims is false, the flag asks XNNPACK to flatten the input into 2-D rows, matching the
// shape the check required. A missing bias is passed as an invalid ID, with no zero bias.
xnn_status define(const GraphOp& op, const XnnOperands& x) {
  return xnn_define_fully_connected(x.subgraph, x.outputMin, x.outputMax, x.inputs[0], x.inputs[1],
                                    x.inputs.size() > 2 ? x.inputs[2] : XNN_INVALID_VALUE_ID, x.output,
                                    op.keepDims ? 0 : XNN_FLAG_TENSORFLOW_RESHAPE_2D);
}

// Row-major dot products in double: output [row, u] is bias[u] plus the sum over d of in[row ×
// depth + d] × w[u × depth + d].
ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  const std::vector<double>& in = *r.inputs[0];
  const std::vector<double>& w = *r.inputs[1];
  const std::vector<double>* bias = r.inputs.size() > 2 ? r.inputs[2] : nullptr;
  const int units = (*r.shapes[1])[0], depth = (*r.shapes[1])[1];
  const std::size_t rows = in.size() / depth;
  ReferenceResult out;
  if (op.keepDims) {
    out.shape = *r.shapes[0];
    out.shape.back() = units;
  } else {
    out.shape = {static_cast<int>(rows), units};
  }
  out.values.resize(rows * units);
  for (std::size_t row = 0; row < rows; ++row)
    for (int u = 0; u < units; ++u) {
      double sum = bias ? (*bias)[u] : 0.0;
      for (int d = 0; d < depth; ++d) sum += in[row * depth + d] * w[static_cast<std::size_t>(u) * depth + d];
      out.values[row * units + u] = reference::activate(sum, op.activation);
    }
  return out;
}

}  // namespace

const OperatorDef kFullyConnected{
    .code = op::kFullyConnected,
    .name = "FULLY_CONNECTED",
    .optionsType = fb::BuiltinOptions_FullyConnectedOptions,
    .optionalInput = 2,
    .check = check,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
