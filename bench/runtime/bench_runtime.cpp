// Inference time of the model runtime against the same network run directly
// on XNNPACK, single-threaded: as XNNPACK operators run back to back
// (RawXnnpack) and, for the face models, as one hand-built XNNPACK subgraph
// (RawSubgraph).  Networks: the face detection model and the face embedding
// model (a batch of two faces; from EKYC_SHARED_DIR) and a generated
// MobileNet V2 sized classifier.
//
// The ratio runtime / raw XNNPACK is printed after the runs, from the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include <xnnpack.h>

#include "ai_service/detector.h"
#include "runtime/interpreter.h"
#include "runtime/model_graph.h"
#include "runtime/operator.h"
#include "shared_folder.h"
#include "testing/model_writer.h"

namespace {

using namespace ekyc_sdk::runtime;

// Both face benchmarks (runtime and raw) read from this path; when the file is absent, readFile
// returns no bytes and the benchmark is skipped with this path in its message.
std::string faceModelPath() { return (ekyc_shared::folder() / "models/face_detection_back.tflite").string(); }
// Uses the path ekyc_shared::file reports when it has one; otherwise it falls back to the path
// under the shared folder, so the "not found" message still names a concrete file.
std::string embeddingModelPath() {
  const auto p = ekyc_shared::file("models/face_embedding_mobilefacenet.tflite");
  return p ? p->string() : (ekyc_shared::folder() / "models/face_embedding_mobilefacenet.tflite").string();
}

// A file that cannot be opened gives an empty vector, because the stream iterator ends at once;
// callers treat empty as "model not found".
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The generated classifier is built once, on the first call, and the same bytes are reused by both
// MobileNet benchmarks and all their repetitions, so generation cost stays out of the timings.
const std::vector<std::uint8_t>& mobileNet() {
  static const std::vector<std::uint8_t> bytes = mobileNetV2Classifier(224, 1001, 1.0f, 1, true);
  return bytes;
}

// The seed is fixed, so every benchmark and every repetition feeds the same values, and the
// runtime and raw runs of one network see identical input.
std::vector<float> randomInput(std::size_t n) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& x : v) x = d(rng);
  return v;
}

