/*
 * Shows the ship files of the Data folder as a list and runs the manager's actions on them through
 * a TShipManagerModel. The list widget and the model share one selection. The list writes its
 * current row into ItemIndex, and ShowList rebuilds the list from the model with signals blocked,
 * so a rebuild never writes back. Each action changes files through the model or a child dialog
 * and then calls ShowList to resync. Import and editor failures arrive as AppError and are shown,
 * not passed on.
 */
#include "UnitManager.h"

#include "AppError.h"
#include "Prompts.h"
#include "ShipDialogParts.h"
#include "SurveyDialogs.h"
#include "UnitShipTables.h"
#include "UnitWizard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace SurveyDialogTexts;

TFormManager::TFormManager(Prompts &prompts, const QString &dataFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts), m_model(dataFolder)
{
    setObjectName(QStringLiteral("TFormManager"));
    setWindowTitle(QStringLiteral("Ship Manager"));
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns, 1);

    auto *left = new QVBoxLayout;
    auto *caption = new QLabel(ShipsCaption, this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lvShips"));
    caption->setBuddy(m_list);
    left->addWidget(caption);
    left->addWidget(m_list, 1);
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    // The top spacing equals the caption's height plus the column spacing, so the first button
    // lines up with the top of the list.
    right->addSpacing(caption->sizeHint().height() + left->spacing());
    auto button = [this, right](const char *name, const QString &text, void (TFormManager::*click)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, Enter goes to Close rather than to whichever side button has
        // focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, click);
        right->addWidget(b);
    };
    button("btnAdd", AddCaption, &TFormManager::btnAddClick);
    button("btnDelete", QStringLiteral("&Delete"), &TFormManager::btnDeleteClick);
    button("btnNewShip", QStringLiteral("&New Ship"), &TFormManager::btnNewShipClick);
    button("btnShipTables", QStringLiteral("&Ship Tables"), &TFormManager::btnShipTablesClick);
    right->addStretch(1);
    columns->addLayout(right);

    // "&Close" is both the default and the cancel button.
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // When the list empties, the row becomes -1, which btnDeleteClick treats as no selection.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_model.ItemIndex = row; });
    ShowList();
    FinishDialog(*this, 340, 320);
}

void TFormManager::ShowList(const QString &select)
{
    // A name that is not listed leaves ItemIndex as it was. For example, when the wizard writes
    // nothing, the earlier selection is passed in and selected again if it still exists.
    if (!select.isEmpty() && m_model.Ships().contains(select))
        m_model.ItemIndex = int(m_model.Ships().indexOf(select));
    // The blocker keeps clear() and setCurrentRow from echoing rows back into ItemIndex; clear()
    // would otherwise report -1.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(m_model.Ships());
    m_list->setCurrentRow(m_model.ItemIndex);
}

void TFormManager::btnAddClick()
{
    const QString path = ChooseShipFileToImport(m_prompts);
    if (path.isEmpty())
        return;
    try {
        QString message;
        // Any result other than Imported shows the model's message as an error, and the list is
        // reloaded either way.
        if (m_model.Import(path, &message) != TShipManagerModel::TImportResult::Imported)
            m_prompts.ShowMessage(message, MessageKind::Error);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    }
    ShowList();
}

void TFormManager::btnDeleteClick()
{
    // With no row selected, Delete does nothing; the deletion itself needs an OK answer.
    if (m_model.ItemIndex < 0)
        return;
    if (m_prompts.Ask(TShipManagerModel::DeleteQuestion(), PromptButtons::OkCancel, PromptIcon::Confirmation)
        != PromptAnswer::Ok)
        return;
    m_model.DeleteSelected();
    ShowList();
}

void TFormManager::btnNewShipClick()
{
    // The selection is read before the wizard runs, so it can be restored when no file was
    // created.
    const QString selected = m_model.SelectedShip();
    TFormWizard wizard(m_prompts, m_model.DataFolder(), this);
    wizard.exec();
    // A ship the wizard wrote is listed and selected at once.
    m_model.Refresh();
    ShowList(wizard.CreatedFile().isEmpty() ? selected : wizard.CreatedFile());
}

void TFormManager::btnShipTablesClick()
{
    const QString selected = m_model.SelectedShip();
    if (selected.isEmpty())
        return;
    try {
        // If the editor's constructor throws, the message is shown, and the list is still
        // refreshed and reselected.
        TFormShipTables editor(m_prompts, m_model.DataFolder(), selected, this);
        editor.exec();
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    }
    m_model.Refresh();
    ShowList(selected);
}
