#pragma once
// The load-time check of one operator, as the operator units see it: the
// file's record of the operator, its resolved operands, and the checks that
// several operators share.  A failed check throws ModelError, which the
// loader turns into the load's error message.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/model_graph.h"
#include "runtime/tflite_schema_generated.h"

namespace ekyc_sdk::runtime {

struct ModelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <typename... Parts>
[[noreturn]] void fail(const Parts&... parts) {
  std::ostringstream s;
  (s << ... << parts);
  throw ModelError(s.str());
}

class OperatorCheck {
public:
  OperatorCheck(const fb::Operator& op, GraphOp& out, std::string label, ModelGraph& graph)
      : op(op), out(out), label(std::move(label)), graph(graph) {}

  const fb::Operator& op;  // the file's record: options
  GraphOp& out;            // filled by the check
  const std::string label; // "operator #12 (CONV_2D)"
  ModelGraph& graph;

  // Fails with the operator's label in front of the message.
  template <typename... Parts>
  [[noreturn]] void fail(const Parts&... parts) const {
    runtime::fail(label, ": ", parts...);
  }

  std::size_t inputCount() const { return out.inputs.size(); }
  bool hasInput(std::size_t k) const { return k < out.inputs.size() && out.inputs[k] >= 0; }
  GraphTensor& input(std::size_t k) { return graph.tensors[out.inputs[k]]; }
  GraphTensor& output() { return graph.tensors[out.output]; }

  // The options record of the expected type, or a failure naming it.
  template <typename Options>
  const Options& options(const char* name) const {
    const auto* o = op.builtin_options_as<Options>();
    if (!o) fail("missing ", name);
    return *o;
  }
  // Fails unless the operator carries no options (an empty PAD or DEQUANTIZE record is allowed).
  void requireNoOptions() const;

  void requireInputs(std::size_t min, std::size_t max) const;
  void requireFloatInput(std::size_t k);
  // A float32 activation: float32 and not constant.
  void requireFloatActivation(std::size_t k);
  void requireFloatConstant(std::size_t k, const char* what);
  // The declared output is float32 with exactly this shape.
  void requireOutputShape(const std::vector<int>& shape);

  Activation activation(fb::ActivationFunctionType a) const;

  // Output size and padding along one spatial axis of a sliding window.
  struct Axis {
    int out = 0, before = 0, after = 0;
  };
  Axis window(fb::Padding padding, int in, int filter, int stride, int dilation) const;
  // Filter size, strides, dilation and padding of a convolution-like
  // operator, and the output shape they give, checked against the model's.
  void slidingWindow(fb::Padding padding, int strideH, int strideW, int dilationH, int dilationW, int filterH,
                     int filterW, int outChannels);
  // A float32 constant bias of `channels` values in input 2, when present.
  void optionalBias(int channels);
};

}  // namespace ekyc_sdk::runtime