// The network as XNNPACK operators created and run one after the other, with
// one buffer per tensor; reshape and concatenation are plain copies.
class RawXnnpack {
public:
  // Creates and sets up every operator once, bound to fixed buffer pointers; run() only
  // re-executes them. Returns false at the first operator it cannot express, which the caller
  // reports as a skipped benchmark.
  bool build(const ModelGraph& g) {
    if (xnn_initialize(nullptr) != xnn_status_success) return false;
    g_ = &g;
    // Buffers are sized here and never resized afterwards, because each operator's setup captured
    // their data pointers; constant tensors get no buffer and are read from the graph instead.
    buffers_.resize(g.tensors.size());
    for (std::size_t t = 0; t < g.tensors.size(); ++t)
      if (!g.tensors[t].constant) buffers_[t].assign(g.tensors[t].elements + 16, 0.0f);
    for (const GraphOp& op : g.ops)
      if (!add(op)) return false;
    return true;
  }
  // Only real operators are deleted; copy steps hold no XNNPACK handle.
  ~RawXnnpack() {
    for (auto& s : steps_)
      if (s.op) xnn_delete_operator(s.op);
  }
  // The caller must write the input into this buffer rather than replace it, since the first
  // operator was set up with this exact pointer.
  float* input() { return buffers_[g_->inputs[0]].data(); }
  // Steps run in graph order, which is the order add() appended them; each step reads only buffers
  // filled by earlier steps.
  bool run() {
    for (const Step& s : steps_) {
      if (s.op) {
        if (xnn_run_operator(s.op, nullptr) != xnn_status_success) return false;
      } else {
        s.copy();
      }
    }
    return true;
  }

private:
  // Exactly one of the two members is used: an XNNPACK operator, or, for reshape and
  // concatenation, a copy closure.
  struct Step {
    xnn_operator_t op = nullptr;
    std::function<void()> copy;
  };
  // Chooses where an operator reads tensor t from: the model's stored values for constants,
  // otherwise that tensor's own buffer.
  const float* data(int t) const {
    return g_->tensors[t].constant ? g_->tensors[t].values().data() : buffers_[t].data();
  }
  // Translates one graph operator into a step; the fused activation becomes XNNPACK's output clamp
  // range.
  bool add(const GraphOp& op) {
    const GraphTensor& in = g_->tensors[op.inputs[0]];
    const GraphTensor& out = g_->tensors[op.output];
    float* y = buffers_[op.output].data();
    const float lo = activationMin(op.activation), hi = activationMax(op.activation);
    Step s;
    xnn_status st = xnn_status_success;
    switch (op.def->code) {
      case op::kConv2D:
      case op::kDepthwiseConv2D: {
        // Example: cin 32 and cout 64 with groups 1 give one group of 32 to 64 channels; a
        // depthwise op with cin 32 and multiplier 1 gives 32 groups of 1 to 1.
        const bool dw = op.def->code == op::kDepthwiseConv2D;
        const std::size_t cin = in.shape[3], cout = out.shape[3];
        // A zero bias is stored even when the model has one; the inner vectors keep their storage
        // when zeroBias_ grows, because moving a vector keeps its heap buffer.
        zeroBias_.emplace_back(cout, 0.0f);
        const float* bias = op.inputs.size() > 2 && op.inputs[2] >= 0 ? data(op.inputs[2]) : zeroBias_.back().data();
        st = xnn_create_convolution2d_nhwc_f32(
            op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH, op.filterW, op.strideH, op.strideW,
            op.dilationH, op.dilationW, dw ? cin : op.groups, dw ? 1 : cin / op.groups,
            dw ? op.depthMultiplier : cout / op.groups, cin, cout, data(op.inputs[1]), bias, lo, hi,
            dw ? XNN_FLAG_DEPTHWISE_CONVOLUTION : 0, &s.op);
        if (st == xnn_status_success)
          st = xnn_setup_convolution2d_nhwc_f32(s.op, in.shape[0], in.shape[1], in.shape[2], data(op.inputs[0]), y, nullptr);
        break;
      }
      case op::kAdd: {
        // The two input shapes are passed separately so XNNPACK broadcasts them, for example a
        // [1,8,8,32] tensor plus a [1,1,1,32] one.
        const GraphTensor& b = g_->tensors[op.inputs[1]];
        std::vector<std::size_t> as(in.shape.begin(), in.shape.end()), bs(b.shape.begin(), b.shape.end());
        st = xnn_create_add_nd_f32(lo, hi, 0, &s.op);
        if (st == xnn_status_success)
          st = xnn_setup_add_nd_f32(s.op, as.size(), as.data(), bs.size(), bs.data(), data(op.inputs[0]),
                                    data(op.inputs[1]), y, nullptr);
        break;
      }
      case op::kRelu:
      case op::kRelu6: {
        // The last dimension is the channel count and every other element forms rows; for example
        // [1,8,8,32] becomes 64 rows of 32.
        const std::size_t c = in.shape.back();
        // ReLU clamps to [0, infinity) and ReLU6 to [0, 6]; the op's fused activation range is not
        // used for these two.
        st = xnn_create_clamp_nc_f32(c, c, c, 0.0f, op.def->code == op::kRelu ? INFINITY : 6.0f, 0, &s.op);
        if (st == xnn_status_success) st = xnn_setup_clamp_nc_f32(s.op, in.elements / c, data(op.inputs[0]), y, nullptr);
        break;
      }
      case op::kMaxPool2D:
        st = xnn_create_max_pooling2d_nhwc_f32(op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH,
                                               op.filterW, op.strideH, op.strideW, 1, 1, in.shape[3], in.shape[3],
                                               in.shape[3], lo, hi, 0, &s.op);
        if (st == xnn_status_success)
          st = xnn_setup_max_pooling2d_nhwc_f32(s.op, in.shape[0], in.shape[1], in.shape[2], data(op.inputs[0]), y, nullptr);
        break;
      case op::kPad: {
        // The value written into the padded border; zero.
        static const float zero = 0.0f;
        std::vector<std::size_t> shape(in.shape.begin(), in.shape.end());
        std::vector<std::size_t> pre(op.padBefore.begin(), op.padBefore.end()), post(op.padAfter.begin(), op.padAfter.end());
        st = xnn_create_constant_pad_nd_x32(&zero, 0, &s.op);
        if (st == xnn_status_success)
          st = xnn_setup_constant_pad_nd_x32(s.op, shape.size(), shape.data(), pre.data(), post.data(),
                                             data(op.inputs[0]), y, nullptr);
        break;
      }
      case op::kReshape: {
        // Reshape keeps the element order, so the step copies the input buffer whole into the
        // output buffer at run time.
        const float* x = data(op.inputs[0]);
        const std::size_t n = in.elements;
        s.copy = [x, y, n] { std::memcpy(y, x, n * sizeof(float)); };
        break;
      }
      case op::kConcatenation: {
        // Concatenation along axis copies, for each outer index, one contiguous chunk of each
        // input in turn. Example: output [1,896,16] on axis 1 gives outer 1 and inner 16; inputs
        // of 512 and 384 rows give chunks of 8192 and 6144 floats.
        std::size_t outer = 1, inner = 1;
        for (int d = 0; d < op.axis; ++d) outer *= out.shape[d];
        for (std::size_t d = op.axis + 1; d < out.shape.size(); ++d) inner *= out.shape[d];
        std::vector<std::pair<const float*, std::size_t>> parts;
        // The part pointers are taken now, so each input's buffer must already exist; constant
        // inputs are read from the model's values.
        for (int t : op.inputs) parts.emplace_back(data(t), g_->tensors[t].shape[op.axis] * inner);
        s.copy = [parts, outer, y] {
          float* p = y;
          for (std::size_t o = 0; o < outer; ++o)
            for (const auto& [src, chunk] : parts) {
              std::memcpy(p, src + o * chunk, chunk * sizeof(float));
              p += chunk;
            }
        };
        break;
      }
      case op::kAveragePool2D:
        // Only the global pooling of the classifiers.
        if (out.shape[1] != 1 || out.shape[2] != 1 || op.filterH != in.shape[1] || op.filterW != in.shape[2]) return false;
        // The height and width are flattened into one spatial axis of length H*W, as XNNPACK's NWC
        // global pooling expects.
        st = xnn_create_global_average_pooling_nwc_f32(in.shape[3], in.shape[3], in.shape[3], lo, hi, 0, &s.op);
        if (st == xnn_status_success)
          st = xnn_setup_global_average_pooling_nwc_f32(s.op, in.shape[0], static_cast<std::size_t>(in.shape[1]) * in.shape[2],
                                                        data(op.inputs[0]), y, nullptr);
        break;
      case op::kFullyConnected: {
        // The weight shape is read as [outputs, inputs]; the batch is the input's elements divided
        // by the input width, for example 128 elements with weights [10,64] give a batch of 2.
        const std::vector<int>& w = g_->tensors[op.inputs[1]].shape;
        // Unlike convolution, a missing bias is passed as null instead of a zero vector.
        const float* bias = op.inputs.size() > 2 && op.inputs[2] >= 0 ? data(op.inputs[2]) : nullptr;
        st = xnn_create_fully_connected_nc_f32(w[1], w[0], w[1], w[0], data(op.inputs[1]), bias, lo, hi, 0, &s.op);
        if (st == xnn_status_success)
          st = xnn_setup_fully_connected_nc_f32(s.op, in.elements / w[1], data(op.inputs[0]), y, nullptr);
        break;
      }
      case op::kSoftmax: {
        // Softmax runs over the last dimension, one row per remaining element group, as the clamp
        // above does.
        const std::size_t c = in.shape.back();
        st = xnn_create_softmax_nc_f32(c, c, c, 0, &s.op);
        if (st == xnn_status_success) st = xnn_setup_softmax_nc_f32(s.op, in.elements / c, data(op.inputs[0]), y, nullptr);
        break;
      }
      default:
        // Operators the face model and the MobileNet family do not need here.
        return false;
    }
    // Any failed create or setup drops the step and fails the whole build.
    if (st != xnn_status_success) return false;
    steps_.push_back(std::move(s));
    return true;
  }

