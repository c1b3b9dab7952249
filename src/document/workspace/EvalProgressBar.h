// The strip with a progress bar and a cancel button that the image window shows while a
// background job runs: it polls the job's progress every 50 ms while visible and reports the
// user's cancel request.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace Nemro::DataStorage {
class ProgressData;
}

namespace Nemro::Document {

class Ui_EvalProgressBar {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* buttonCommit = nullptr;
    QPushButton* buttonCancel = nullptr;
    void setupUi(QWidget* form);
};

class EvalProgressBar : public QWidget {
    Q_OBJECT
public:
    // The progress is not owned and may be null (the bar then shows the busy indicator).
    EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent);
    ~EvalProgressBar() override;

    QProgressBar* Bar() const { return m_ui->progressBar; }
    int TimerId() const { return m_timer; }

Q_SIGNALS:
    void Canceled();
    void Commited();

public Q_SLOTS:
    void retranslateUi();
    void buttonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timer = -1;
    DataStorage::ProgressData* m_progress;
    Ui_EvalProgressBar* m_ui;
};

}  // namespace Nemro::Document
