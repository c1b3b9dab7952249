// The rectangle list that keeps its first rectangles in the object: random sequences of every
// operation, in lockstep with std::vector, across the step from the object's own room to the
// heap and back (copies and moves of lists of both kinds, into lists of both kinds).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "datastorage/foundation/RectList.h"
#include "datastorage/foundation/Geometry.h"

namespace RectListTestLocal {

using Rect = Nemro::Detail::RectT<int>;
using List = Nemro::Detail::RectList<Rect, 4>;

TEST(RectList, EveryOperationAsAVectorDoesIt)
{
    std::mt19937 rng(41);
    auto any = [&](int n) { return int(rng() % unsigned(n)); };
    int serial = 0;
    auto fresh = [&] {
        ++serial;
        return Rect(serial, -serial, serial + 3, serial * 2);
    };
    for (int run = 0; run < 400; ++run) {
        List a, b;
        std::vector<Rect> va, vb;
        for (int step = 0; step < 60; ++step) {
            const int op = any(11);
            List& l = any(2) ? a : b;
            std::vector<Rect>& v = &l == &a ? va : vb;
            switch (op) {
            case 0:
            case 1:
            case 2: {
                const Rect r = fresh();
                l.push_back(r);
                v.push_back(r);
                break;
            }
            case 3:
                if (!v.empty()) {
                    // An element of the list itself, pushed while the list may grow.
                    const size_t i = size_t(any(int(v.size())));
                    l.push_back(l[i]);
                    v.push_back(v[i]);
                }
                break;
            case 4:
                if (!v.empty()) {
                    l.pop_back();
                    v.pop_back();
                }
                break;
            case 5:
                if (!v.empty()) {
                    const int i = any(int(v.size()));
                    l.erase(l.begin() + i);
                    v.erase(v.begin() + i);
                }
                break;
            case 6:
                if (any(4) == 0) {
                    l.clear();
                    v.clear();
                }
                break;
            case 7: {
                List c(a);
                b = c;
                vb = va;
                break;
            }
            case 8: {
                List c(std::move(a));
                EXPECT_TRUE(a.empty());
                a = std::move(b);
                EXPECT_TRUE(b.empty());
                b = std::move(c);
                std::swap(va, vb);
                break;
            }
            case 9:
                a.swap(b);
                std::swap(va, vb);
                break;
            default:
                {
                    const List& same = l;
                    l = same;  // assigned to itself, the list stays
                }
                break;
            }
            ASSERT_EQ(a, va) << "run " << run << " step " << step << " op " << op;
            ASSERT_EQ(b, vb) << "run " << run << " step " << step << " op " << op;
            ASSERT_GE(a.capacity(), a.size());
            ASSERT_EQ(std::vector<Rect>(a), va);
        }
    }
}

}  // namespace RectListTestLocal
