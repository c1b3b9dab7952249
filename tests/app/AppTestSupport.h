// The application object of the app tests: a NemroApplication whose settings store lives in a
// temporary folder.
#pragma once

#include "shell/NemroApplication.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Nemro::AppTest {

struct ApplicationFixture {
    ApplicationFixture()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
#if defined(__SANITIZE_ADDRESS__)
        // Qt's offscreen platform plugin never frees the screen it creates with the application.
        __lsan::ScopedDisabler qtOwnLeak;
#endif
        app = std::make_unique<NemroApplication>();
    }

    QTemporaryDir configDir;
    std::unique_ptr<NemroApplication> app;
};

} // namespace Nemro::AppTest
