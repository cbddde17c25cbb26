#pragma once
// Runs a loaded ModelGraph with every operator's double-precision reference
// (runtime/operators/): the straightforward loops the runtime is checked
// against.  Each reference works out its output shape itself; a shape that
// differs from the graph's is reported as a failure.
#include <string>
#include <vector>

#include "runtime/model_graph.h"

namespace ekyc_sdk::runtime::reference {

struct Run {
  std::vector<std::vector<double>> outputs;  // every subgraph output, in order
  std::string error;                          // empty when every operator ran
};

// Runs the graph on input 0.
Run run(const ModelGraph& graph, const std::vector<float>& input);

}  // namespace ekyc_sdk::runtime::reference
