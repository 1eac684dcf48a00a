/*
 * Builds the New Library dialog by hand: a labelled name box over a right-aligned OK/Cancel row,
 * opened at its smallest size. OK passes the typed name and the Waypoints folder to
 * LibraryNewNameAccepted, and only an accepted name closes the dialog. The caller reads the
 * trimmed name afterwards through LibraryName.
 */
#include "UnitNewLibrary.h"

#include "WayloftCommands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormNewLibrary::TFormNewLibrary(Prompts &prompts, const QString &waypointsFolder, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_waypointsFolder(waypointsFolder)
{
    setObjectName(QStringLiteral("TFormNewLibrary"));
    setWindowTitle(QStringLiteral("New Library"));

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Library name:"), this);
    edtLibraryName = new QLineEdit(this);
    edtLibraryName->setObjectName(QStringLiteral("edtLibraryName"));
    // Room for about thirty digit widths, so a typical library name fits without scrolling.
    edtLibraryName->setMinimumWidth(edtLibraryName->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    label->setBuddy(edtLibraryName);
    row->addWidget(label);
    row->addWidget(edtLibraryName, 1);
    layout->addLayout(row);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // OK is not auto-default and Cancel is the default button, so pressing Enter in the name box
    // cancels rather than creating a library.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TFormNewLibrary::Ok);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The layout is activated first so that minimumSizeHint accounts for every widget; the dialog
    // then opens at exactly that size.
    layout->activate();
    setMinimumSize(minimumSizeHint());
    resize(minimumSize());
    edtLibraryName->setFocus();
}

QString TFormNewLibrary::LibraryName() const
{
    // Ok checks the untrimmed text; only the name handed back here has its surrounding spaces
    // removed.
    return edtLibraryName->text().trimmed();
}

bool TFormNewLibrary::Ok()
{
    // A refused name stays in the box fully selected, so the next typing replaces it; accept is
    // never reached and the dialog stays open.
    if (!LibraryNewNameAccepted(m_prompts, edtLibraryName->text(), m_waypointsFolder)) {
        edtLibraryName->setFocus();
        edtLibraryName->selectAll();
        return false;
    }
    accept();
    return true;
}
