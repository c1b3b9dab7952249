// Robustness of the profile reader against damaged data: valid profiles truncated, bit-flipped
// and with enlarged size fields, in a seeded loop. The reader must give its error or a profile
// that saves again; it must never crash, hang or allocate without bound.
#include <random>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include "IccTestSupport.h"
#include "MessageCapture.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

std::vector<QByteArray> Seeds()
{
    std::vector<QByteArray> seeds;
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    seeds.push_back(TakeLcms(cmsCreate_sRGBProfile()));
    seeds.push_back(TakeLcms(cmsCreateLab4Profile(nullptr)));
    seeds.push_back(TakeLcms(cmsCreateLab2Profile(nullptr)));
    seeds.push_back(TakeLcms(cmsCreateGrayProfile(cmsD50_xyY(), gamma)));
    cmsFreeToneCurve(gamma);
    // Lookup tables of every type.
    seeds.push_back(BuildProfile({{icSigAToB0Tag, Lut16Tag(3, 3, 3)}, {icSigBToA0Tag, Lut16Tag(3, 4, 2)},
                                  {icSigProfileDescriptionTag, TextTag("lut16")}},
                                 0x02100000, icSigOutputClass, icSigCmykData, icSigLabData));
    for (const char* name : {"colord/Crayons.icc", "CineLogCurve.icc"}) {
        QFile f(QStringLiteral("/usr/share/color/icc/") + QString::fromLatin1(name));
        if (f.open(QIODevice::ReadOnly) && f.size() < 2'000'000) seeds.push_back(f.readAll());
    }
    return seeds;
}

// Offsets of the 32-bit size and count fields of a profile: the header size, the tag count,
// each table entry's offset and size, and the first count words inside each tag.
std::vector<int> SizeFields(const QByteArray& b)
{
    std::vector<int> at = {0, 128};
    const uint32_t n = std::min<uint32_t>(GetU32(b, 128), 64);
    for (uint32_t i = 0; i < n && 144 + 12 * i <= uint32_t(b.size()); ++i) {
        at.push_back(int(136 + 12 * i));
        at.push_back(int(140 + 12 * i));
        const uint32_t offset = GetU32(b, int(136 + 12 * i));
        for (uint32_t k = 8; k <= 28; k += 4)
            if (offset + k + 4 <= uint32_t(b.size())) at.push_back(int(offset + k));
    }
    return at;
}

void LoadMustNotCrash(const QByteArray& bytes)
{
    cProfile::ptr_t p(new cProfile());
    if (p->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        QBuffer out;
        p->Save(out);  // whatever it says, it must not crash
        (void)p->TakeProductName();
        (void)p->IsMatrixShaper();
    }
}

TEST(IccFuzz, DamagedProfilesGiveAnErrorOrAProfile)
{
    const std::vector<QByteArray> seeds = Seeds();
    ASSERT_GE(seeds.size(), 5u);
    std::mt19937 rng(20240601);
    const uint32_t bigValues[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000000u, 0x00FFFFFFu, 0x0000FFFFu, 65536u, 0u, 1u, 2u};
    MessageCapture quiet;
    int iterations = 0;
    for (const QByteArray& seed : seeds) {
        LoadMustNotCrash(seed);
        const std::vector<int> fields = SizeFields(seed);
        for (int round = 0; round < 250; ++round, ++iterations) {
            QByteArray b = seed;
            switch (round % 4) {
            case 0:  // truncate
                b.truncate(int(rng() % uint32_t(b.size())));
                break;
            case 1: {  // flip bits
                const int flips = 1 + int(rng() % 8);
                for (int k = 0; k < flips; ++k) {
                    const int at = int(rng() % uint32_t(b.size()));
                    b[at] = char(b[at] ^ char(1 << (rng() % 8)));
                }
                break;
            }
            case 2: {  // enlarge or zero a size field
                const int at = fields[rng() % fields.size()];
                if (at + 4 <= b.size()) PutU32(b, at, bigValues[rng() % std::size(bigValues)]);
                break;
            }
            default: {  // small counts inside tags: single bytes set to extreme values
                const int at = 128 + int(rng() % uint32_t(std::max(1, b.size() - 128)));
                if (at < b.size()) b[at] = char((rng() & 1) ? 0xFF : 0x02);
                break;
            }
            }
            LoadMustNotCrash(b);
        }
    }
    EXPECT_GT(iterations, 1000);
}

}  // namespace
