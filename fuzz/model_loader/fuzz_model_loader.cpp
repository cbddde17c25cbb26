// Loads arbitrary bytes as a .tflite model.  A file that loads and is small
// enough is also run once, so that what the loader accepts is known to be safe
// to execute.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/interpreter.h"
#include "runtime/model_graph.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ekyc_sdk::runtime;
  const std::vector<std::uint8_t> bytes(data, data + size);
  ModelGraph graph;
  std::string error;
  if (!loadModelGraph(bytes, graph, error)) return 0;

  // Keep each run short: skip building and running models with large activations.
  std::size_t activations = 0;
  for (const GraphTensor& t : graph.tensors)
    if (!t.constant) activations += t.elements;
  if (activations > (std::size_t{1} << 20)) return 0;

  LoadResult loaded = Interpreter::fromBuffer(bytes);
  if (!loaded) return 0;
  Interpreter& in = *loaded.interpreter;
  std::vector<float> input(in.input(0).elementCount(), 0.5f);
  if (in.setInput(input) && in.invoke()) {
    volatile float sink = 0;
    for (std::size_t k = 0; k < in.outputCount(); ++k)
      for (float v : in.outputData(k)) sink = sink + v;
  }
  return 0;
}
