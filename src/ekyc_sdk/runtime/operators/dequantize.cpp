// DEQUANTIZE: widens a float16 constant to float32.  Folded at load: the
// output becomes a constant sharing the input's widened data, so nothing runs.
#include <algorithm>

#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

void check(OperatorCheck& c) {
  c.requireInputs(1, 1);
  c.requireNoOptions();
  const GraphTensor& src = c.input(0);
  if (!src.constant || (src.type != ElementType::Float16 && src.type != ElementType::Float32))
    c.fail("only float16 constants can be dequantized");
  GraphTensor& dst = c.output();
  if (dst.type != ElementType::Float32) c.fail("output is not float32");
  if (dst.elements != src.elements)
    c.fail("output shape ", shapeText(dst.shape), " does not match input ", shapeText(src.shape));
  const auto& outputs = c.graph.outputs;
  if (std::find(outputs.begin(), outputs.end(), c.out.output) != outputs.end())
    c.fail("a dequantized constant cannot be a subgraph output");
  dst.constant = true;
  dst.floatData = src.floatData;
}

}  // namespace

const OperatorDef kDequantize{
    .code = op::kDequantize,
    .name = "DEQUANTIZE",
    .optionsType = fb::BuiltinOptions_NONE,
    .check = check,
    .folded = true,
};

}  // namespace ekyc_sdk::runtime::operators
