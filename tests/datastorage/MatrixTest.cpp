/*
 * Tests MatrixDynamic and its free functions: inversion, products, sums, reshaping, and ownership
 * of elements. Small matrices are written as row lists through make, and maxDiff reduces a
 * comparison to one number, where 0.0 demands exact equality and a small bound allows for
 * rounding. Failures go through a parameterized table that pairs a call with its exact message.
 * Sizes are given as width then height, while elements are addressed as row then column, so
 * Size(3, 2) has two rows and three columns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datastorage/foundation/Matrix.h"
#include "support/Random.h"

namespace MatrixTestLocal {

using namespace Nemro;
using Matrix = MatrixDynamic<double>;
using Size = Detail::SizeT<int>;

namespace {

// Rows given as lists; all rows of one length.
Matrix make(const std::vector<std::vector<double>>& rows)
{
    // The width comes from the first row, and an empty list gives a 0 by 0 matrix without reading
    // rows[0].
    const int h = int(rows.size());
    const int w = h ? int(rows[0].size()) : 0;
    Matrix m(Size(w, h));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) m(r, c) = rows[size_t(r)][size_t(c)];
    return m;
}

Matrix unit(int n)
{
    Matrix m;
    m.MakeUnit(Size(n, n));
    return m;
}

// Largest absolute difference between matching elements, or 0 for two empty matrices. A size
// mismatch is reported as a test failure of its own.
double maxDiff(const Matrix& a, const Matrix& b)
{
    EXPECT_EQ(a.size(), b.size());
    double d = 0;
    for (int r = 0; r < a.height(); ++r)
        for (int c = 0; c < a.width(); ++c) d = std::max(d, std::abs(a(r, c) - b(r, c)));
    return d;
}

// Turns a throw into a string so that one comparison covers both outcomes: a call that does not
// throw returns a text that matches no expected message.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {  // callers handle it as a standard exception
        return e.what();
    }
    return "(no exception)";
}

// ---- Failures and their messages --------------------------------------------------------

struct ErrorCase {
    std::string name;
    std::function<void()> call;
    std::string message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class MatrixErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MatrixErrorTest, ThrowsWithMessage)
{
    EXPECT_EQ(messageOf(GetParam().call), GetParam().message);
}

// The messages show which route Invert takes: a single row, a single column or an empty matrix
// fails in Invert itself, a 3 by 3 matrix in Invert3by3, and other square sizes in InvertNbyN.
// Invert3by3Tiny has determinant 1e-18, which counts as singular there. The names become part of
// the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MatrixErrorTest,
    ::testing::Values(
        ErrorCase{"InvertRow", [] { Invert(make({{1, 2, 3}})); }, "Matrix Invert error"},
        ErrorCase{"InvertColumn", [] { Invert(make({{1}, {2}, {3}})); }, "Matrix Invert error"},
        ErrorCase{"InvertEmpty", [] { Invert(Matrix()); }, "Matrix Invert error"},
        ErrorCase{"Invert3by3Tiny", [] { Invert(Matrix::AsDiagonal({1e-6, 1e-6, 1e-6})); }, "Matrix Invert3by3 error"},
        ErrorCase{"Invert3by3Singular", [] { Invert(make({{1, 2, 3}, {2, 4, 6}, {0, 1, 1}})); },
                  "Matrix Invert3by3 error"},
        ErrorCase{"Invert3by3NotSquare", [] { Invert3by3(make({{1, 0}, {0, 1}})); }, "Matrix Invert3by3 error"},
        ErrorCase{"InvertNbyNSingular2", [] { Invert(make({{1, 2}, {2, 4}})); }, "Matrix InvertNbyN error"},
        ErrorCase{"InvertNbyNZero", [] { Invert(Matrix(Size(4, 4))); }, "Matrix InvertNbyN error"},
        ErrorCase{"InvertNbyNSingular4",
                  [] { Invert(make({{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 1}, {1, 0, 1, 0}})); },
                  "Matrix InvertNbyN error"},
        ErrorCase{"InvertNbyNZeroColumn",
                  [] { Invert(make({{1, 2, 0, 4}, {0, 1, 0, 1}, {3, 3, 0, 5}, {2, 0, 0, 1}})); },
                  "Matrix InvertNbyN error"},
        ErrorCase{"InvertNbyNNotSquare", [] { InvertNbyN(make({{1, 0, 0}, {0, 1, 0}})); }, "Matrix InvertNbyN error"},
        ErrorCase{"ProductMismatch", [] { (void)(make({{1, 2, 3}, {4, 5, 6}}) * make({{1, 2, 3}, {4, 5, 6}})); },
                  "Matrix operator* error"},
        ErrorCase{"VectorMismatch", [] { (void)(make({{1, 2, 3}}) * std::vector<double>{1, 2}); },
                  "Matrix operator* error"},
        ErrorCase{"PointNeedsTwoColumns", [] { (void)(make({{1, 2, 3}, {4, 5, 6}}) * DPoint(1, 2)); },
                  "Matrix operator* error"},
        ErrorCase{"PointNeedsTwoRows", [] { (void)(make({{1, 2}}) * DPoint(1, 2)); }, "Matrix operator* error"},
        ErrorCase{"SumMismatch", [] { (void)(make({{1, 2}}) + make({{1}, {2}})); }, "Matrix operator+ error"}),
    [](const auto& info) { return info.param.name; });

TEST(Matrix, ErrorIsRuntimeError)
{
    EXPECT_THROW(Invert(make({{1, 2}, {2, 4}})), MatrixError);
    // Callers may catch the standard type without knowing MatrixError, so the inheritance is part
    // of the contract.
    EXPECT_THROW(Invert(make({{1, 2}, {2, 4}})), std::runtime_error);
}

// ---- Inversion ----------------------------------------------------------------------------

// A zero on the diagonal of an invertible matrix needs a row exchange.
TEST(Matrix, InvertsPermutationMatrices)
{
    const Matrix swap2 = make({{0, 1}, {1, 0}});
    EXPECT_EQ(maxDiff(Invert(swap2), swap2), 0.0);

    const Matrix p4 = make({{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}});
    // The inverse of a permutation matrix is its transpose. Only zeros and ones take part, so the
    // result must be exact.
    EXPECT_EQ(maxDiff(Invert(p4), p4.Transpose()), 0.0);

    const Matrix p3 = make({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}});
    EXPECT_EQ(maxDiff(Invert(p3), p3.Transpose()), 0.0);

    const Matrix zeroCorner = make({{0, 2, 1, 0}, {3, 0, 0, 1}, {0, 0, 4, 0}, {1, 1, 0, 5}});
    EXPECT_LT(maxDiff(zeroCorner * Invert(zeroCorner), unit(4)), 1e-12);
}

// The determinant here is 1e-24, smaller than the one Invert3by3 refuses in the error table, yet
// this size must invert. The two routes therefore cannot share one determinant limit. The
// tolerance of 1e-6 on values of 1e6 is a relative error of 1e-12.
TEST(Matrix, TinyDiagonalFourByFourInverts)
{
    const Matrix inv = Invert(Matrix::AsDiagonal({1e-6, 1e-6, 1e-6, 1e-6}));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(inv(r, c), r == c ? 1e6 : 0.0, 1e-6);
}

TEST(Matrix, Invert3by3ByCofactors)
{
    // 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1, so dividing by the determinant adds no
    // rounding and the cofactors can be compared exactly.
    const Matrix a = make({{1, 2, 3}, {0, 1, 4}, {5, 6, 0}});  // determinant 1: exact
    EXPECT_EQ(maxDiff(Invert3by3(a), make({{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}})), 0.0);
    EXPECT_EQ(maxDiff(Invert(a), Invert3by3(a)), 0.0);
}

Matrix randomWellConditioned(TestSupport::Random& rnd, int n)
{
    // Diagonally dominant after a random row permutation: invertible, condition number small,
    // and zeros on the diagonal are common.
    Matrix m(Size(n, n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) m(r, c) = rnd.uniformReal(-1, 1);
    // Random entries lie within -1 and 1, so the diagonal ends up with a magnitude of at least n
    // while the rest of its row sums to at most n - 1. For n = 2 that is at least 2 against at
    // most 1, which guarantees an inverse.
    for (int i = 0; i < n; ++i) m(i, i) += (rnd.chance(0.5) ? 1 : -1) * (n + 1.0);
    Matrix p(Size(n, n));
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), rnd.engine());
    // Row i of p * m is row order[i] of m. This relies on Matrix(Size) starting out with zeros,
    // since only the ones are written.
    for (int i = 0; i < n; ++i) p(i, order[size_t(i)]) = 1.0;
    return p * m;
}

TEST(Matrix, RandomInverseGivesUnit)
{
    // A fixed seed makes a failing trial repeatable. Sizes from 2 to 8 include 3, so the cofactor
    // route is exercised as well as the general one.
    TestSupport::Random rnd(113);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = rnd.uniform(2, 8);
        const Matrix a = randomWellConditioned(rnd, n);
        const Matrix inv = Invert(a);
        ASSERT_EQ(inv.size(), Size(n, n));
        EXPECT_LT(maxDiff(a * inv, unit(n)), 1e-12) << "trial " << trial << " n " << n;
        EXPECT_LT(maxDiff(inv * a, unit(n)), 1e-12) << "trial " << trial << " n " << n;
    }
}

TEST(Matrix, LeftPseudoInverseOfTallMatrix)
{
    const Matrix a = make({{1, 2}, {3, 4}, {5, 7}});
    const Matrix x = Invert(a);
    ASSERT_EQ(x.size(), Size(3, 2));  // two rows, three columns
    // Only x * a is checked: a * x would be 3 by 3 with rank 2 at most, so it can never be the
    // unit matrix.
    EXPECT_LT(maxDiff(x * a, unit(2)), 1e-12);
}

TEST(Matrix, InvertWithHelperMatrix)
{
    const Matrix a = make({{1, 2}, {3, 4}, {5, 7}});
    const Matrix b = make({{1, 0, 1}, {0, 1, 1}});  // 2 x 3: the transposed size of a
    const Matrix x = Invert(a, b);
    ASSERT_EQ(x.size(), Size(3, 2));
    EXPECT_LT(maxDiff(x * a, unit(2)), 1e-12);
    // The helper replaces the transpose in the pseudo-inverse, so b * a must be invertible. Here
    // it is {{6, 9}, {8, 11}} with determinant -6, and x * a = Invert(b * a) * (b * a) gives the
    // unit matrix.
    EXPECT_LT(maxDiff(x, Invert(b * a) * b), 0.0 + 1e-15);
    // A square matrix, or a helper of the wrong size, falls back to the plain inverse.
    const Matrix sq = make({{0, 1}, {1, 0}});
    EXPECT_EQ(maxDiff(Invert(sq, b), Invert(sq)), 0.0);
    EXPECT_EQ(maxDiff(Invert(a, a), Invert(a)), 0.0);
}

// A failed inversion must not leave a half-reduced matrix with the caller.
TEST(Matrix, ArgumentsUnchangedByFailure)
{
    const Matrix a = make({{1, 2}, {2, 4}});
    const Matrix copy = a;
    EXPECT_THROW(Invert(a), MatrixError);
    EXPECT_EQ(maxDiff(a, copy), 0.0);
}

// ---- Products, sums and shapes ----------------------------------------------------------

TEST(Matrix, ProductsSumsInOrder)
{
    const Matrix a = make({{1, 2, 3}, {4, 5, 6}});
    const Matrix b = make({{7, 8}, {9, 10}, {11, 12}});
    // The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58.
    EXPECT_EQ(maxDiff(a * b, make({{58, 64}, {139, 154}})), 0.0);
    EXPECT_EQ(a * std::vector<double>({1, 0, -1}), std::vector<double>({-2, -2}));
    EXPECT_EQ(maxDiff(2.0 * a, make({{2, 4, 6}, {8, 10, 12}})), 0.0);
    EXPECT_EQ(maxDiff(a + a, 2.0 * a), 0.0);

    // Terms are added one at a time from k = 0: (1e16 + 1) - 1e16 is 0 in double, not 1.
    const Matrix row = make({{1e16, 1, -1e16}});
    const Matrix ones = make({{1}, {1}, {1}});
    EXPECT_EQ((row * ones)(0, 0), 0.0);
    // The matrix-vector product must add in the same order as the matrix product, or the two would
    // differ in their last digits.
    EXPECT_EQ((row * std::vector<double>({1, 1, 1}))[0], 0.0);
}

// The point acts as a column of two: (1 - 2, 3 - 4) = (-1, -1). Rows after the second are ignored,
// while fewer than two rows is an error in the table above.
TEST(Matrix, ProductWithPointUsesFirstTwoRows)
{
    const Matrix a = make({{1, 2}, {3, 4}, {100, 100}});
    const DPoint p = a * DPoint(1, -1);
    EXPECT_EQ(p, DPoint(-1, -1));
}

// Unlike operator*, which throws for these same operands, the in-place form ignores a mismatch. A
// fitting product may change the shape: 2 by 3 becomes 2 by 2 here.
TEST(Matrix, InPlaceProduct)
{
    Matrix a = make({{1, 2, 3}, {4, 5, 6}});
    const Matrix before = a;
    a *= make({{1, 2, 3}, {4, 5, 6}});  // sizes do not fit: unchanged, nothing thrown
    EXPECT_EQ(maxDiff(a, before), 0.0);
    a *= make({{7, 8}, {9, 10}, {11, 12}});
    EXPECT_EQ(maxDiff(a, make({{58, 64}, {139, 154}})), 0.0);
}

TEST(Matrix, MakeUnit)
{
    Matrix m = make({{5, 6, 7}});
    const Matrix before = m;
    m.MakeUnit(Size(3, 2));  // not square: no change
    EXPECT_EQ(maxDiff(m, before), 0.0);
    m.MakeUnit(Size(3, 3));
    EXPECT_EQ(maxDiff(m, make({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})), 0.0);
    // Size 0 by 0 counts as square, so it empties the matrix instead of being ignored.
    m.MakeUnit(Size(0, 0));
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(m.size(), Size(0, 0));
}

// Resize works on the flat row-by-row sequence, not on positions: 1 to 6 stay in order while the
// row length changes. Growing to eight elements appends zeros, and shrinking keeps the front of
// the sequence.
TEST(Matrix, ResizeKeepsStorageOrder)
{
    Matrix m = make({{1, 2}, {3, 4}, {5, 6}});  // 3 rows, 2 columns
    m.Resize(Size(3, 2));                      // 2 rows, 3 columns
    EXPECT_EQ(maxDiff(m, make({{1, 2, 3}, {4, 5, 6}})), 0.0);
    m.Resize(Size(2, 4));
    EXPECT_EQ(maxDiff(m, make({{1, 2}, {3, 4}, {5, 6}, {0, 0}})), 0.0);
    m.Resize(Size(1, 1));
    EXPECT_EQ(maxDiff(m, make({{1}})), 0.0);
}

TEST(Matrix, AsDiagonalAndTranspose)
{
    EXPECT_TRUE(Matrix::AsDiagonal({}).isEmpty());
    EXPECT_EQ(maxDiff(Matrix::AsDiagonal({1, 2}), make({{1, 0}, {0, 2}})), 0.0);
    EXPECT_EQ(maxDiff(make({{1, 2, 3}, {4, 5, 6}}).Transpose(), make({{1, 4}, {2, 5}, {3, 6}})), 0.0);
}

TEST(Matrix, CopyOwnsItsElements)
{
    Matrix a = make({{1, 2}, {3, 4}});
    Matrix b = a;
    b(0, 0) = 9;
    EXPECT_EQ(a(0, 0), 1.0);
    Matrix c = std::move(b);
    EXPECT_EQ(c(0, 0), 9.0);
    // The moved-to matrix must report its own storage, not a pointer left over from the source.
    EXPECT_EQ(c.data(), &c(0, 0));
}

// Elements that own a resource are released when the matrix shrinks, the last one first.
struct Node {
    // Points at the log of the running test; while it is null, destructors record nothing.
    static std::vector<int>* released;
    std::unique_ptr<int> texture;
    Node() = default;
    // Moving leaves the source's texture null, so a moved-from node logs nothing and each value is
    // recorded once, when its final holder is destroyed.
    Node(Node&&) = default;
    Node& operator=(Node&&) = default;
    ~Node()
    {
        if (texture && released) released->push_back(*texture);
    }
};
std::vector<int>* Node::released = nullptr;

TEST(Matrix, ResizeReleasesNodesLastFirst)
{
    std::vector<int> released;
    Node::released = &released;
    {
        // The grid lives in an inner scope so that its remaining nodes are destroyed before the
        // total is checked.
        MatrixDynamic<Node> grid(Size(3, 2));
        for (int i = 0; i < 6; ++i) grid.data()[i].texture = std::make_unique<int>(i);
        // Six nodes become four: 5 and then 4 are destroyed. Node 3 now sits at row 1, column 1,
        // since 1 * 2 + 1 = 3.
        grid.Resize(Size(2, 2));
        EXPECT_EQ(released, (std::vector<int>{5, 4}));
        EXPECT_EQ(*grid(1, 1).texture, 3);
        grid.Resize(Size(3, 3));
        // Element 8 is new after growing to nine, so it holds no texture.
        EXPECT_FALSE(grid(2, 2).texture);
    }
    // Nodes 0 to 3 add four entries to the earlier two. A higher count would mean that growing had
    // duplicated or dropped a node.
    EXPECT_EQ(released.size(), 6u);
    // The log is a local vector, so the static pointer must not outlive it.
    Node::released = nullptr;
}

}  // namespace

}  // namespace MatrixTestLocal
