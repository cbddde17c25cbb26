/*
 * Turns the bytes of a .tflite file into a ModelGraph and checks every fact the executor later
 * relies on. loadModelGraph runs a Loader, which works on subgraph 0 in a fixed order: file
 * identity and flatbuffer verification, operator codes, tensor shapes and the memory they need,
 * constant data, subgraph inputs and outputs, then each operator in file order, and finally
 * whether every output gets computed. The Loader keeps two per-tensor flags, available_ and
 * produced_. They let each operator read only tensors that are already ready and stop any tensor
 * from being written twice. Any fault leaves the caller an empty graph and a message.
 */
#include "runtime/model_graph.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <flatbuffers/flatbuffers.h>

#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operator_codes.h"
#include "runtime/tflite_schema_generated.h"

namespace ekyc_sdk::runtime {
namespace {

ElementType elementTypeOf(fb::TensorType t) {
  switch (t) {
    case fb::TensorType_FLOAT32: return ElementType::Float32;
    case fb::TensorType_FLOAT16: return ElementType::Float16;
    case fb::TensorType_UINT8: return ElementType::UInt8;
    case fb::TensorType_INT8: return ElementType::Int8;
    case fb::TensorType_INT32: return ElementType::Int32;
    case fb::TensorType_INT64: return ElementType::Int64;
    case fb::TensorType_BOOL: return ElementType::Bool;
    // Types with no mapping become Unknown, and readTensorLayout refuses those.
    default: return ElementType::Unknown;
  }
}

std::size_t elementSize(ElementType t) {
  switch (t) {
    case ElementType::Float32: case ElementType::Int32: return 4;
    case ElementType::Float16: return 2;
    case ElementType::Int64: return 8;
    case ElementType::UInt8: case ElementType::Int8: case ElementType::Bool: return 1;
    case ElementType::Unknown: break;
  }
  // Reached only for Unknown, so 0 here means there is no element size.
  return 0;
}

// Bytes a constant takes once read: floats widened to float32, integers to int64.
std::uint64_t loadedConstantBytes(ElementType t, std::uint64_t elements) {
  // Element types that return 0 here (UInt8, Int8, Bool) cannot hold constant data. For example,
  // 1000 float16 elements count as 4000 bytes and 1000 int32 elements as 8000.
  switch (t) {
    case ElementType::Float32: case ElementType::Float16: return elements * 4;
    case ElementType::Int32: case ElementType::Int64: return elements * 8;
    default: return 0;
  }
}

float halfToFloat(std::uint16_t h) {
  // Moves the half's sign bit (bit 15) to float bit 31. Zero, subnormal, infinity/NaN and normal
  // inputs each take their own branch below.
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = (h >> 10) & 0x1Fu;
  std::uint32_t mantissa = h & 0x3FFu;
  std::uint32_t bits;
  if (exponent == 0) {
    if (mantissa == 0) {
      bits = sign;
    } else {  // subnormal: normalise
      // Each shift moves the mantissa left until its leading bit reaches bit 10, and e counts
      // those extra shifts. For h = 0x0001 the loop runs 10 times and leaves e = 9, so the
      // exponent is 127-15-9 = 103 and the mantissa is 0, giving 2^-24.
      int e = -1;
      do {
        ++e;
        mantissa <<= 1;
      } while ((mantissa & 0x400u) == 0);
      bits = sign | (static_cast<std::uint32_t>(127 - 15 - e) << 23) | ((mantissa & 0x3FFu) << 13);
    }
  } else if (exponent == 0x1F) {
    // An all-ones exponent stays all-ones in float32, so infinity stays infinity and a NaN keeps
    // its payload shifted into the top mantissa bits.
    bits = sign | 0x7F800000u | (mantissa << 13);
  } else {
    // A normal number is rebiased from 15 to 127 and its 10 mantissa bits are widened to 23.
    bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// An empty shape gives 1, so a tensor without a shape counts as a scalar. Returns -1 once the
// running product passes kMaxTensorElements.
std::int64_t checkedProduct(const std::vector<int>& shape) {
  std::int64_t n = 1;
  for (int d : shape) {
    n *= d;  // each d <= kMaxDimension and n <= kMaxTensorElements keeps this in range
    if (n > kMaxTensorElements) return -1;
  }
  return n;
}

// "768.0 MiB".
std::string megabytes(std::uint64_t bytes) {
  // Rounds to the nearest tenth of a MiB by adding half a MiB before the shift. For example,
  // 512<<20 bytes gives 5120 tenths, which prints "512.0 MiB".
  const std::uint64_t tenths = (bytes * 10 + (1u << 19)) >> 20;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
}

// Builds the validated graph; throws ModelError on the first fault.
class Loader {
public:
  Loader(std::span<const std::uint8_t> bytes, ModelGraph& graph) : bytes_(bytes), g_(graph) {}

  void run() {
    // The 8-byte minimum covers the root offset plus the 4-byte identifier, so the identifier
    // check never reads past the buffer.
    if (bytes_.size() < 8 || !flatbuffers::BufferHasIdentifier(bytes_.data(), fb::ModelIdentifier()))
      fail("not a .tflite model: file identifier \"TFL3\" missing");
    if (bytes_.size() >= FLATBUFFERS_MAX_BUFFER_SIZE) fail("model file too large");
    // Nesting depth is capped at 64 and the table count at 1000000. Only after VerifyModelBuffer
    // succeeds is it sound to follow offsets with GetModel.
    flatbuffers::Verifier verifier(bytes_.data(), bytes_.size(), 64, 1000000);
    if (!fb::VerifyModelBuffer(verifier)) fail("model file is corrupt: its structure does not verify");
    model_ = fb::GetModel(bytes_.data());
    if (model_->version() != 3) fail("unsupported model format version ", model_->version());
    if (!model_->subgraphs() || model_->subgraphs()->size() == 0) fail("model has no subgraph 0");
    subgraph_ = model_->subgraphs()->Get(0);
    if (!subgraph_) fail("model has no subgraph 0");
    // The order of these steps matters. Memory limits are checked before any constant is copied,
    // and inputs must be marked available before operators are read. The outputs can only be
    // judged after every operator has been seen.
    readOperatorCodes();
    readTensorLayout();
    readConstants();
    readInputsOutputs();
    readOperators();
    checkOutputsProduced();
  }

private:
  void readOperatorCodes() {
    const auto* codes = model_->operator_codes();
    if (!codes) return;
    for (flatbuffers::uoffset_t i = 0; i < codes->size(); ++i) {
      const fb::OperatorCode* c = codes->Get(i);
      // Newer files keep the code in builtin_code, older ones in the byte field.
      int code = 0;
      // The larger of the two fields wins, so a file that fills only one of them still resolves.
      if (c) code = std::max<int>(c->deprecated_builtin_code(), c->builtin_code());
      codes_.push_back(code);
      // Codes and names are indexed the same way as the file's operator_codes. An absent entry
      // becomes code 0 with no name.
      customNames_.push_back(c && c->custom_code() ? c->custom_code()->str() : std::string());
    }
  }

  static std::string label(std::size_t i, const std::string& name) {
    return "tensor " + std::to_string(i) + (name.empty() ? "" : " (" + name + ")");
  }

  // Shapes, types and buffer references of every tensor, and the memory they
  // will take, checked before any constant is read: constants count once per
  // file buffer however many tensors name it.
  void readTensorLayout() {
    const auto* tensors = subgraph_->tensors();
    // A null buffers table gives bufferCount 0, which makes any buffer reference fail below before
    // buffers is dereferenced.
    if (!tensors) fail("subgraph 0 has no tensors");
    const auto* buffers = model_->buffers();
    const std::size_t bufferCount = buffers ? buffers->size() : 0;
    std::uint64_t activationBytes = 0, constantBytes = 0;
    // Keyed by buffer and element type, so a buffer that tensors read as two different types is
    // counted twice, matching how readConstants stores it.
    std::map<std::pair<std::uint32_t, ElementType>, bool> counted;
    for (flatbuffers::uoffset_t i = 0; i < tensors->size(); ++i) {
      const fb::Tensor* t = tensors->Get(i);
      GraphTensor out;
      out.name = t->name() ? t->name()->str() : std::string();
      const std::string where = label(i, out.name);
      if (t->sparsity()) fail(where, ": sparse tensors are not supported");
      if (t->is_variable()) fail(where, ": variable tensors are not supported");
      out.type = elementTypeOf(t->type());
      if (out.type == ElementType::Unknown) fail(where, ": unsupported element type ", static_cast<int>(t->type()));
      if (const auto* shape = t->shape()) {
        if (shape->size() > static_cast<flatbuffers::uoffset_t>(kMaxRank))
          fail(where, ": rank ", shape->size(), " exceeds ", kMaxRank);
        for (flatbuffers::uoffset_t d = 0; d < shape->size(); ++d) {
          const int dim = shape->Get(d);
          if (dim < 1 || dim > kMaxDimension) fail(where, ": invalid dimension ", dim, " at axis ", d);
          out.shape.push_back(dim);
        }
      }
      const std::int64_t elements = checkedProduct(out.shape);
      if (elements < 0) fail(where, ": shape ", shapeText(out.shape), " has too many elements");
      out.elements = static_cast<std::size_t>(elements);

      if (t->buffer() >= bufferCount) fail(where, ": buffer index ", t->buffer(), " out of range (", bufferCount, " buffers)");
      const fb::Buffer* buffer = buffers->Get(t->buffer());
      if (buffer && (buffer->offset() != 0 || buffer->size() != 0))
        fail(where, ": data outside the flatbuffer is not supported");
      const auto* data = buffer ? buffer->data() : nullptr;
      if (data && data->size() > 0) {
        // For example, shape {3, 3} in float16 needs 9 * 2 = 18 bytes, and any other non-empty
        // size is refused.
        const std::uint64_t expected = static_cast<std::uint64_t>(elements) * elementSize(out.type);
        if (data->size() != expected)
          fail(where, ": buffer holds ", data->size(), " bytes but shape ", shapeText(out.shape), " needs ", expected);
        if (loadedConstantBytes(out.type, out.elements) == 0)
          fail(where, ": constant data of this element type is not supported");
        out.constant = true;
        // A tensor counts as constant only when its buffer holds data. Sharing a buffer under the
        // same type adds its bytes just once.
        if (!counted[{t->buffer(), out.type}]) {
          counted[{t->buffer(), out.type}] = true;
          constantBytes += loadedConstantBytes(out.type, out.elements);
        }
      } else {
        // Counted at 4 bytes per element whatever the stored type.
        activationBytes += static_cast<std::uint64_t>(elements) * 4;  // activations run as float32
      }
      g_.tensors.push_back(std::move(out));
    }
    // Both sums are bounded by the per-tensor element cap, and the whole check runs before any
    // constant is allocated.
    if (activationBytes + constantBytes > static_cast<std::uint64_t>(kMaxModelMemoryBytes))
      fail("model needs too much memory: its constants (", megabytes(constantBytes), ") and activations (",
           megabytes(activationBytes), ") exceed the ", megabytes(kMaxModelMemoryBytes), " a model may use");
  }

  // Reads each constant buffer once, in the element type a tensor gives it,
  // and lets every tensor naming that buffer share the result.
  void readConstants() {
    const auto* tensors = subgraph_->tensors();
    std::map<std::pair<std::uint32_t, ElementType>, std::size_t> firstReader;
    for (std::size_t i = 0; i < g_.tensors.size(); ++i) {
      GraphTensor& t = g_.tensors[i];
      if (!t.constant) continue;
      const std::uint32_t buffer = tensors->Get(static_cast<flatbuffers::uoffset_t>(i))->buffer();
      // The first tensor to name a buffer under a given type reads it. Later ones copy its shared
      // pointers, so they share the data without copying it.
      const auto [it, fresh] = firstReader.try_emplace({buffer, t.type}, i);
      if (!fresh) {
        t.floatData = g_.tensors[it->second].floatData;
        t.intData = g_.tensors[it->second].intData;
        continue;
      }
      // data() is non-null here because constant was set only when the buffer had bytes, and its
      // length was already matched to the shape.
      readConstant(t, model_->buffers()->Get(buffer)->data()->data());
    }
  }

  static void readConstant(GraphTensor& t, const std::uint8_t* p) {
    switch (t.type) {
      case ElementType::Float32: {
        auto values = std::make_shared<std::vector<float>>(t.elements);
        // memcpy is used because the flatbuffer gives no alignment guarantee for the raw bytes.
        std::memcpy(values->data(), p, t.elements * 4);
        t.floatData = std::move(values);
        break;
      }
      case ElementType::Float16: {
        auto values = std::make_shared<std::vector<float>>(t.elements);
        for (std::size_t k = 0; k < t.elements; ++k) {
          std::uint16_t h;
          std::memcpy(&h, p + 2 * k, 2);
          (*values)[k] = halfToFloat(h);
        }
        t.floatData = std::move(values);
        break;
      }
      case ElementType::Int32: {
        // int32 constants are widened to int64, so intData always holds 64-bit values.
        auto ints = std::make_shared<std::vector<std::int64_t>>(t.elements);
        for (std::size_t k = 0; k < t.elements; ++k) {
          std::int32_t v;
          std::memcpy(&v, p + 4 * k, 4);
          (*ints)[k] = v;
        }
        t.intData = std::move(ints);
        break;
      }
      case ElementType::Int64: {
        auto ints = std::make_shared<std::vector<std::int64_t>>(t.elements);
        std::memcpy(ints->data(), p, t.elements * 8);
        t.intData = std::move(ints);
        break;
      }
      default: break;  // refused by readTensorLayout
    }
  }

  int tensorIndex(std::int32_t v, const char* what) const {
    // Returns the index as an int so callers can use it directly as a position in g_.tensors.
    if (v < 0 || static_cast<std::size_t>(v) >= g_.tensors.size())
      fail(what, " tensor index ", v, " out of range (", g_.tensors.size(), " tensors)");
    return v;
  }

  void readInputsOutputs() {
    // Only subgraph inputs start out available. Operators add their outputs as they are read.
    available_.assign(g_.tensors.size(), false);
    if (!subgraph_->inputs() || subgraph_->inputs()->size() == 0) fail("subgraph 0 has no inputs");
    if (!subgraph_->outputs() || subgraph_->outputs()->size() == 0) fail("subgraph 0 has no outputs");
    for (std::int32_t v : *subgraph_->inputs()) {
      const int t = tensorIndex(v, "subgraph input");
      // Inputs must be distinct, non-constant float32 tensors, because the interpreter fills them
      // with floats at run time.
      if (std::find(g_.inputs.begin(), g_.inputs.end(), t) != g_.inputs.end()) fail("tensor ", t, " listed twice as input");
      if (g_.tensors[t].constant) fail("subgraph input tensor ", t, " holds constant data");
      if (g_.tensors[t].type != ElementType::Float32) fail("subgraph input tensor ", t, " is not float32");
      g_.inputs.push_back(t);
      available_[t] = true;
    }
    for (std::int32_t v : *subgraph_->outputs()) {
      const int t = tensorIndex(v, "subgraph output");
      if (g_.tensors[t].type != ElementType::Float32) fail("subgraph output tensor ", t, " is not float32");
      g_.outputs.push_back(t);
    }
  }

  void readOperators() {
    const auto* ops = subgraph_->operators();
    // With no operators, produced_ stays empty and checkOutputsProduced then accepts only outputs
    // that are themselves subgraph inputs.
    if (!ops) return;
    produced_.assign(g_.tensors.size(), false);
    std::map<std::string, int> counts;
    for (flatbuffers::uoffset_t i = 0; i < ops->size(); ++i) {
      const fb::Operator* op = ops->Get(i);
      if (op->opcode_index() >= codes_.size())
        fail("operator #", i, ": operator code index ", op->opcode_index(), " out of range (", codes_.size(), " codes)");
      const int code = codes_[op->opcode_index()];
      const char* name = builtinOperatorName(code);
      // A code without a registered name shows as, for example, "code 150".
      const std::string opName = *name ? name : "code " + std::to_string(code);
      // Counted before any refusal, but operatorCounts is only kept when the whole load succeeds.
      ++counts[opName];
      if (code == op::kCustom) fail("unsupported operator CUSTOM (", customNames_[op->opcode_index()], ")");
      if (code == op::kCall || code == op::kIf || code == op::kWhile || code == op::kCallOnce)
        fail("unsupported operator ", opName, ": control flow is not supported");
      const OperatorDef* def = findOperator(code);
      if (!def) fail("unsupported operator ", opName);

      GraphOp g;
      g.def = def;
      g.name = opName;
      g.index = static_cast<int>(i);
      OperatorCheck check(*op, g, "operator #" + std::to_string(i) + " (" + opName + ")", g_);
      // The generic index checks run before the operator's own check, so def->check can rely on
      // in-range indices and a filled inputs list.
      readOperands(check);
      def->check(check);
      produced_[g.output] = true;
      available_[g.output] = true;
      // A folded operator still marks its output available, so later operators can read it, but it
      // is left out of the execution list.
      if (!def->folded) g_.ops.push_back(std::move(g));
    }
    // std::map gives operatorCounts in name order, not file order.
    for (auto& [n, c] : counts) g_.operatorCounts.emplace_back(n, c);
  }

  // Index checks common to every operator: ranges, optional slots, no tensor
  // both read and written, nothing produced twice, inputs ready (no cycles).
  void readOperands(OperatorCheck& c) {
    const auto* ins = c.op.inputs();
    const auto* outs = c.op.outputs();
    // Only single-output operators are accepted.
    if (!outs || outs->size() != 1) c.fail("expected exactly one output");
    const int out = outs->Get(0);
    if (out < 0 || static_cast<std::size_t>(out) >= g_.tensors.size())
      c.fail("output tensor index ", out, " out of range (", g_.tensors.size(), " tensors)");
    if (ins) {
      for (flatbuffers::uoffset_t k = 0; k < ins->size(); ++k) {
        const int v = ins->Get(k);
        if (v == -1) {
          // -1 is allowed only at the one slot the operator unit declares optional, and it is kept
          // as -1 so input positions stay aligned.
          if (static_cast<int>(k) != c.out.def->optionalInput) c.fail("input ", k, " is absent (-1) but is not optional");
          c.out.inputs.push_back(-1);
          continue;
        }
        if (v < 0 || static_cast<std::size_t>(v) >= g_.tensors.size())
          c.fail("input tensor index ", v, " out of range (", g_.tensors.size(), " tensors)");
        if (v == out) c.fail("tensor ", v, " is both input and output");
        // Because operators are read in file order and an input must already be available, the
        // list is already a valid execution order and no cycle can pass.
        if (!available_[v] && !g_.tensors[v].constant)
          c.fail("input tensor ", v, " is neither constant, a subgraph input nor produced earlier");
        c.out.inputs.push_back(v);
      }
    }
    if (produced_[out]) c.fail("tensor ", out, " is produced twice");
    if (g_.tensors[out].constant) c.fail("output tensor ", out, " holds constant data");
    if (std::find(g_.inputs.begin(), g_.inputs.end(), out) != g_.inputs.end())
      c.fail("output tensor ", out, " is a subgraph input");
    c.out.output = out;
  }

  void checkOutputsProduced() {
    for (int t : g_.outputs)
      if (!available_[t] || g_.tensors[t].constant) fail("subgraph output tensor ", t, " is never computed");
  }

  std::span<const std::uint8_t> bytes_;
  ModelGraph& g_;
  const fb::Model* model_ = nullptr;
  const fb::SubGraph* subgraph_ = nullptr;
  std::vector<int> codes_;
  std::vector<std::string> customNames_;
  std::vector<bool> available_;
  std::vector<bool> produced_;
};

}  // namespace

bool loadModelGraph(std::span<const std::uint8_t> bytes, ModelGraph& graph, std::string& error) {
  // The graph is cleared both before and after a failed load, so the caller never sees a partial
  // graph.
  graph = ModelGraph{};
  try {
    Loader(bytes, graph).run();
    return true;
  } catch (const ModelError& e) {
    error = e.what();
  } catch (const std::bad_alloc&) {
    // Allocation failure while copying constants or growing vectors is turned into a load error
    // instead of escaping.
    error = "out of memory while loading the model";
  }
  graph = ModelGraph{};
  return false;
}

}  // namespace ekyc_sdk::runtime
