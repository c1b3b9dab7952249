// Reference model of the engine's pixel operations for the tests: samples of any processed
// type held as doubles (a float sample is a double holding that float exactly), the
// conversions and products written from the rules with run-time type codes, each operation's
// shortcut test and per-pixel steps, and the evaluation of one block as a driver hands it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastorage/engine/BaseDataProcessing.h"

namespace EngineRef {

// Sample values of a run-time type.
double maxRT(int t);
double convRT(double v, int from, int to);
double mulRT(double x, double y, int t);
double quantRT(float o, int t);
int widerRT(int a, int b);
int sizeRT(int t);
const char* typeName(int t);

enum class Op { Invert, Dissolve, Min, Mul, InvertMul, AlphaBlend, CopyNotZero, Mul3, Ipol3, Ipol5 };
const char* opName(Op op);
int arity(Op op);
// Number of type codes a factory takes.
int codeCount(Op op);

struct OpSpec {
    Op op;
    int codes[4];        // factory codes: result, then arguments (ipol5: result, A, B, mask)
    bool setOpacity = false;
    float opacity = 1.0f;
    int seed = 0;        // dissolve factory seed

    int resultType() const { return codes[0]; }
    // Type of argument k (1..arity).
    int argType(int k) const;
    std::string describe() const;
};

// Makes the operation through its factory and sets the opacity when asked.
Nemro::DataStorage::DataProcessingPtr makeOp(const OpSpec& s);

// Every combination of processed types for an operation.
std::vector<OpSpec> allCombinations(Op op);

// One block as the driver hands it over: args[k] holds the block's samples of argument k row
// by row (w * h, compact); single[k] says whether that argument's tile counts as holding one
// value (then args[k] is uniform over the block); result holds the result's samples before
// the run and receives the expected samples. `tile` is the result tile's index and `place` the
// index of the block's first sample in that tile, (y mod 64) * 64 + (x mod 64).
void evaluateBlock(const OpSpec& s, int w, int h, const std::vector<std::vector<double>>& args,
                   const std::vector<bool>& single, std::vector<double>& result, int tile, int place = 0);

// Random samples of a type: frequent 0 and max, otherwise uniform (float: often k / 255).
double randomSample(int t, uint64_t& state);

// Typed buffers with rows 64 samples apart.
struct TypedBlock {
    int type = -1;
    std::vector<unsigned char> bytes;
    TypedBlock() = default;
    TypedBlock(int type, int samples) : type(type), bytes(size_t(samples) * sizeRT(type)) {}
    double get(int i) const;
    void set(int i, double v);
    void* data() { return bytes.data(); }
    const void* data() const { return bytes.data(); }
    void* at(int i) { return bytes.data() + size_t(i) * sizeRT(type); }
    const void* at(int i) const { return bytes.data() + size_t(i) * sizeRT(type); }
};

// Bitwise equality of two sample values (so that -0.0 differs from 0.0 and NaN equals NaN).
bool sameSample(double a, double b, int type);

}  // namespace EngineRef
