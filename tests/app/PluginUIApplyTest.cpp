// Apply of a document whose canvas no longer matches the host's image: a crop makes it smaller,
// larger or moves its content, and the write-back puts the document's composite at the image's
// top left corner, cuts off what lies beyond the image and leaves zero samples where the document
// does not reach (transparent where the host takes the alpha, the host's colour kept under them).
// Sizes around the tile side, 8 and 16 bits and float, with and without alpha.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/PluginUI.h"
#include "gui/WarningDlg.h"
#include "document/filters/ImageModeHelpers.h"
#include "document/workspace/WorkSpace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PluginUIApplyTestLocal {

namespace PI = Nemro::Platform;
namespace Doc = Nemro::Document;
using Nemro::AppTest::ApplicationFixture;
using Nemro::AppTest::LocalHost;
using Nemro::Detail::RectT;

namespace {

struct HostMode {
    const char* name;
    int mode;
    int colours;
    int bytes;
    bool everyCrop; // otherwise only the crops marked for every mode
};

const HostMode Modes[] = {
    {"RGB8", PI::plugInModeRGBColor, 3, 1, true},
    {"RGB16", PI::plugInModeRGB48, 3, 2, true},
    {"Gray8", PI::plugInModeGrayScale, 1, 1, false},
    {"Gray16", PI::plugInModeGray16, 1, 2, false},
    {"Gray32", PI::plugInModeGray32, 1, 4, false},
};

struct CropCase {
    const char* name;
    int width, height; // the host's image
    RectT<int> rect;   // the new canvas in image coordinates
    bool keep = false; // the layers keep what the canvas cuts off
    bool everyMode = false;
};

const CropCase Crops[] = {
    // Smaller canvases, at the corner and away from it.
    {"65x65 to 64x63 at 1,2", 65, 65, {1, 2, 65, 65}, false, true},
    {"65x65 to 64x63 at 1,2, cut-off pixels kept", 65, 65, {1, 2, 65, 65}, true},
    {"64x64 to 63x1 at 0,0", 64, 64, {0, 0, 63, 1}},
    {"65x63 to 1x1 at its last pixel", 65, 63, {64, 62, 65, 63}},
    {"63x65 to 1x64 at 62,1", 63, 65, {62, 1, 63, 65}},
    // Larger canvases: the part beyond the image is cut off, content moved in leaves a band.
    {"63x64 to 65x65 at 0,0", 63, 64, {0, 0, 65, 65}},
    {"64x63 to 65x65 at -1,-1", 64, 63, {-1, -1, 64, 64}, false, true},
    {"64x63 to 65x65 at -1,-1, cut-off pixels kept", 64, 63, {-1, -1, 64, 64}, true},
    {"1x1 to 65x64 at -64,-63", 1, 1, {-64, -63, 1, 1}},
    // The same size with the content moved.
    {"65x65 moved by 2,-3", 65, 65, {-2, 3, 63, 68}, false, true},
    {"64x64 moved by -63,0", 64, 64, {63, 0, 127, 64}},
};

struct Window {
    ApplicationFixture app;
    LocalHost host;
    std::int16_t result = 1;
    std::unique_ptr<PluginUI> window;

    void open() { window = std::make_unique<PluginUI>(nullptr, &host.record, &result); }
    Doc::WorkSpace& ws() { return window->WorkSpace(); }

    // The document cut to `rect` in one history step, as the crop editor does.
    bool crop(const RectT<int>& rect, bool keep = false)
    {
        ws().BeginTransaction(QStringLiteral("Crop"), QString(), Doc::BM_Panel);
        const Doc::WorkSpaceChangeFlags changes =
            Nemro::Document::Filters::ImageModeHelpers::Crop(nullptr, &ws(), rect, Doc::sDocXForm(), keep);
        if (!changes) {
            ws().Rollback();
            return false;
        }
        ws().SendWorkSpaceChanges(changes);
        ws().Commit();
        return true;
    }

