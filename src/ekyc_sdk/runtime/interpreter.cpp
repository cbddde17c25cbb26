/*
 * Loads a model into a ModelGraph and runs it with XNNPACK, with plain C++ operators between the
 * runs XNNPACK takes. fromFile reads a size-bounded file and passes the bytes to fromBuffer, which
 * parses the graph, frees the bytes and builds an XnnInterpreter. build splits the operators into
 * steps and defines one XNNPACK runtime per run of supported operators. It then gives buffers only
 * to tensors that cross steps or leave the model, and binds them. After that, setInput copies into
 * the input buffer, invoke runs the steps in order and outputData views the output buffers.
 */
#include "runtime/interpreter.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>

#include <pthreadpool.h>
#include <xnnpack.h>

#include "common/log.h"
#include "runtime/model_graph.h"
#include "runtime/operator.h"

namespace ekyc_sdk::runtime {

// An empty shape gives 1, as for a scalar, and any zero dimension gives 0.
std::size_t TensorInfo::elementCount() const {
  std::size_t n = 1;
  for (int d : shape) n *= static_cast<std::size_t>(d);
  return n;
}

// Bytes per element times the element count; Unknown counts 0 bytes per element, so such a tensor
// reports size 0.
std::size_t TensorInfo::byteSize() const {
  std::size_t element = 0;
  switch (type) {
    case ElementType::Float32: case ElementType::Int32: element = 4; break;
    case ElementType::Float16: element = 2; break;
    case ElementType::Int64: element = 8; break;
    case ElementType::UInt8: case ElementType::Int8: case ElementType::Bool: element = 1; break;
    case ElementType::Unknown: break;
  }
  return elementCount() * element;
}

namespace {

// Largest model file fromFile reads: 256 MiB.
constexpr std::uintmax_t kMaxModelFileBytes = 256u << 20;

// call_once initializes XNNPACK a single time per process, so concurrent loads do not race, and
// the kept status makes every later load report the same failure.
bool initializeXnnpack(std::string& error) {
  static std::once_flag once;
  static xnn_status status = xnn_status_uninitialized;
  std::call_once(once, [] { status = xnn_initialize(nullptr); });
  if (status != xnn_status_success) {
    error = "XNNPACK cannot run on this processor (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

// Runs a validated model: maximal runs of operators that XNNPACK supports
// become one XNNPACK runtime each, the rest run as plain C++ in between.
// All buffers are bound once at load, so invoke() only runs.
class XnnInterpreter final : public Interpreter {
public:
  ~XnnInterpreter() override {
    for (Step& s : steps_)
      if (s.runtime) xnn_delete_runtime(s.runtime);
    if (threadpool_) pthreadpool_destroy(threadpool_);
  }

  // The order is needed: plan steps and external tensors, define every runtime, allocate, then
  // bind. On a false return error holds the reason, and the destructor still frees any runtimes
  // and the thread pool made so far. With numThreads of 1 or less no pool is created and a null
  // pool is passed to XNNPACK.
  bool build(ModelGraph graph, const InterpreterOptions& options, std::string& error) {
    graph_ = std::move(graph);
    if (!initializeXnnpack(error)) return false;
    if (options.numThreads > 1) threadpool_ = pthreadpool_create(static_cast<std::size_t>(options.numThreads));
    for (int t : graph_.inputs) inputs_.push_back(info(t));
    for (int t : graph_.outputs) outputs_.push_back(info(t));
    planSteps();
    // Every XNNPACK runtime is defined before any buffer is allocated, so a
    // model XNNPACK refuses costs no activation memory.
    for (Step& s : steps_)
      if (s.xnn && !buildRuntime(s, error)) return false;
    allocateBuffers();
    for (Step& s : steps_) {
      if (s.xnn && !bindBuffers(s, error)) return false;
      // Plain operands point into buffers_, so they are taken only after allocation.
      if (!s.xnn) s.plain = plainOperands(graph_.ops[s.ops.front()]);
    }
    return true;
  }

  std::size_t inputCount() const override { return inputs_.size(); }
  std::size_t outputCount() const override { return outputs_.size(); }
  const TensorInfo& input(std::size_t index) const override { return inputs_.at(index); }
  const TensorInfo& output(std::size_t index) const override { return outputs_.at(index); }

  // Only the first model input is filled, and the value count must match its element count
  // exactly; the padding floats after it are not written.
  bool setInput(std::span<const float> data) override {
    const InUse guard(inUse_);
    const int t = graph_.inputs.front();
    if (data.size() != graph_.tensors[t].elements) {
      error_ = "input 0 needs " + std::to_string(graph_.tensors[t].elements) + " values, got " +
               std::to_string(data.size());
      return false;
    }
    std::memcpy(buffers_[t].data(), data.data(), data.size_bytes());
    return true;
  }

  // Steps run in plan order, so each reads buffers that earlier steps wrote. The first XNNPACK
  // failure stops the run and names the operator that starts the failing step.
  bool invoke() override {
    const InUse guard(inUse_);
    for (const Step& s : steps_) {
      if (s.xnn) {
        const xnn_status status = xnn_invoke_runtime(s.runtime);
        if (status != xnn_status_success) {
          error_ = "running operators from #" + std::to_string(graph_.ops[s.ops.front()].index) +
                   " failed (XNNPACK status " + std::to_string(status) + ")";
          return false;
        }
      } else {
        const GraphOp& op = graph_.ops[s.ops.front()];
        op.def->evaluate(op, *s.plain);
      }
    }
    return true;
  }

  // A view into the interpreter's own buffer, so its contents change on the next invoke; an
  // out-of-range index gives an empty span.
  std::span<const float> outputData(std::size_t index) const override {
    if (index >= graph_.outputs.size()) return {};
    const int t = graph_.outputs[index];
    return {buffers_[t].data(), graph_.tensors[t].elements};
  }

  const std::string& error() const override { return error_; }

  const ModelGraph& graph() const { return graph_; }

private:
  // One unit of execution: either a run of consecutive XNNPACK operators with its runtime, or a
  // single plain operator with its bound operands.
  struct Step {
    bool xnn = false;
    std::vector<int> ops;  // indices into graph_.ops
    xnn_runtime_t runtime = nullptr;
    std::vector<int> externals;  // tensors bound to the runtime's external values, by id
    std::unique_ptr<PlainOperands> plain;  // a plain step's operands
  };

  // Debug builds assert that no two threads use one interpreter at once.
  struct InUse {
    // The guard sets the flag for its scope; in debug builds a second thread entering while it is
    // set trips the assert, and release builds only set and clear it.
    explicit InUse(std::atomic<bool>& flag) : flag_(flag) {
      [[maybe_unused]] const bool wasInUse = flag_.exchange(true);
      assert(!wasInUse && "an interpreter is used by one thread at a time");
    }
    ~InUse() { flag_.store(false); }
    std::atomic<bool>& flag_;
  };

  TensorInfo info(int t) const {
    const GraphTensor& g = graph_.tensors[t];
    return TensorInfo{g.name, g.type, g.shape};
  }

  // An operator joins the last step when both run on XNNPACK, else starts a new step; kinds X X P
  // X give steps [X X], [P], [X].
  void planSteps() {
    for (std::size_t i = 0; i < graph_.ops.size(); ++i) {
      const bool xnn = runsOnXnnpack(graph_.ops[i]);
      if (xnn && !steps_.empty() && steps_.back().xnn) {
        steps_.back().ops.push_back(static_cast<int>(i));
      } else {
        steps_.push_back(Step{xnn, {static_cast<int>(i)}, nullptr});
      }
    }
    // A tensor needs its own buffer when it crosses a step boundary or is a
    // model input or output; the rest live inside an XNNPACK runtime.
    const std::size_t n = graph_.tensors.size();
    producer_.assign(n, -1);
    external_.assign(n, false);
    for (int t : graph_.inputs) external_[t] = true;
    for (int t : graph_.outputs) external_[t] = true;
    // producer_ records, for each tensor, the step whose operator writes it.
    for (std::size_t s = 0; s < steps_.size(); ++s)
      for (int o : steps_[s].ops) producer_[graph_.ops[o].output] = static_cast<int>(s);
    std::vector<bool> consumed(n, false);
    for (const GraphOp& op : graph_.ops)
      for (int t : op.inputs)
        if (t >= 0) consumed[t] = true;
    // A tensor read by a plain step, or by an XNNPACK step other than its producer, is external.
    // Constants never are, and absent inputs (negative index) are skipped.
    for (std::size_t s = 0; s < steps_.size(); ++s) {
      for (int o : steps_[s].ops) {
        const GraphOp& op = graph_.ops[o];
        // Results nobody reads still need memory: XNNPACK allocates none for them.
        if (!steps_[s].xnn || !consumed[op.output]) external_[op.output] = true;
        for (int t : op.inputs) {
          if (t < 0 || graph_.tensors[t].constant) continue;
          if (!steps_[s].xnn || producer_[t] != static_cast<int>(s)) external_[t] = true;
        }
      }
    }
  }

  // Only external, non-constant tensors get memory. Each buffer carries XNN_EXTRA_BYTES of
  // trailing floats, the padding XNNPACK requires after operand data. buffers_ is not resized
  // after this, so pointers held by runtimes and plain operands stay valid.
  void allocateBuffers() {
    buffers_.resize(graph_.tensors.size());
    for (std::size_t t = 0; t < graph_.tensors.size(); ++t)
      if (external_[t] && !graph_.tensors[t].constant)
        buffers_[t].assign(graph_.tensors[t].elements + XNN_EXTRA_BYTES / sizeof(float), 0.0f);
  }

  // Constants come from the graph's stored values, every other tensor from its own buffer.
  const float* data(int t) const {
    const GraphTensor& g = graph_.tensors[t];
    return g.constant ? g.values().data() : buffers_[t].data();
  }

  // The buffers a plain evaluation reads and writes, bound once at load.
  std::unique_ptr<PlainOperands> plainOperands(const GraphOp& op) {
    // The output span covers exactly the element count, without the padding, and each value input
    // gets its data and a pointer to its shape in the graph.
    auto p = std::make_unique<PlainOperands>(PlainOperands{
        {}, {}, {buffers_[op.output].data(), graph_.tensors[op.output].elements}, graph_.tensors[op.output].shape});
    for (std::size_t k = 0; k < valueInputCount(op); ++k) {
      const int t = op.inputs[k];
      p->inputs.emplace_back(data(t), graph_.tensors[t].elements);
      p->shapes.push_back(&graph_.tensors[t].shape);
    }
    return p;
  }

  // Non-constant external tensors of this step are sorted and deduplicated, so a tensor's external
  // id is its position in that list; bindBuffers binds them in the same order.
  bool buildRuntime(Step& step, std::string& error) {
    // Values of this step: constants, external buffers and internal values.
    std::vector<int> externals;
    for (int o : step.ops) {
      const GraphOp& op = graph_.ops[o];
      for (int t : op.inputs)
        if (t >= 0 && !graph_.tensors[t].constant && external_[t]) externals.push_back(t);
      if (external_[op.output]) externals.push_back(op.output);
    }
    std::sort(externals.begin(), externals.end());
    externals.erase(std::unique(externals.begin(), externals.end()), externals.end());

    xnn_subgraph_t subgraph = nullptr;
    if (xnn_create_subgraph(static_cast<std::uint32_t>(externals.size()), 0, &subgraph) != xnn_status_success) {
      error = "cannot create an XNNPACK subgraph";
      return false;
    }
    struct SubgraphDeleter {
      xnn_subgraph_t s;
      ~SubgraphDeleter() { xnn_delete_subgraph(s); }
    } deleter{subgraph};

    std::vector<std::uint32_t> ids(graph_.tensors.size(), XNN_INVALID_VALUE_ID);
    // Each tensor is defined at most once per subgraph, with its id cached in ids. Constants are
    // defined as static data, external tensors with their id plus an output flag when an operator
    // of this step writes them, and the rest as internal values.
    const auto define = [&](int t, std::uint32_t& id) {
      if (ids[t] != XNN_INVALID_VALUE_ID) {
        id = ids[t];
        return true;
      }
      const GraphTensor& g = graph_.tensors[t];
      std::vector<std::size_t> dims(g.shape.begin(), g.shape.end());
      std::uint32_t externalId = XNN_INVALID_VALUE_ID;
      std::uint32_t flags = 0;
      const void* staticData = nullptr;
      if (g.constant) {
        staticData = g.values().data();
      } else if (external_[t]) {
        externalId = static_cast<std::uint32_t>(
            std::lower_bound(externals.begin(), externals.end(), t) - externals.begin());
        const bool producedHere = std::any_of(step.ops.begin(), step.ops.end(),
                                              [&](int o) { return graph_.ops[o].output == t; });
        flags = producedHere ? XNN_VALUE_FLAG_EXTERNAL_OUTPUT : XNN_VALUE_FLAG_EXTERNAL_INPUT;
      }
      if (xnn_define_tensor_value(subgraph, xnn_datatype_fp32, dims.size(), dims.data(), staticData, externalId,
                                  flags, &ids[t]) != xnn_status_success)
        return false;
      id = ids[t];
      return true;
    };
    // Gives an operator without a bias a zero vector of its channel count, kept in zeroBiases_ so
    // the data outlives this function.
    const auto zeroBias = [this, subgraph](std::size_t channels, std::uint32_t& id) {
      zeroBiases_.emplace_back(channels, 0.0f);
      const std::size_t dims[1] = {channels};
      return xnn_define_tensor_value(subgraph, xnn_datatype_fp32, 1, dims, zeroBiases_.back().data(),
                                     XNN_INVALID_VALUE_ID, 0, &id) == xnn_status_success;
    };

    // Each operator's present value inputs and its output are defined first; inputs with a
    // negative index stay XNN_INVALID_VALUE_ID before the operator definition adds its node.
    for (int o : step.ops) {
      const GraphOp& op = graph_.ops[o];
      const std::string where = "operator #" + std::to_string(op.index) + " (" + op.name + ")";
      std::vector<std::uint32_t> in(valueInputCount(op), XNN_INVALID_VALUE_ID);
      std::uint32_t out = XNN_INVALID_VALUE_ID;
      bool ok = true;
      for (std::size_t k = 0; k < in.size() && ok; ++k)
        if (op.inputs[k] >= 0) ok = define(op.inputs[k], in[k]);
      ok = ok && define(op.output, out);
      if (!ok) {
        error = where + ": XNNPACK refused a tensor";
        return false;
      }
      const XnnOperands operands{subgraph, graph_, in, out, activationMin(op.activation), activationMax(op.activation),
                                 zeroBias};
      const xnn_status status = op.def->define(op, operands);
      if (status != xnn_status_success) {
        error = where + ": XNNPACK refused the operator (status " + std::to_string(status) + ")";
        return false;
      }
    }

    // The runtime uses the shared thread pool and no flags; the externals list is stored only on
    // success.
    if (xnn_create_runtime_v2(subgraph, threadpool_, 0, &step.runtime) != xnn_status_success) {
      error = "operators from #" + std::to_string(graph_.ops[step.ops.front()].index) +
              ": XNNPACK cannot build them";
      return false;
    }
    step.externals = std::move(externals);
    return true;
  }

  // External id k is bound to the buffer of externals[k], matching the ids given in buildRuntime;
  // this happens once, at load.
  bool bindBuffers(Step& step, std::string& error) {
    std::vector<xnn_external_value> values;
    for (std::size_t k = 0; k < step.externals.size(); ++k)
      values.push_back(xnn_external_value{static_cast<std::uint32_t>(k), buffers_[step.externals[k]].data()});
    if (xnn_setup_runtime(step.runtime, values.size(), values.data()) != xnn_status_success) {
      error = "operators from #" + std::to_string(graph_.ops[step.ops.front()].index) +
              ": XNNPACK cannot bind their buffers";
      return false;
    }
    return true;
  }

  ModelGraph graph_;
  std::vector<TensorInfo> inputs_;
  std::vector<TensorInfo> outputs_;
  std::vector<Step> steps_;
  std::vector<int> producer_;
  std::vector<bool> external_;
  std::vector<std::vector<float>> buffers_;
  std::vector<std::vector<float>> zeroBiases_;
  pthreadpool_t threadpool_ = nullptr;
  std::atomic<bool> inUse_{false};
  std::string error_;
};

}  // namespace

// The model bytes are released once the graph is loaded. Any failure leaves the interpreter null
// with the reason in error.
LoadResult Interpreter::fromBuffer(std::vector<std::uint8_t> bytes, const InterpreterOptions& options) {
  LoadResult result;
  ModelGraph graph;
  if (!loadModelGraph(bytes, graph, result.error)) return result;
  bytes.clear();
  bytes.shrink_to_fit();
  auto interpreter = std::make_unique<XnnInterpreter>();
  if (!interpreter->build(std::move(graph), options, result.error)) return result;
  result.interpreter = std::move(interpreter);
  return result;
}

// Opens at the end to learn the size and refuses anything over 256 MiB before allocating. It then
// rewinds, reads the file whole, and prefixes any load error with the path.
LoadResult Interpreter::fromFile(const std::string& path, const InterpreterOptions& options) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return LoadResult{nullptr, "cannot open model file " + path};
  const std::streamoff size = file.tellg();
  if (size < 0) return LoadResult{nullptr, "cannot read model file " + path};
  if (static_cast<std::uintmax_t>(size) > kMaxModelFileBytes) return LoadResult{nullptr, "model file too large: " + path};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return LoadResult{nullptr, "cannot read model file " + path};
  LoadResult result = fromBuffer(std::move(bytes), options);
  if (!result) result.error = path + ": " + result.error;
  return result;
}

}  // namespace ekyc_sdk::runtime
