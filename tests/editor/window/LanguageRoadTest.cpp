// The editor window on the real road (quorvane-host -> QuorvanePlugin -> Quorvane under Xvfb) in
// the language stored in the user's settings before the start: the window's title names the
// image's colour mode in that language, and closing the window after an edit asks the close
// question under the language's title; "Don't apply" then leaves the host's image as it was.

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>

using namespace PluginTest;
using Nemro::HostApp::ColorModel;
using Nemro::HostApp::HostImage;

namespace {

struct LanguageRoadCase {
    const char* code;
    const char* titleMode;  // "(MODE/8, 70x66)" in the window title for a grey 8-bit image
    const char* questionTitle;
};

class LanguageRoad : public ::testing::TestWithParam<LanguageRoadCase> {};

TEST_P(LanguageRoad, TitleAndCloseQuestionAreInTheStoredLanguage)
{
    const LanguageRoadCase& c = GetParam();
    const auto semaphoresBefore = semaphoreSets();
    Sandbox box;
    {
        // Where the editor's settings live under XDG_CONFIG_HOME (the organisation, the program).
        QSettings store(box.file("config") + "/NEMRO/Quorvane.conf", QSettings::IniFormat);
        store.setValue(QStringLiteral("LangNo"), QLatin1String(c.code));
    }
    HostImage image;
    image.model = ColorModel::Gray;
    image.bits = 8;
    image.alpha = false;
    image.width = 70;
    image.height = 66;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<unsigned char>(i * 13 % 251);
    const QString in = box.file("in.png");
    const QString out = box.file("out.png");
    std::string error;
    ASSERT_TRUE(Nemro::HostApp::writeImage(in.toStdString(), image, error)) << error;
    const QString shots = box.file("shots");
    ASSERT_TRUE(QDir().mkpath(shots));
    const std::string log = box.file("road.log").toStdString();
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' timeout 180 bash '" XVFB_EXEC "' bash '" LANGUAGE_DRIVER
        "' '" QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' '" + in.toStdString() + "' '" + out.toStdString() + "' '" +
        shots.toStdString() + "' '" + c.questionTitle + "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream f(log);
    const std::string output{std::istreambuf_iterator<char>(f), {}};
    if (const char* keep = std::getenv("LANGUAGE_TEST_SHOTS")) {
        QDir().mkpath(QString::fromLocal8Bit(keep));
        for (const char* name : {"window", "question"})
            QFile::copy(shots + "/" + name + ".png",
                        QString::fromLocal8Bit(keep) + QStringLiteral("/road-%1-%2.png").arg(c.code, name));
    }
    // The host ends with 2 when the user cancelled the filter ("Don't apply").
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << output;

    std::smatch title;
    ASSERT_TRUE(std::regex_search(output, title, std::regex("title: ([^\n]*)"))) << output;
    EXPECT_EQ(title[1].str().rfind("NEMRO Quorvane", 0), 0u) << output;
    EXPECT_NE(title[1].str().find(std::string("(") + c.titleMode + "/8, 70x66)"), std::string::npos) << output;
    EXPECT_NE(output.find(std::string("question: ") + c.questionTitle + "\n"), std::string::npos) << output;
    // "Don't apply": the host keeps its image.
    EXPECT_NE(output.find("result = -128"), std::string::npos) << output;
    EXPECT_FALSE(QFile::exists(out)) << output;
    EXPECT_TRUE(waitUntil([&] { return noProcessIn(box); }));
    EXPECT_TRUE(noNewSemaphoreSets(semaphoresBefore));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageRoad,
                         ::testing::Values(LanguageRoadCase{"de", "Graustufen", "Achtung"},
                                           LanguageRoadCase{"jp", "グレースケール", "注意"}),
                         [](const ::testing::TestParamInfo<LanguageRoadCase>& info) {
                             return std::string(info.param.code);
                         });

} // namespace
