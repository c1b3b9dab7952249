/*
 * Answers a host's filter selectors: slave_ENTRYPOINT dispatches each one and reports through the
 * result word. About and Start each build an application object and tear it down before returning,
 * so no widget may outlive the call. The filter record is published on entry and withdrawn at the
 * end. installFilterEntryPoint makes this reachable, after registering the panels and adjustments
 * that the document code needs.
 */
#include "app/FilterEntry.h"

#include "RPC/RpcLog.h"
#include "RPC/glue/GlueMachine.h"
#include "RPC/glue/HostExchange.h"
#include "app/ActionSet.h"
#include "app/MouseReleaseGrabber.h"
#include "app/PluginUI.h"
#include "cmm/HostProfile.h"
#include "document/CombinerUI.h"
#include "document/EffectPanels.h"
#include "document/adjustments/Adjustments.h"
#include "document/LayerPropertyPanels.h"
#include "platform/Display.h"
#include "platform/PluginInterface.h"
#include "publish/LoginView.h"
#include "settings/AppVars.h"
#include "shell/NemroApplication.h"
#include "style/StyleManager.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <memory>

namespace PI = Nemro::Platform;

namespace {

Nemro::App::AboutBoxHook g_aboutHook = nullptr;
// Not owned: the hook object has to stay alive until it is replaced or set back to null.
Nemro::App::WindowHook* g_windowHook = nullptr;

// By the filter plug-in convention, empty rectangles tell the host that no more pixels are wanted,
// which ends its Continue rounds.
void clearRects(PI::FilterRecord* r)
{
    if (!r)
        return;
    r->inRect = PI::Rect{0, 0, 0, 0};
    r->outRect = PI::Rect{0, 0, 0, 0};
    r->maskRect = PI::Rect{0, 0, 0, 0};
}

void showAboutBox()
{
    if (g_aboutHook) {
        g_aboutHook();
        return;
    }
    Nemro::showAboutBox(nullptr);
}

// Expects a non-null result, which the entry point guarantees. The word starts as cancelled and is
// also handed to the window, so success is reported only if the window writes it.
void runStart(PI::FilterRecord* record, std::int16_t* result)
{
    Nemro::Host::makeQAppValid();
    // makeQAppValid swallows its own failures, so the instance is tested here and again inside the
    // try block.
    if (QApplication::instance()) {
        QStyle* style = Nemro::Style::StyleManager::createStyle(QStringLiteral("NemroStyle"));
        Nemro::Style::StyleManager::applyStyle(style);
    }
    *result = filterResultCancelled;
    // Declared outside the try block so that the window survives into the clean-up below,
    // whichever handler ran.
    std::unique_ptr<PluginUI> window;
    try {
        if (!QApplication::instance())
            throw "Application constructor failed";
        window = std::make_unique<PluginUI>(nullptr, record, result);
        window->show();
        if (g_windowHook)
            g_windowHook->shown(window.get());
        // A release callback armed before the loop belongs to no interaction of this window.
        reset_mouse_release();
        QApplication::exec();
    } catch (const NemroException&) {
        *result = filterResultCancelled;
    } catch (const char* text) {
        qCritical("Exception: %s\n", text);
        *result = filterResultCancelled;
    } catch (const std::exception& e) {
        qCritical("Exception: %s\n", e.what());
        *result = filterResultCancelled;
    } catch (...) {
        *result = filterResultCancelled;
    }
    // The window has to go before the application object, because widgets may not outlive
    // QApplication.
    window.reset();
    Nemro::Host::destroyQApp();
    clearRects(record);
}

} // namespace

void slave_ENTRYPOINT(std::int16_t selector, void* recordPointer, std::intptr_t*, std::int16_t* result)
{
    auto* record = static_cast<PI::FilterRecord*>(recordPointer);
    Nemro::Host::setFilterRecord(record);
    // The document profile is made by colour management from the host's ICC bytes.
    Nemro::Host::setDocumentProfileResolver(&Nemro::CMM::HostDocumentProfile);
    // Stands in for a null result pointer, so the cases below can write without testing it.
    std::int16_t ignored = 0;
    if (!result)
        result = &ignored;
    switch (selector) {
    case 0: // About
        try {
            // Each way out of this case calls destroyQApp, so the next About or Start begins
            // without an application object.
            Nemro::Host::makeQAppValid();
            showAboutBox();
            Nemro::Host::destroyQApp();
            *result = filterResultSuccess;
        } catch (const char* text) {
            qCritical("Exception: %s\n", text);
            Nemro::Host::destroyQApp();
            *result = filterResultInternalError;
        } catch (...) {
            Nemro::Host::destroyQApp();
            *result = filterResultInternalError;
        }
        break;
    case 1: // Parameters
        *result = filterResultSuccess;
        break;
    case 2: // Prepare
        if (record) {
            // 20971520 is 20 × 1024 × 1024.
            record->maxSpace = 20971520;
            record->bufferSpace = 0;
        }
        *result = filterResultSuccess;
        break;
    case 3: // Start
        runStart(record, result);
        break;
    // Neither Continue nor Finish touches the result word, so the value the caller passed in
    // stands.
    case 4: // Continue
        clearRects(record);
        break;
    case 5: // Finish
        break;
    default:
        qCritical("EP: selector = %d\n", int(selector));
        *result = filterResultInternalError;
        break;
    }
    Nemro::Host::setFilterRecord(nullptr);
}

namespace Nemro::Host {

// Exceptions end here rather than reaching the caller, which has to check QApplication::instance()
// to learn whether creation worked.
void makeQAppValid()
{
    try {
        // The log-in view's engine needs its switches before the application exists.
        Nemro::Publish::PrepareWebEngine();
        // The pointer is not kept: Qt records the object as its single instance, and destroyQApp
        // deletes it through that.
        new NemroApplication;
        if (!QApplication::instance()) {
            systemShowMessage("Application constructor failed");
            throw "Application constructor failed";
        }
        // Closing the last window therefore does not end the event loop in runStart by itself;
        // something has to quit it explicitly.
        QApplication::setQuitOnLastWindowClosed(false);
    } catch (...) {
        qCritical("Exception during Application initialization\n");
        systemShowMessage("Exception during Application initialization");
    }
}

void destroyQApp()
{
    // Deleting a null instance does nothing, so this may follow a failed makeQAppValid.
    delete QCoreApplication::instance();
}

} // namespace Nemro::Host

namespace Nemro::App {

void installFilterEntryPoint()
{
    // The layers' property panels live above the layers; hand them their makers once.
    Nemro::Document::RegisterLayerPropertyPanels();
    Nemro::Document::InstallCombinerUI();
    Nemro::Document::InstallEffectPanels();
    Nemro::Document::RegisterAdjustments();
    Nemro::Glue::setFilterEntryPoint(&slave_ENTRYPOINT);
}

void setAboutBoxHook(AboutBoxHook hook)
{
    g_aboutHook = hook;
}

void setStartWindowHook(WindowHook* hook)
{
    g_windowHook = hook;
}

} // namespace Nemro::App
