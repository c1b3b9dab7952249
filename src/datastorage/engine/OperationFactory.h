// Turning run-time sample-type codes into an instance of an operation class template.
//
// The generic operations are class templates over ChannelType codes (result first, then the
// arguments); these dispatchers accept only the processed codes -1, -2 and -3 and instantiate
// every combination. Include this header only in the .cpp that defines an operation family.
#pragma once

#include <type_traits>

#include <QtGlobal>

#include "datastorage/engine/BaseDataProcessing.h"

namespace Nemro::DataStorage {

namespace Dispatch {

inline bool isProcessedType(int code) { return code == -1 || code == -2 || code == -3; }

// Calls f with std::integral_constant<int, code> for a processed code.
template <typename F>
inline decltype(auto) withTypeCode(int code, F&& f)
{
    switch (code) {
    case -1: return f(std::integral_constant<int, -1>{});
    case -2: return f(std::integral_constant<int, -2>{});
    default: return f(std::integral_constant<int, -3>{});
    }
}

// An operation with the only reference held by the handle.
template <typename Op>
inline DataProcessingPtr makeOperation()
{
    return DataProcessingPtr(new Op());
}

}  // namespace Dispatch

// Two codes: the result's and one argument's.
template <template <int, int> class Op>
DataProcessingPtr tGetDataProcessing(int r, int a)
{
    if (!Dispatch::isProcessedType(r) || !Dispatch::isProcessedType(a)) {
        qCritical("( %d, %d ) unsupported parameters type\n", r, a);
        return {};
    }
    return Dispatch::withTypeCode(r, [&](auto R) {
        return Dispatch::withTypeCode(a, [&](auto A) { return Dispatch::makeOperation<Op<R(), A()>>(); });
    });
}

// Three codes: the result's and two arguments'.
template <template <int, int, int> class Op>
DataProcessingPtr tGetDataProcessing(int r, int a, int b)
{
    if (!Dispatch::isProcessedType(r) || !Dispatch::isProcessedType(a) || !Dispatch::isProcessedType(b)) {
        qCritical("( %d, %d, %d ) unsupported parameters type\n", r, a, b);
        return {};
    }
    return Dispatch::withTypeCode(r, [&](auto R) {
        return Dispatch::withTypeCode(a, [&](auto A) {
            return Dispatch::withTypeCode(b, [&](auto B) { return Dispatch::makeOperation<Op<R(), A(), B()>>(); });
        });
    });
}

// Four codes; the message names the first three.
template <template <int, int, int, int> class Op>
DataProcessingPtr tGetDataProcessing4(int r, int a, int b, int c)
{
    if (!Dispatch::isProcessedType(r) || !Dispatch::isProcessedType(a) || !Dispatch::isProcessedType(b) ||
        !Dispatch::isProcessedType(c)) {
        qCritical("( %d, %d, %d ) unsupported parameters type\n", r, a, b);
        return {};
    }
    return Dispatch::withTypeCode(r, [&](auto R) {
        return Dispatch::withTypeCode(a, [&](auto A) {
            return Dispatch::withTypeCode(b, [&](auto B) {
                return Dispatch::withTypeCode(c, [&](auto C) { return Dispatch::makeOperation<Op<R(), A(), B(), C()>>(); });
            });
        });
    });
}

}  // namespace Nemro::DataStorage
