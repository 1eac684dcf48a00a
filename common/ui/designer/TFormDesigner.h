#pragma once

#include "DesignerModel.h"
#include "ReportData.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>

class DesignerInspector;
class DesignerView;
class Prompts;
class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QToolBar;
class QUndoStack;
class TFormPreview;

// The report designer: the template's page to scale with its bands and objects, an
// inspector, undo of every edit, preview on the open document's values, and saving into
// the Templates folder. What it does not edit in the file is written back as it was read.
class TFormDesigner : public QDialog
{
    Q_OBJECT

public:
    TFormDesigner(Prompts &prompts, const ReportDataProvider &document, QWidget *parent = nullptr);
    ~TFormDesigner() override;

    // Where Save of a new template and Save As start.
    void SetTemplatesFolder(const QString &folder) { m_folder = folder; }
    // The document's variables, offered for insertion as [Name] next to the ones the
    // template already uses.
    void SetVariableNames(const QStringList &names);
    QStringList VariableNames() const;

    bool OpenTemplate(const QString &path); // false, with the message shown, when unreadable
    void NewTemplate();
    bool Save();   // false when cancelled or failed
    bool SaveAs();
    void Preview();
    void PageSetup();

    const ReportTemplate &Template() const { return m_template; }
    const ReportPage &Page() const { return m_template.pages[m_page]; }
    int PageIndex() const { return m_page; }
    void SetPageIndex(int page);
    const QString &FilePath() const { return m_path; }
    bool IsModified() const;
    QUndoStack &UndoStack() { return *m_undo; }
    DesignerView *View() const { return m_view; }
    DesignerInspector *Inspector() const { return m_inspector; }
    const ReportDataProvider &Document() const { return m_document; }

    // Selection: objects, or one band (-1 for none).
    const std::vector<ObjectRef> &Selection() const { return m_selection; }
    int SelectedBand() const { return m_band; }
    void SelectObjects(std::vector<ObjectRef> refs);
    void ToggleObject(ObjectRef ref);
    void SelectBand(int band);
    void SelectAll();

    // Edits, each one undoable step. Edits of one kind in a row (typing, nudging) merge
    // into one step when `mergeId` is given.
    void MoveSelection(double dx, double dy);
    bool Nudge(double dx, double dy, bool resize); // false when nothing is selected
    void SetObjectSceneRect(ObjectRef ref, const QRectF &sceneRect);
    void SetBandHeight(int band, double height);
    void DeleteSelection();
    void CopySelection();
    void Paste();
    void BringToFront();
    void SendToBack();
    void InsertObject(ReportObjectType type);
    void InsertBand(ReportBandType type);
    void DeleteBand();
    void EditObjects(const QString &what, const std::function<void(ReportObject &)> &change, int mergeId = -1);
    void EditBand(const QString &what, const std::function<void(ReportBand &)> &change, int mergeId = -1);
    void EditText(); // puts the cursor into the inspector's text

    // Restores a page state; the undo steps call it.
    void ApplyPage(int page, const ReportPage &state, const std::vector<ObjectRef> &selection, int band);

    // Hand-offs a test replaces: the preview (modal by default) and the colour dialog.
    std::function<void(TFormPreview &)> showPreview;
    std::function<QColor(const QColor &)> chooseColor;

protected:
    void reject() override;

private:
    void BuildCommands();
    void Rebuild();
    void UpdateSelectionMarks();
    void UpdateTitle();
    void UpdateCommands();
    bool ConfirmClose();
    bool SaveTo(const QString &path);
    void ResetDocument(ReportTemplate report, const QString &path);
    void EditPage(const QString &what, ReportPage after, std::vector<ObjectRef> selection, int band, int mergeId = -1);
    QAction *Action(const char *name, const QString &text, const QKeySequence &key, const std::function<void()> &run);
    int TargetBand() const;
    QPointF BandOrigin(int band) const;

    Prompts &m_prompts;
    const ReportDataProvider &m_document;
    QString m_folder;
    QString m_path;
    QStringList m_variables;
    ReportTemplate m_template;
    int m_page = 0;
    std::vector<ObjectRef> m_selection;
    int m_band = -1;
    QUndoStack *m_undo = nullptr;
    QMenuBar *m_menu = nullptr;
    QToolBar *m_bar = nullptr;
    DesignerView *m_view = nullptr;
    DesignerInspector *m_inspector = nullptr;
    QComboBox *m_zoom = nullptr;
    QComboBox *m_pages = nullptr;
    QAction *m_pagesAction = nullptr;
    QLabel *m_status = nullptr;
    QByteArray m_clipboard; // also on the system clipboard when there is one
    int m_pastes = 0;
};
