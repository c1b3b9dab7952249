// The form of the publish dialog: the widgets every publisher shows, hides and fills, named by
// their object names.
#pragma once

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;
class NemroComboBox;

// A plain holder of raw pointers: they start null, and the class has no destructor, so destroying
// it frees no widget. TumblrPublisher::SetState goes through these pointers without null checks
// and already runs in that publisher's constructor, so the widgets it uses must exist by then.
class Ui_publishui {
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* webkitWidget = nullptr;
    QHBoxLayout* usernameLayout = nullptr;
    QLabel* usernameLabel = nullptr;
    QPushButton* btnSignOut = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* contentLayout = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* comboLabel = nullptr;
    QCheckBox* albumCheckBox = nullptr;
    NemroComboBox* comboBox = nullptr;
    QLabel* textLabel = nullptr;
    QTextEdit* textEdit = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* pixmapLabel = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* btnUpload = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnFinish = nullptr;
    QHBoxLayout* copyrightLayout = nullptr;
    QLabel* logoLabel = nullptr;
    QLabel* copyrightLabel = nullptr;

    // The pointers above are public and used by name from the publishers, so renaming or dropping
    // a widget means changing those uses too.
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