  const ModelGraph* g_ = nullptr;
  std::vector<std::vector<float>> buffers_;
  // Owns the zero biases, one per convolution.
  std::vector<std::vector<float>> zeroBias_;
  std::vector<Step> steps_;
};

// The network as one XNNPACK subgraph written directly against the subgraph
// API: every tensor an XNNPACK value, the concatenations copied afterwards.
// The model input, the concatenation inputs and the model outputs that no
// concatenation makes are external values.
class RawSubgraph {
public:
  ~RawSubgraph() {
    if (runtime_) xnn_delete_runtime(runtime_);
  }
  bool build(const ModelGraph& g) {
    // Builds the subgraph, creates its runtime and binds the external buffers once; run() then
    // only invokes it.
    if (xnn_initialize(nullptr) != xnn_status_success) return false;
    g_ = &g;
    // The model input and the concatenation inputs are external values; the
    // concatenation outputs are plain buffers filled after the subgraph.
    std::vector<bool> external(g.tensors.size(), false);
    external[g.inputs[0]] = true;
    // Model outputs are external so their results land in buffers this class owns.
    for (int t : g.outputs) external[t] = true;
    for (const GraphOp& op : g.ops)
      if (op.def->code == op::kConcatenation) {
        for (int t : op.inputs) external[t] = true;
        // Cleared after the inputs are marked, so a concatenation output is never an XNNPACK value
        // of its own, even when it is a model output: run() fills it by copying.
        external[op.output] = false;
      }
    std::vector<std::uint32_t> externalId(g.tensors.size(), XNN_INVALID_VALUE_ID);
    std::uint32_t count = 0;
    // External IDs are numbered densely from zero over non-constant external tensors; the count
    // becomes the subgraph's external value count.
    for (std::size_t t = 0; t < g.tensors.size(); ++t)
      if (external[t] && !g.tensors[t].constant) {
        externalId[t] = count++;
        buffers_[t].assign(g.tensors[t].elements + 16, 0.0f);
      }
    for (const GraphOp& op : g.ops)
      if (op.def->code == op::kConcatenation) buffers_[op.output].assign(g.tensors[op.output].elements, 0.0f);
    xnn_subgraph_t sg = nullptr;
    if (xnn_create_subgraph(count, 0, &sg) != xnn_status_success) return false;
    std::vector<std::uint32_t> id(g.tensors.size(), XNN_INVALID_VALUE_ID);
    // Defines each tensor as an XNNPACK value on first use and remembers its ID, so a tensor used
    // by several ops is defined once; constants carry the model's data pointer.
    const auto value = [&](int t) {
      if (id[t] != XNN_INVALID_VALUE_ID) return id[t];
      const GraphTensor& x = g.tensors[t];
      std::vector<std::size_t> dims(x.shape.begin(), x.shape.end());
      std::uint32_t flags = 0;
      if (externalId[t] != XNN_INVALID_VALUE_ID)
        flags = t == g.inputs[0] ? XNN_VALUE_FLAG_EXTERNAL_INPUT : XNN_VALUE_FLAG_EXTERNAL_OUTPUT;
      xnn_define_tensor_value(sg, xnn_datatype_fp32, dims.size(), dims.data(), x.constant ? x.values().data() : nullptr,
                              externalId[t], flags, &id[t]);
      return id[t];
    };
    bool ok = true;
    for (const GraphOp& op : g.ops) {
      const float lo = activationMin(op.activation), hi = activationMax(op.activation);
      const GraphTensor& in = g.tensors[op.inputs[0]];
      const GraphTensor& out = g.tensors[op.output];
      xnn_status st = xnn_status_success;
      switch (op.def->code) {
        case op::kConv2D:
        case op::kDepthwiseConv2D: {
          std::uint32_t bias = XNN_INVALID_VALUE_ID;
          // A missing bias becomes an internal static tensor of zeros, sized to the output
          // channels, whose storage is kept in zeroBias_.
          if (op.inputs.size() > 2 && op.inputs[2] >= 0) {
            bias = value(op.inputs[2]);
          } else {
            zeroBias_.emplace_back(out.shape[3], 0.0f);
            const std::size_t dims[1] = {static_cast<std::size_t>(out.shape[3])};
            xnn_define_tensor_value(sg, xnn_datatype_fp32, 1, dims, zeroBias_.back().data(), XNN_INVALID_VALUE_ID, 0, &bias);
          }
          if (op.def->code == op::kConv2D)
            st = xnn_define_convolution_2d(sg, op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH, op.filterW,
                                           op.strideH, op.strideW, op.dilationH, op.dilationW, op.groups,
                                           in.shape[3] / op.groups, out.shape[3] / op.groups, lo, hi,
                                           value(op.inputs[0]), value(op.inputs[1]), bias, value(op.output), 0);
          else
            st = xnn_define_depthwise_convolution_2d(sg, op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH,
                                                     op.filterW, op.strideH, op.strideW, op.dilationH, op.dilationW,
                                                     op.depthMultiplier, in.shape[3], lo, hi, value(op.inputs[0]),
                                                     value(op.inputs[1]), bias, value(op.output), 0);
          break;
        }
        case op::kAdd:
          st = xnn_define_add2(sg, lo, hi, value(op.inputs[0]), value(op.inputs[1]), value(op.output), 0);
          break;
        case op::kSub:
          st = xnn_define_subtract(sg, lo, hi, value(op.inputs[0]), value(op.inputs[1]), value(op.output), 0);
          break;
        case op::kMul:
          st = xnn_define_multiply2(sg, lo, hi, value(op.inputs[0]), value(op.inputs[1]), value(op.output), 0);
          break;
        case op::kRelu:
          st = xnn_define_clamp(sg, 0.0f, INFINITY, value(op.inputs[0]), value(op.output), 0);
          break;
        case op::kAbs:
          st = xnn_define_abs(sg, value(op.inputs[0]), value(op.output), 0);
          break;
        case op::kMaxPool2D:
          st = xnn_define_max_pooling_2d(sg, op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH, op.filterW,
                                         op.strideH, op.strideW, 1, 1, lo, hi, value(op.inputs[0]), value(op.output), 0);
          break;
        case op::kPad: {
          std::vector<std::size_t> pre(op.padBefore.begin(), op.padBefore.end()), post(op.padAfter.begin(), op.padAfter.end());
          st = xnn_define_static_constant_pad(sg, pre.data(), post.data(), 0.0f, value(op.inputs[0]), value(op.output), 0);
          break;
        }
        case op::kReshape: {
          std::vector<std::size_t> dims(out.shape.begin(), out.shape.end());
          st = xnn_define_static_reshape(sg, dims.size(), dims.data(), value(op.inputs[0]), value(op.output), 0);
          break;
        }
        case op::kConcatenation:
          // Not expressed in the subgraph; kept in graph order and performed by run() after
          // invocation.
          concats_.push_back(&op);
          break;
        default:
          st = xnn_status_unsupported_parameter;  // not used by the face models
      }
      // Definition continues after a failure, but any failure makes the build return false.
      ok = ok && st == xnn_status_success;
    }
    ok = ok && xnn_create_runtime_v2(sg, nullptr, 0, &runtime_) == xnn_status_success;
    // The subgraph is deleted whether or not runtime creation succeeded; only the runtime is kept.
    xnn_delete_subgraph(sg);
    if (!ok) return false;
    std::vector<xnn_external_value> values;
    for (std::size_t t = 0; t < g.tensors.size(); ++t)
      if (externalId[t] != XNN_INVALID_VALUE_ID) values.push_back({externalId[t], buffers_[t].data()});
    return xnn_setup_runtime(runtime_, values.size(), values.data()) == xnn_status_success;
  }
  float* input() { return buffers_[g_->inputs[0]].data(); }
  // After invocation, the concatenation inputs are in their external buffers, so the copies can
  // assemble each concatenation output in graph order.
  bool run() {
    if (xnn_invoke_runtime(runtime_) != xnn_status_success) return false;
    for (const GraphOp* op : concats_) {
      const auto& os = g_->tensors[op->output].shape;
      std::size_t outer = 1, inner = 1;
      for (int d = 0; d < op->axis; ++d) outer *= os[d];
      for (std::size_t d = op->axis + 1; d < os.size(); ++d) inner *= os[d];
      float* p = buffers_[op->output].data();
      for (std::size_t o = 0; o < outer; ++o)
        for (int t : op->inputs) {
          const std::size_t chunk = g_->tensors[t].shape[op->axis] * inner;
          std::memcpy(p, buffers_[t].data() + o * chunk, chunk * sizeof(float));
          p += chunk;
        }
    }
    return true;
  }

private:
  const ModelGraph* g_ = nullptr;
  xnn_runtime_t runtime_ = nullptr;
  std::map<std::size_t, std::vector<float>> buffers_;
  std::vector<std::vector<float>> zeroBias_;
  std::vector<const GraphOp*> concats_;
};

