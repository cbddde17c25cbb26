#pragma once
// A small interpreter for .tflite model files, with the facilities the engine
// needs: create from a file with options, tensor shapes and element types,
// set input 0, invoke, read output k, and a handle that lets one background
// worker use an interpreter that another thread loaded.
//
// Threading: an Interpreter is used by one thread at a time.  The engine hands
// a loaded interpreter to a worker through an InterpreterHandle and keeps at
// most one request in flight per worker; debug builds assert that no two
// threads are inside invoke() at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ekyc_sdk::runtime {

enum class ElementType { Float32, Float16, UInt8, Int8, Int32, Int64, Bool, Unknown };

struct TensorInfo {
  std::string name;
  ElementType type = ElementType::Unknown;
  std::vector<int> shape;        // e.g. {1, 256, 256, 3}
  std::size_t elementCount() const;
  std::size_t byteSize() const;
};

// "[1, 256, 256, 3]".
std::string shapeText(const std::vector<int>& shape);

struct InterpreterOptions {
  int numThreads = 1;            // threads of the kernel thread pool (1: run on the calling thread)
};

// Result of loading: an interpreter, or a clear error naming what is wrong.
class Interpreter;
struct LoadResult {
  std::unique_ptr<Interpreter> interpreter;  // null on failure
  std::string error;                          // empty on success
  explicit operator bool() const { return interpreter != nullptr; }
};

class Interpreter {
public:
  virtual ~Interpreter() = default;

  static LoadResult fromFile(const std::string& path, const InterpreterOptions& options = {});
  static LoadResult fromBuffer(std::vector<std::uint8_t> bytes, const InterpreterOptions& options = {});

  virtual std::size_t inputCount() const = 0;
  virtual std::size_t outputCount() const = 0;
  virtual const TensorInfo& input(std::size_t index) const = 0;
  virtual const TensorInfo& output(std::size_t index) const = 0;

  // Copies float data into input 0 (size must equal input(0).elementCount()).
  // Returns false with error() set when the size or type does not match.
  virtual bool setInput(std::span<const float> data) = 0;
  // Runs the model.  Returns false with error() set on failure.
  virtual bool invoke() = 0;
  // Output k as floats (valid until the next invoke()).
  virtual std::span<const float> outputData(std::size_t index) const = 0;
  virtual const std::string& error() const = 0;
};

// A non-owning handle to a loaded interpreter, passed to a worker thread in place
// of a native address.  The owner keeps the interpreter alive while workers may
// use it; exactly one thread uses it at a time.
struct InterpreterHandle {
  Interpreter* interpreter = nullptr;
  explicit operator bool() const { return interpreter != nullptr; }
};

}  // namespace ekyc_sdk::runtime
