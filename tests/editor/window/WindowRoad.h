// The start of a window road: the plain image a road opens, and one driver script run under its
// own Xvfb (scripts/xvfb-exec.sh) with the road's sandbox, as quorvane-host with the plug-in and
// the editor built here. Header only: every road of test_editor_window may include it.
#pragma once

#include "HostImage.h"
#include "PluginTestSupport.h"

#include <QString>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace WindowRoad {

// An 8-bit RGB image with every pixel of colour `red` `green` `blue`, opaque where it has alpha.
inline Nemro::HostApp::HostImage plainImage(int width, int height, bool alpha, unsigned red, unsigned green,
                                            unsigned blue)
{
    Nemro::HostApp::HostImage image;
    image.model = Nemro::HostApp::ColorModel::RGB;
    image.bits = 8;
    image.alpha = alpha;
    image.width = width;
    image.height = height;
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 255);
    const unsigned colour[3] = {red, green, blue};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int p = 0; p < 3; ++p)
                image.setSample(x, y, p, colour[p]);
    return image;
}

// A path in single quotes, as one argument of a driver's command line.
inline std::string quoted(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

struct DriverRun {
    int status = -1; // as std::system gives it
    std::string output;
    bool succeeded() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs `bash DRIVER HOST PLUGIN IN OUT ARGUMENTS` (ARGUMENTS as they stand, quoted by the caller)
// under its own Xvfb, with the sandbox's data, runtime and config folders and without the test
// run's platform, dialog and RPC log settings; ended after `timeoutSeconds` (0: no bound). The
// output (standard output and error) goes to the sandbox's road.log and comes back in the run.
inline DriverRun runDriver(const PluginTest::Sandbox& box, const std::string& driver, const QString& in,
                           const QString& out, const std::string& arguments, int timeoutSeconds)
{
    const std::string log = box.file("road.log").toStdString();
    const std::string timeout = timeoutSeconds > 0 ? "timeout " + std::to_string(timeoutSeconds) + " " : "";
    const std::string command =
        "env -u QT_QPA_PLATFORM -u NEMRO_NO_DIALOGS -u NEMRO_RPC_LOG XDG_DATA_HOME='" + box.data().toStdString() +
        "' XDG_RUNTIME_DIR='" + box.runtime().toStdString() + "' XDG_CONFIG_HOME='" + box.file("config").toStdString() +
        "' QUORVANE_EDITOR='" QUORVANE_EDITOR_PATH "' " + timeout + "bash '" XVFB_EXEC "' bash '" + driver + "' '"
        QUORVANE_HOST_PATH "' '" QUORVANE_PLUGIN_PATH "' " + quoted(in) + " " + quoted(out) + " " + arguments +
        " > '" + log + "' 2>&1";
    DriverRun run;
    run.status = std::system(command.c_str());
    std::ifstream f(log);
    run.output.assign(std::istreambuf_iterator<char>(f), {});
    return run;
}

} // namespace WindowRoad
