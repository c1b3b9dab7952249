#include "publish/PublishForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gui/StyledButtons.h"

namespace PublishFormLocal {
// Creates a widget as a child of the dialog and names it. The object name is what
// connectSlotsByName, findChild and style sheet selectors go by, so it should equal the member's
// name.
template <typename W>
W* named(QDialog* dialog, const char* name)
{
    W* w = new W(dialog);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace PublishFormLocal

void Ui_publishui::setupUi(QDialog* dialog)
{
    using PublishFormLocal::named;
    // A name given to the dialog beforehand is kept.
    if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("publishui"));
    // Only the starting size; ResizeForState sets others later, multiplied by the style scale.
    dialog->resize(505, 296);
    dialog->setSizeGripEnabled(true);
    dialog->setModal(true);

    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setContentsMargins(4, 2, 4, 2);

    // Gets no layout here: the dialog's constructor adds one and puts the log-in view into it. The
    // expanding policy gives it the spare room, and while hidden it takes none.
    webkitWidget = named<QWidget>(dialog, "webkitWidget");
    webkitWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_2->addWidget(webkitWidget);

    usernameLayout = new QHBoxLayout();
    usernameLayout->setSpacing(4);
    // A value of -1 leaves that margin unset, so Qt decides it; only the left one is fixed here.
    usernameLayout->setContentsMargins(2, -1, -1, -1);
    usernameLabel = named<QLabel>(dialog, "usernameLabel");
    // The account name and the failures come from the service's replies.
    usernameLabel->setTextFormat(Qt::PlainText);
    usernameLayout->addWidget(usernameLabel);
    // The expanding spacer takes the free width and so pushes the Sign Out button to the right
    // edge.
    usernameLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnSignOut = named<QPushButton>(dialog, "btnSignOut");
    usernameLayout->addWidget(btnSignOut);
    verticalLayout_2->addLayout(usernameLayout);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(4);
    horizontalLayout_2->setContentsMargins(0, 2, -1, 2);
    // The left column: label with check box, combo, message, text field and progress bar.
    // Publishers show or hide these, and hidden ones give up their room in the column.
    contentLayout = new QVBoxLayout();
    contentLayout->setSpacing(4);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setContentsMargins(2, 0, -1, -1);
    comboLabel = named<QLabel>(dialog, "comboLabel");
    comboLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_3->addWidget(comboLabel);
    albumCheckBox = named<QCheckBox>(dialog, "albumCheckBox");
    albumCheckBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    horizontalLayout_3->addWidget(albumCheckBox);
    contentLayout->addLayout(horizontalLayout_3);
    comboBox = named<NemroComboBox>(dialog, "comboBox");
    comboBox->setEditable(false);
    contentLayout->addWidget(comboBox);
    textLabel = named<QLabel>(dialog, "textLabel");
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    // Plain text here too, so that markup inside a message is shown as characters and not
    // interpreted.
    textLabel->setTextFormat(Qt::PlainText);
    contentLayout->addWidget(textLabel);
    textEdit = named<QTextEdit>(dialog, "textEdit");
    // Formatting is dropped from pasted text, since the field is meant to hold plain text.
    textEdit->setAcceptRichText(false);
    contentLayout->addWidget(textEdit);
    progressBar = named<QProgressBar>(dialog, "progressBar");
    progressBar->setTextVisible(false);
    contentLayout->addWidget(progressBar);
    horizontalLayout_2->addLayout(contentLayout);
    pixmapLabel = named<QLabel>(dialog, "pixmapLabel");
    // Equals the preview side of StartSaving at scale 1.0, so the box keeps its size before a
    // picture is set. At scale 1.5 the preview is up to 300 wide and the label's size hint grows
    // with it.
    pixmapLabel->setMinimumSize(200, 200);
    pixmapLabel->setFrameShape(QFrame::Box);
    pixmapLabel->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(pixmapLabel);
    verticalLayout->addLayout(horizontalLayout_2);
    line = named<QFrame>(dialog, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(0, 2, 0, 0);
    // This spacer and its twin after the buttons share the free width, which keeps the row centred
    // however many buttons are visible.
    horizontalLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnLogin = named<QPushButton>(dialog, "btnLogin");
    btnUpload = named<QPushButton>(dialog, "btnUpload");
    btnEdit = named<QPushButton>(dialog, "btnEdit");
    btnBack = named<QPushButton>(dialog, "btnBack");
    btnCancel = named<QPushButton>(dialog, "btnCancel");
    btnFinish = named<QPushButton>(dialog, "btnFinish");
    // The order of this list is the order on screen from left to right. Push buttons in a QDialog
    // are auto-default, so Enter could press one of them; that is turned off for these six.
    for (QPushButton* b : {btnLogin, btnUpload, btnEdit, btnBack, btnCancel, btnFinish}) {
        b->setAutoDefault(false);
        horizontalLayout->addWidget(b);
    }
    horizontalLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout_2->addLayout(verticalLayout);

    copyrightLayout = new QHBoxLayout();
    copyrightLayout->setSpacing(6);
    copyrightLayout->setSizeConstraint(QLayout::SetNoConstraint);
    copyrightLayout->setContentsMargins(-1, 2, -1, -1);
    logoLabel = named<QLabel>(dialog, "logoLabel");
    logoLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    copyrightLayout->addWidget(logoLabel);
    copyrightLabel = named<QLabel>(dialog, "copyrightLabel");
    // A default-constructed QFont is the application's font, so only size and slant differ from
    // the other labels.
    QFont font;
    font.setPointSize(7);
    font.setItalic(true);
    copyrightLabel->setFont(font);
    copyrightLabel->setLineWidth(0);
    copyrightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    copyrightLabel->setWordWrap(true);
    copyrightLabel->setMargin(1);
    copyrightLayout->addWidget(copyrightLabel);
    verticalLayout_2->addLayout(copyrightLayout);

    retranslateUi(dialog);
    // Connects slots named after the pattern on_btnLogin_clicked and relies on the object names
    // set above. The dialog wires its buttons explicitly in its constructor, so a slot with such a
    // name would run in addition to those.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_publishui::retranslateUi(QDialog* dialog)
{
    // The context "publishui" is part of the key under which translations are looked up; if it
    // changes, these captions fall back to the source text.
    auto tr = [](const char* text) { return QCoreApplication::translate("publishui", text); };
    dialog->setWindowTitle(tr("Publishing"));
    usernameLabel->setText(tr("TextLabel"));
    btnSignOut->setText(tr("Sign Out"));
    comboLabel->setText(tr("TextLabel"));
    albumCheckBox->setText(tr("New Album"));
    textLabel->setText(tr("TextLabel"));
    pixmapLabel->setText(QString());
    btnLogin->setText(tr("Login"));
    btnUpload->setText(tr("Upload"));
    // The caption differs from the member's name: a click on Show arrives in OnEditPressed, just
    // as Close below arrives in OnFinishPressed.
    btnEdit->setText(tr("Show"));
    btnBack->setText(tr("Back"));
    btnCancel->setText(tr("Cancel"));
    btnFinish->setText(tr("Close"));
    logoLabel->setText(QString());
    copyrightLabel->setText(QString());
}
