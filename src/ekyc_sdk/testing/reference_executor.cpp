/*
 * Runs the graph's operators in their listed order, keeping one double vector per tensor:
 * constants are loaded first, then tensor input 0 receives the caller's values. Each operator's
 * reference reads the values of its value inputs and its output shape must equal the graph's
 * before the values are stored. The first operator with no reference or a mismatched shape stops
 * the run, sets an error naming the operator by index and name, and leaves outputs empty.
 */
#include "testing/reference_executor.h"

#include "runtime/operator.h"
#include "runtime/operator_check.h"

namespace ekyc_sdk::runtime::reference {

Run run(const ModelGraph& g, const std::vector<float>& input) {
  Run result;
  std::vector<std::vector<double>> values(g.tensors.size());
  for (std::size_t t = 0; t < g.tensors.size(); ++t)
    if (g.tensors[t].constant) values[t].assign(g.tensors[t].values().begin(), g.tensors[t].values().end());
  // The floats are widened to double; their count is not checked against the input tensor's shape.
  values[g.inputs.front()].assign(input.begin(), input.end());

  for (const GraphOp& op : g.ops) {
    const std::string where = "operator #" + std::to_string(op.index) + " (" + op.name + ")";
    if (!op.def->reference) {
      result.error = where + ": no reference";
      return result;
    }
    ReferenceOperands operands{g, {}, {}};
    for (std::size_t k = 0; k < valueInputCount(op); ++k) {
      const int t = op.inputs[k];
      // A negative tensor index marks an absent optional input and reaches the reference as a null
      // value and a null shape.
      operands.inputs.push_back(t >= 0 ? &values[t] : nullptr);
      operands.shapes.push_back(t >= 0 ? &g.tensors[t].shape : nullptr);
    }
    ReferenceResult out = op.def->reference(op, operands);
    if (out.shape != g.tensors[op.output].shape) {
      result.error = where + ": the reference works out shape " + shapeText(out.shape) + ", the graph has " +
                     shapeText(g.tensors[op.output].shape);
      return result;
    }
    values[op.output] = std::move(out.values);
  }
  // Only reached when every operator ran; outputs are listed in the graph's output order.
  for (int t : g.outputs) result.outputs.push_back(values[t]);
  return result;
}

}  // namespace ekyc_sdk::runtime::reference
