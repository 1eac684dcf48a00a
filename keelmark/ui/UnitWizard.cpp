/*
 * Dialog for creating a new ship. TShipEditorParts supplies editors bound to the model's general,
 * hydrostatic and ballast data, and the constructor arranges them in left-side tabs under a
 * banner, with OK and Cancel below. OK commits and validates the edits. If that succeeds, it
 * writes the ship file into the data folder, keeps the file's name, reports success and accepts. A
 * failed write shows the error and keeps the dialog open.
 */
#include "UnitWizard.h"

#include "AppError.h"
#include "Prompts.h"
#include "ShipDialogParts.h"
#include "ShipCurves.h"
#include "ShipForms.h"
#include "ShipGrid.h"
#include "SurveyDialogs.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Child widget of the tab control, named so that its tab can be found by object name.
QWidget *Page(QWidget *parent, const char *name)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    return page;
}

} // namespace

TFormWizard::TFormWizard(Prompts &prompts, const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("TFormWizard"));
    setWindowTitle(QStringLiteral("Wizard"));
    // Created before any layout, because several tabs use widgets it provides: Units,
    // HydrostaticPage, BallastGrid and Curves.
    m_parts = new TShipEditorParts(*this, prompts, m_model.General, m_model.Hydrostatic, m_model.Ballast,
                                   SurveyDialogTexts::MctItems);
    auto *layout = new QVBoxLayout(this);
    // Only the bottom has a margin; the banner runs to the dialog's edges.
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(new TWizardBanner(this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    layout->addLayout(body, 1);
    auto *pages = new TLeftTabWidget(this);
    pages->setObjectName(QStringLiteral("pcWizard"));
    body->addWidget(pages, 1);

    QWidget *general = Page(pages, "tabGeneral");
    auto *generalLayout = new QVBoxLayout(general);
    auto *heading = new QLabel(QStringLiteral("To create a new ship fill in 4 tables:"), general);
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    generalLayout->addWidget(heading);
    for (const char *line : {"1. Particulars Table", "2. Hydrostatic Table", "3. Options Table", "4. Ballast Table"}) {
        auto *label = new QLabel(QLatin1String(line), general);
        label->setIndent(12);
        generalLayout->addWidget(label);
    }
    auto *separator = new QFrame(general);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    generalLayout->addWidget(separator);
    generalLayout->addWidget(m_parts->Units);
    generalLayout->addStretch(1);
    pages->addTab(general, QStringLiteral("&General"));

    QWidget *particulars = Page(pages, "tabParticulars");
    auto *particularsLayout = new QVBoxLayout(particulars);
    auto *form = new QFormLayout;
    m_parts->AddParticularsRows(*form);
    particularsLayout->addLayout(form);
    // The red text only tells the user which fields are required; the check itself happens when OK
    // is pressed.
    auto *required = new QLabel(QStringLiteral("Ship Name, LBP, LightShip are required"), particulars);
    required->setObjectName(QStringLiteral("lblRequired"));
    QPalette red = required->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    required->setPalette(red);
    particularsLayout->addWidget(required);
    particularsLayout->addStretch(1);
    pages->addTab(particulars, QStringLiteral("&Particulars Table"));

    QWidget *options = Page(pages, "tabOptions");
    auto *optionsLayout = new QVBoxLayout(options);
    m_parts->AddOptions(*optionsLayout);
    optionsLayout->addStretch(1);
    pages->addTab(options, QStringLiteral("&Options Table"));

    pages->addTab(m_parts->HydrostaticPage, QStringLiteral("&Hydrostatic Table"));
    pages->addTab(m_parts->BallastGrid, QStringLiteral("&Ballast Table"));
    pages->addTab(m_parts->Curves, QStringLiteral("C&urves"));
    pages->addTab(new TDraftMarkPicture(pages), QStringLiteral("&Help"));

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(9, 0, 9, 0);
    layout->addLayout(buttons);
    // AddOkCancel gives back the OK button, and only its click is connected here.
    QPushButton *ok = AddOkCancel(*this, *buttons);
    connect(ok, &QPushButton::clicked, this, &TFormWizard::btnOKClick);
    FinishDialog(*this, 698, 496);
}

// ReleaseChildrenFirst runs while m_model and the other members still exist.
TFormWizard::~TFormWizard() { ReleaseChildrenFirst(*this); }

void TFormWizard::btnOKClick()
{
    // A false result keeps the dialog open with nothing written.
    if (!m_parts->CommitAndValidate(m_model.Validate()))
        return;
    try {
        // Only the file name is kept, without the folder; CreatedFile returns it.
        m_created = QFileInfo(m_model.CreateShipFile(m_dataFolder)).fileName();
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
        return;
    }
    m_prompts.ShowMessage(m_model.SuccessMessage(), MessageKind::Information);
    accept();
}
