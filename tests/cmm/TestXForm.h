// A transform with a known pixel routine, for tests of the row processors: it is a real cXForm
// (default-constructed, then given codes and a routine) whose routine mixes every input word
// into every output word, writes junk into the slots behind the colour channels and counts its
// calls. It reports its destruction through a flag.
#pragma once

#include <atomic>

#include "cmm/ColorFormat.h"
#include "cmm/XForm.h"

namespace Nemro::CMM::Test {

class TestXForm : public cXForm {
public:
    TestXForm(unsigned in, unsigned out, bool* destroyed = nullptr) : m_destroyed(destroyed)
    {
        inputFormat = in;
        outputFormat = out;
        routine = static_cast<Routine>(&TestXForm::Mix);
    }
    ~TestXForm() override
    {
        if (m_destroyed) *m_destroyed = true;
    }

    // Output word k depends on the input colour words and on k; slots from the colour count on
    // get junk that the processors must overwrite or ignore.
    void Mix(unsigned short const* in, unsigned short* out) const
    {
        calls.fetch_add(1, std::memory_order_relaxed);
        const int ci = std::max(PF_Channels(inputFormat), 3u);
        const int co = int(PF_Channels(outputFormat));
        uint32_t h = 2166136261u;
        for (int i = 0; i < ci; ++i) h = (h ^ in[i]) * 16777619u;
        for (int k = 0; k < co; ++k) {
            // Mostly the input word itself (so rows keep their edge values), stirred a little.
            const unsigned base = in[k < ci ? k : 0];
            out[k] = static_cast<unsigned short>(((h >> (k + 3)) & 7) == 0 ? (h >> 8) & 0xFFFF : base);
        }
        for (int k = co; k < 16; ++k) out[k] = static_cast<unsigned short>(0xBEEF + k);
    }

    mutable std::atomic<int> calls{0};

private:
    bool* m_destroyed = nullptr;
};

}  // namespace Nemro::CMM::Test
