#pragma once
// A plain double-precision reference executor for a loaded ModelGraph: the
// straightforward loops every runtime operator is checked against.
#include <vector>

#include "runtime/model_graph.h"

namespace ekyc_sdk::runtime::reference {

// Runs the graph on input 0 and returns every subgraph output.
std::vector<std::vector<double>> run(const ModelGraph& graph, const std::vector<float>& input);

}  // namespace ekyc_sdk::runtime::reference