    // The texts of the questions Apply asked (each taken with OK, as a user would).
    QStringList asked;
    void apply()
    {
        asked.clear();
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [this] {
            auto* question = qobject_cast<WarningDlg*>(QApplication::activeModalWidget());
            if (!question) return;
            asked << question->ui()->msgLabel->text();
            QTest::mouseClick(question->ui()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        answer.start(10);
        QTest::mouseClick(window->form().btnOK, Qt::LeftButton);
        host.record.inRect = host.record.outRect = PI::Rect{};
        ASSERT_EQ(PI::OSErr(0), host.record.advanceState()); // the last output block
    }
};

bool allZero(const unsigned char* s, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (s[i]) return false;
    return true;
}

} // namespace

TEST(PluginUIApply, ADocumentOfAnotherSizeOrPlaceGoesToTheImagesCorner)
{
    for (const HostMode& m : Modes)
        for (bool alpha : {false, true})
            for (const CropCase& c : Crops) {
                if (!m.everyCrop && !c.everyMode) continue;
                SCOPED_TRACE(std::string(m.name) + (alpha ? " with alpha, " : ", ") + c.name);
                Window f;
                f.host.setUp(m.mode, c.width, c.height, m.colours, alpha, m.bytes);
                f.host.fillRandom(unsigned(m.mode * 31 + alpha * 7 + c.width + c.rect.left));
                const int planes = f.host.planes, bytes = m.bytes;
                // Every alpha sample of the input is above zero but one: a fully transparent
                // pixel gives no colour of its own.
                if (alpha) {
                    for (int y = 0; y < c.height; ++y)
                        for (int x = 0; x < c.width; ++x)
                            if (allZero(f.host.at(x, y, planes - 1), bytes)) f.host.at(x, y, planes - 1)[0] = 1;
                    if (c.width > 2) std::memset(f.host.at(2, 0, planes - 1), 0, std::size_t(bytes));
                }
                const std::vector<unsigned char> input = f.host.image;
                f.open();
                ASSERT_TRUE(f.ws().Document());
                ASSERT_TRUE(f.crop(c.rect, c.keep));
                ASSERT_EQ(f.ws().Document()->Size().width, c.rect.width());
                ASSERT_EQ(f.ws().Document()->Size().height, c.rect.height());

                // The host's copy before Apply: other random samples, so that every sample the
                // editor writes shows and the colour the host keeps is told apart from the input.
                f.host.fillRandom(unsigned(m.mode * 31 + alpha * 7 + c.width + c.rect.left + 1000));
                const std::vector<unsigned char> before = f.host.image;
                f.apply();
                EXPECT_EQ(f.result, 0);

                auto sample = [&](const std::vector<unsigned char>& image, int x, int y, int p) {
                    return &image[std::size_t(bytes) * (p + planes * (x + std::size_t(c.width) * y))];
                };
                std::vector<unsigned char> expected(before.size());
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) {
                        // The document's pixel at (x, y) is the input's pixel at the canvas corner
                        // plus (x, y), where both exist.
                        const int sx = x + c.rect.left, sy = y + c.rect.top;
                        const bool covered = x < c.rect.width() && y < c.rect.height() && sx >= 0 && sy >= 0 &&
                                             sx < c.width && sy < c.height;
                        const bool opaque = covered && (!alpha || !allZero(sample(input, sx, sy, planes - 1), bytes));
                        for (int p = 0; p < planes; ++p) {
                            unsigned char* e = &expected[std::size_t(bytes) * (p + planes * (x + std::size_t(c.width) * y))];
                            const bool isAlpha = alpha && p == planes - 1;
                            if (opaque)
                                std::memcpy(e, sample(input, sx, sy, p), std::size_t(bytes));
                            else if (alpha && !isAlpha)
                                std::memcpy(e, sample(before, x, y, p), std::size_t(bytes));
                            else
                                std::memset(e, 0, std::size_t(bytes));
                        }
                    }
                long wrong = 0;
                std::string first;
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        for (int p = 0; p < planes; ++p)
                            if (std::memcmp(sample(expected, x, y, p), sample(f.host.image, x, y, p),
                                            std::size_t(bytes)) != 0 &&
                                wrong++ == 0)
                                first = "first at " + std::to_string(x) + "," + std::to_string(y) + " plane " +
                                        std::to_string(p);
                EXPECT_EQ(wrong, 0) << first;

                // Apply said first what the window does not show: another size, and on a host
                // without alpha the black where the document does not reach.
                bool uncovered = false;
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) {
                        const int sx = x + c.rect.left, sy = y + c.rect.top;
                        uncovered = uncovered || !(x < c.rect.width() && y < c.rect.height() && sx >= 0 &&
                                                   sy >= 0 && sx < c.width && sy < c.height);
                    }
                const bool resized = c.rect.width() != c.width || c.rect.height() != c.height;
                ASSERT_EQ(f.asked.size(), resized || (!alpha && uncovered) ? 1 : 0) << f.asked.join("|").toStdString();
                if (f.asked.isEmpty()) continue;
                const QString text = f.asked.front();
                EXPECT_EQ(text.contains(QStringLiteral("%1 x %2").arg(c.width).arg(c.height)), resized)
                    << text.toStdString();
                EXPECT_EQ(text.contains(QLatin1String("black")), !alpha && uncovered) << text.toStdString();
                EXPECT_EQ(text.contains(QLatin1String("cut off")),
                          c.rect.width() > c.width || c.rect.height() > c.height)
                    << text.toStdString();
            }
}

TEST(PluginUIApply, AHostWhoseAlphaStaysGetsTheColourAndKeepsItsAlpha)
{
    // A read-only host alpha: the colour goes to the corner as ever, the alpha is not written,
    // and where the smaller document does not reach the colour samples are zero.
    Window f;
    f.host.setUp(PI::plugInModeRGBColor, 65, 64, 3, true, 1, true);
    f.host.fillRandom(5);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 65; ++x) f.host.at(x, y, 3)[0] = 255;
    const std::vector<unsigned char> input = f.host.image;
    f.open();
    ASSERT_TRUE(f.crop(RectT<int>(1, 1, 64, 64)));
    f.apply();
    EXPECT_EQ(f.result, 0);
    long wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 65; ++x) {
            const bool covered = x < 63 && y < 63;
            for (int p = 0; p < 3; ++p)
                wrong += f.host.at(x, y, p)[0] != (covered ? input[4 * ((x + 1) + 65 * std::size_t(y + 1)) + p] : 0);
            wrong += f.host.at(x, y, 3)[0] != 255;
        }
    EXPECT_EQ(wrong, 0);
}

} // namespace PluginUIApplyTestLocal