// Times the model runtime on the same seeded input as the raw versions, with setting the input
// counted inside each iteration.
void runtimeBenchmark(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
  LoadResult r = Interpreter::fromBuffer(bytes);
  if (!r) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  // The input length comes from the interpreter's first input, so the random vector always fills
  // it.
  const std::vector<float> input = randomInput(r.interpreter->input(0).elementCount());
  for (auto _ : state) {
    r.interpreter->setInput(input);
    if (!r.interpreter->invoke()) state.SkipWithError("invoke failed");
    // Taking the output's data keeps the compiler from discarding the invocation.
    benchmark::DoNotOptimize(r.interpreter->outputData(0).data());
  }
}

// Raw is RawXnnpack or RawSubgraph; both offer build(), input() and run() with the same meaning.
template <typename Raw>
void rawBenchmark(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
  ModelGraph graph;
  std::string error;
  if (!loadModelGraph(bytes, graph, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Raw raw;
  if (!raw.build(graph)) {
    state.SkipWithError("network cannot be built from XNNPACK operators");
    return;
  }
  const std::vector<float> input = randomInput(graph.tensors[graph.inputs[0]].elements);
  for (auto _ : state) {
    // The input copy is timed each iteration, matching the runtime's setInput, so both sides pay
    // for loading the input.
    std::memcpy(raw.input(), input.data(), input.size() * sizeof(float));
    if (!raw.run()) state.SkipWithError("run failed");
    // Forces the written output to count as used, since nothing reads it.
    benchmark::ClobberMemory();
  }
}

void BM_FaceModel_Runtime(benchmark::State& state) {
  const auto bytes = readFile(faceModelPath());
  // SkipWithError returns void, so the return exits at once with the benchmark marked skipped.
  if (bytes.empty()) return state.SkipWithError(("face model not found: " + faceModelPath()).c_str());
  runtimeBenchmark(state, bytes);
}
void BM_FaceModel_RawXnnpack(benchmark::State& state) {
  const auto bytes = readFile(faceModelPath());
  if (bytes.empty()) return state.SkipWithError(("face model not found: " + faceModelPath()).c_str());
  rawBenchmark<RawXnnpack>(state, bytes);
}
void BM_FaceModel_RawSubgraph(benchmark::State& state) {
  const auto bytes = readFile(faceModelPath());
  if (bytes.empty()) return state.SkipWithError(("face model not found: " + faceModelPath()).c_str());
  rawBenchmark<RawSubgraph>(state, bytes);
}
void BM_EmbeddingModel_Runtime(benchmark::State& state) {
  const auto bytes = readFile(embeddingModelPath());
  if (bytes.empty()) return state.SkipWithError(("embedding model not found: " + embeddingModelPath()).c_str());
  runtimeBenchmark(state, bytes);
}
void BM_EmbeddingModel_RawSubgraph(benchmark::State& state) {
  const auto bytes = readFile(embeddingModelPath());
  if (bytes.empty()) return state.SkipWithError(("embedding model not found: " + embeddingModelPath()).c_str());
  rawBenchmark<RawSubgraph>(state, bytes);
}
void BM_FaceDetector_Predict(benchmark::State& state) {
  // Whole detector path on a camera-sized frame: preprocessing, inference, decoding.
  ekyc_sdk::Detector detector;
  // loadModel is given the shared folder and finds the detection model itself; false skips the
  // benchmark.
  if (!detector.loadModel(ekyc_shared::folder().string())) return state.SkipWithError("face model not found");
  ekyc_sdk::RgbImage frame(720, 1280);
  std::mt19937 rng(1);
  // Fixed-seed random pixels with the top byte of each 32-bit value set, so every run predicts on
  // the same frame.
  for (auto& p : frame.pixels) p = rng() | 0xFF000000u;
  for (auto _ : state) benchmark::DoNotOptimize(detector.predict(frame));
}
void BM_MobileNetV2_Runtime(benchmark::State& state) { runtimeBenchmark(state, mobileNet()); }
void BM_MobileNetV2_RawXnnpack(benchmark::State& state) { rawBenchmark<RawXnnpack>(state, mobileNet()); }

}  // namespace

// The compared face and embedding benchmarks get 15 repetitions each and report only aggregates;
// the reporter below reads their medians.
BENCHMARK(BM_FaceModel_Runtime)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_FaceModel_RawXnnpack)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_FaceModel_RawSubgraph)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_EmbeddingModel_Runtime)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_EmbeddingModel_RawSubgraph)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
// The detector and MobileNet benchmarks use 5 repetitions.
BENCHMARK(BM_FaceDetector_Predict)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MobileNetV2_Runtime)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MobileNetV2_RawXnnpack)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the runtime / raw ratio of each network from the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Records each benchmark's median real and CPU times, keyed by function name such as
  // "BM_FaceModel_Runtime", as the aggregates arrive.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
  }
  // Runs after every benchmark has reported, so all medians are present; a pair is printed only
  // when both sides ran and the baseline's times are positive.
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::pair<const char*, const char*> pairs[] = {
        {"FaceModel", "RawXnnpack"}, {"FaceModel", "RawSubgraph"}, {"EmbeddingModel", "RawSubgraph"},
        {"MobileNetV2", "RawXnnpack"}};
    for (const auto& [net, baseline] : pairs) {
      const auto a = medians_.find(std::string("BM_") + net + "_Runtime");
      const auto b = medians_.find(std::string("BM_") + net + "_" + baseline);
      // Example: runtime 12 ms and raw 10 ms give a ratio of 1.200.
      if (a != medians_.end() && b != medians_.end() && b->second.first > 0 && b->second.second > 0)
        std::printf("%s medians: runtime %.3f ms (cpu %.3f), %s %.3f ms (cpu %.3f), ratio %.3f (cpu %.3f)\n",
                    net, a->second.first, a->second.second, baseline, b->second.first, b->second.second,
                    a->second.first / b->second.first, a->second.second / b->second.second);
      // The embedding check uses CPU time only; for example 10.5 ms against 10 ms is 1.05, within
      // 1.10, so it prints ok.
      if (a != medians_.end() && b != medians_.end() && std::string(net) == "EmbeddingModel" && b->second.second > 0)
        std::printf("  embedding: runtime within 1.10x of the hand-built subgraph (cpu): %s\n",
                    a->second.second / b->second.second <= 1.10 ? "ok" : "OVER");
    }
  }

private:
  std::map<std::string, std::pair<double, double>> medians_;  // real, cpu
};

int main(int argc, char** argv) {
  // Repetitions of the compared benchmarks are interleaved so that changing
  // load on a shared machine affects all of them alike (a later flag wins).
  std::vector<char*> args(argv, argv + argc);
  // Static so that the mutable char array the argument list points to outlives Initialize.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  // Placed right after the program name, ahead of the user's flags.
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  // The terminating null keeps the rebuilt array shaped like a real argv, while argc excludes it.
  args.push_back(nullptr);
  argv = args.data();
  argc = count;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // The custom reporter prints the usual console output and then the ratios.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
