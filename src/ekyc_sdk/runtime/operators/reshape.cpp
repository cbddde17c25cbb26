// RESHAPE: the same float32 values under the declared output shape, which
// must hold as many elements; the requested shape, from a constant tensor or
// the options, must agree with it (-1 standing for any size).
#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

void check(OperatorCheck& c) {
  c.requireInputs(1, 2);
  // The options may be absent or ReshapeOptions; any other options type fails.
  if (c.op.builtin_options_type() != fb::BuiltinOptions_NONE && !c.op.builtin_options_as_ReshapeOptions())
    c.fail("options are not ReshapeOptions");
  c.requireFloatActivation(0);
  const GraphTensor& input = c.input(0);
  const GraphTensor& output = c.output();
  // The output must also be float32, since the values are passed through unchanged.
  if (output.type != ElementType::Float32) c.fail("output is not float32");
  std::vector<std::int64_t> requested;
  // When a shape tensor is given, it takes precedence, and new_shape in the options is ignored.
  if (c.inputCount() == 2) {
    const GraphTensor& s = c.input(1);
    // A scalar or 1-D constant is read as a flat list; a higher rank is refused.
    if (!s.constant || s.shape.size() > 1) c.fail("new shape must be a 1-D integer constant");
    requested.assign(s.ints().begin(), s.ints().end());
  } else if (const auto* o = c.op.builtin_options_as_ReshapeOptions(); o && o->new_shape()) {
    for (int v : *o->new_shape()) requested.push_back(v);
  }
  // With options alone and no new_shape, nothing is compared. A second input is always compared,
  // even when empty, so an empty shape tensor passes only for a rank-0 output.
  if (!requested.empty() || c.inputCount() == 2) {
    if (requested.size() != output.shape.size())
      c.fail("new shape has rank ", requested.size(), " but the output ", shapeText(output.shape));
    // A -1 matches any size; for example, the request {1, -1} fits an output [1, 48].
    for (std::size_t k = 0; k < requested.size(); ++k)
      if (requested[k] != -1 && requested[k] != output.shape[k])
        c.fail("new shape does not match the output ", shapeText(output.shape));
  }
  // The declared output shape is what counts, and only the element counts must agree, as with [1,
  // 4, 4, 3] into [1, 48].
  if (input.elements != output.elements)
    c.fail("output shape ", shapeText(output.shape), " does not hold the ", input.elements, " input elements");
}

xnn_status define(const GraphOp& op, const XnnOperands& x) {
  // XNNPACK receives the output tensor's declared shape, not the requested one, so a -1 never
  // reaches it.
  const std::vector<int>& shape = x.graph.tensors[op.output].shape;
  const std::vector<std::size_t> dims(shape.begin(), shape.end());
  return xnn_define_static_reshape(x.subgraph, dims.size(), dims.data(), x.inputs[0], x.output, 0);
}

// The reference returns the same values under the output shape.
ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  return {r.graph.tensors[op.output].shape, *r.inputs[0]};
}

}  // namespace

const OperatorDef kReshape{
    .code = op::kReshape,
    .name = "RESHAPE",
    .optionsType = fb::BuiltinOptions_ReshapeOptions,
    .firstParameterInput = 1,
    .check = check,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
