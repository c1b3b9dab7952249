/*
 * Shows the progress of a running task as a bar with buttons, and reports clicks through the
 * signals Commited and Canceled without stopping anything itself. Progress is polled: a timer runs
 * only while the widget is shown and copies the current value from the ProgressData into the bar.
 * That object is held by plain pointer and not deleted here, so it must stay alive while the timer
 * runs.
 */
#include "document/workspace/EvalProgressBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

#include "datastorage/foundation/Progress.h"

namespace Nemro::Document {

void Ui_EvalProgressBar::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("EvalProgressBar"));
    form->resize(395, 46);
    form->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(1, 1, 1, 1);
    progressBar = new QProgressBar(form);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMaximum(1000);
    progressBar->setTextVisible(false);
    horizontalLayout->addWidget(progressBar);
    buttonCommit = new QPushButton(form);
    buttonCommit->setObjectName(QStringLiteral("buttonCommit"));
    horizontalLayout->addWidget(buttonCommit);
    buttonCancel = new QPushButton(form);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    horizontalLayout->addWidget(buttonCancel);
}

EvalProgressBar::EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_ui(new Ui_EvalProgressBar)
{
    m_ui->setupUi(this);
    connect(m_ui->buttonCommit, &QPushButton::clicked, this, &EvalProgressBar::Commited);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &EvalProgressBar::Canceled);
    m_ui->buttonCommit->hide();
    retranslateUi();
    // An explicit hide keeps Qt from showing the widget together with its parent; it appears only
    // when shown by a call of its own.
    hide();
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_ui->progressBar->setValue(0);
    if (m_progress) {
        // Tells the progress object the bar's scale, start 0 and length 1000, so that
        // progressBarDone can be passed to setValue unscaled.
        m_progress->setProgressBarRange(m_ui->progressBar->minimum(),
                                        m_ui->progressBar->maximum() - m_ui->progressBar->minimum());
    } else {
        // An empty range makes Qt draw a busy indicator, as there is no progress to read.
        m_ui->progressBar->setRange(0, 0);
    }
}

// Deletes only the struct of pointers; the widgets in it are children of this one and Qt deletes
// them.
EvalProgressBar::~EvalProgressBar() { delete m_ui; }

void EvalProgressBar::retranslateUi()
{
    m_ui->buttonCommit->setText(QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button"));
    m_ui->buttonCancel->setText(QCoreApplication::translate("EvalProgressBar", "Cancel", "progress bar button"));
}

void EvalProgressBar::buttonClick() { emit Canceled(); }

void EvalProgressBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The value is set at once so the bar does not show an old one for the first 50 ms. The test
    // for -1 prevents a second timer.
    if (m_timer == -1 && m_progress) {
        m_ui->progressBar->setValue(m_progress->progressBarDone());
        m_timer = startTimer(50);
    }
}

void EvalProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_timer != -1) killTimer(m_timer);
    m_timer = -1;
}

void EvalProgressBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer && m_progress) {
        m_ui->progressBar->setValue(m_progress->progressBarDone());
        return;
    }
    QWidget::timerEvent(event);
}

}  // namespace Nemro::Document
