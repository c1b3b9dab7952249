/*
 * Creates the process-wide application on first use and wraps a given layer in a one-layer
 * document for a workspace. Fixtures ask for the application before they make a document or a
 * widget.
 */
#include "PanelTestSupport.h"

#include <QFontDatabase>
#include <QSettings>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Nemro::PanelTest {

NemroApplication* app()
{
    static NemroApplication* instance = [] {
        // Set before the application is constructed, which is when Qt picks its platform; a value
        // from the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static, so the folder lasts beyond this lambda.
        static QTemporaryDir configDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
#if defined(__SANITIZE_ADDRESS__)
        // The offscreen platform and fontconfig keep what they load for the whole process.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        auto* application = new NemroApplication();
        // Loads the fonts now, while the leak disabler above is still in scope.
        QFontDatabase().families();
        return application;
    }();
    return instance;
}

void loadDocument(Document::WorkSpace& workspace, const Detail::SizeT<int>& size,
                  Document::shared_ptr<Document::Layer> layer)
{
    Document::shared_ptr<Document::DocumentData> d(new Document::DocumentData);
    d->SetSize(size);
    d->SetChannelSet(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true));
    d->SetChannelType(DataStorage::TypeUInt8);
    d->internalAddLayer(layer, 0, 0, Document::InsertAbove);
    Document::snapshots_t s;
    s.records.push_back({d, QString()});
    workspace.SetDocuments(s, "doc", true);
}

}  // namespace Nemro::PanelTest
