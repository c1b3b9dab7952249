// A type standing for one integer constant; template members take it to pick a variant at
// compile time.
#pragma once

namespace Nemro {

template <int N>
struct Int2Type {
    enum { value = N };
};

}  // namespace Nemro
