/*
 * Edits a report template in a dialog: a menu bar, a toolbar, a page view and an inspector all
 * work on one in-memory template. Every change to a page goes through EditPage, which pushes a
 * PageCommand holding whole copies of the page, selection and selected band from before and after.
 * Pushing the command runs its redo, which calls ApplyPage, which calls Rebuild to recreate all
 * scene items from the page; items are never edited in place. The selection is kept as sorted
 * ObjectRef band/index pairs plus an optional band index, and UpdateSelectionMarks passes it to
 * the items, inspector, commands and status line. Because refs are vector indices, any edit that
 * erases or reorders objects must work out the new refs it hands to EditPage.
 */
#include "TFormDesigner.h"

#include "AppError.h"
#include "DesignerPropertyPanel.h"
#include "DesignerPageSetup.h"
#include "DesignerView.h"
#include "Prompts.h"
#include "TFormPreview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// The MIME type for copied objects on the system clipboard; Paste prefers data in this format over
// the dialog's own last copy.
const QString ObjectsMime = QStringLiteral("application/x-orvanto-report-objects");
// Passed to both the open and the save file dialog requests.
const QString TemplateFilter = QStringLiteral("Report Template files (*.fr3)|*.fr3");

// Merge ids for nudge edits, so that a run of arrow-key moves, or a run of arrow-key resizes, can
// collapse into one undo step through PageCommand::mergeWith.
enum MergeId { MergeNudge = 1, MergeNudgeSize };

// One edit of a page: the page and the selection before and after.
class PageCommand : public QUndoCommand
{
public:
    // A full snapshot: the page is held by value with the selection and the selected band, so undo
    // restores both the content and what was selected.
    struct State
    {
        ReportPage page;
        std::vector<ObjectRef> selection;
        // -1 means no band is selected.
        int band = -1;
    };

    // The page index is stored so that undo and redo act on the page the edit was made on, even
    // after the user has switched pages.
    PageCommand(TFormDesigner &form, int page, State before, State after, const QString &text, int mergeId)
        : QUndoCommand(text), m_form(form), m_page(page), m_before(std::move(before)), m_after(std::move(after)), m_merge(mergeId)
    {
    }
    // QUndoStack::push calls redo at once, so pushing the command is what applies an edit; both
    // directions end in ApplyPage and a full Rebuild.
    void undo() override { m_form.ApplyPage(m_page, m_before.page, m_before.selection, m_before.band); }
    void redo() override { m_form.ApplyPage(m_page, m_after.page, m_after.selection, m_after.band); }
    // QUndoStack only offers a command to mergeWith when it has the same id as the command on top
    // of the stack.
    int id() const override { return m_merge; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast relies on every command with a nudge id being a PageCommand, as every command
        // pushed in this file is.
        const auto *o = static_cast<const PageCommand *>(other);
        // The new step must continue this one: same page, and starting with the selection and band
        // this one ended with. Two Right-arrow nudges of the same objects merge; a nudge after a
        // change of selection stays a separate step.
        if (o->m_page != m_page || o->m_before.selection != m_after.selection || o->m_before.band != m_after.band)
            return false;
        // Keeps its own before state and takes the other's after state, so one undo goes back to
        // where the first nudge began.
        m_after = o->m_after;
        return true;
    }

private:
    TFormDesigner &m_form;
    int m_page;
    State m_before, m_after;
    int m_merge;
};

} // namespace

// Order matters here: the undo stack and view must exist before BuildCommands, because it makes
// the undo actions and attaches page actions to the view. Rebuild runs last, once view and
// inspector exist.
TFormDesigner::TFormDesigner(Prompts &prompts, const ReportDataProvider &document, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_document(document), m_template(NewReportTemplate())
{
    setObjectName(QStringLiteral("TFormDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(880, 600);
    // chooseColor is a replaceable hook; by default it opens the standard color dialog over this
    // window.
    chooseColor = [this](const QColor &current) { return QColorDialog::getColor(current, this); };

    m_undo = new QUndoStack(this);
    m_view = new DesignerView(*this, this);
    m_inspector = new DesignerInspector(*this, this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setContentsMargins(6, 2, 6, 2);
    // Creates m_menu, m_bar, the zoom and page combos, and every named action that UpdateCommands
    // later finds by object name.
    BuildCommands();

    auto *split = new QSplitter(this);
    split->addWidget(m_view);
    split->addWidget(m_inspector);
    // Only the view gets stretch, so extra width goes to the page and the inspector keeps its
    // size.
    split->setStretchFactor(0, 1);
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_bar);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    resize(1100, 780);

    // The title's asterisk follows the stack's clean state, which SaveTo and ResetDocument set.
    connect(m_undo, &QUndoStack::cleanChanged, this, &TFormDesigner::UpdateTitle);
    Rebuild();
}

TFormDesigner::~TFormDesigner() = default;

// Each action is added to the dialog so its shortcut works in the dialog. The object name is how
// UpdateCommands finds it again with findChild.
QAction *TFormDesigner::Action(const char *name, const QString &text, const QKeySequence &key, const std::function<void()> &run)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, run);
    addAction(a);
    return a;
}

void TFormDesigner::BuildCommands()
{
    const auto icon = [this](const char *theme, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(theme), style()->standardIcon(fallback));
    };
    m_menu = new QMenuBar(this);
    QMenu *file = m_menu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuDesignerFile"));
    // New and Open first offer to save a modified template; a cancelled or failed save leaves the
    // current template open.
    QAction *newT = Action("btnDesignerNew", QStringLiteral("&New"), QKeySequence::New, [this] {
        if (ConfirmClose())
            NewTemplate();
    });
    QAction *open = Action("btnDesignerOpen", QStringLiteral("&Open..."), QKeySequence::Open, [this] {
        if (!ConfirmClose())
            return;
        FileDialogRequest request;
        request.title = QStringLiteral("Select Report Template");
        request.filter = TemplateFilter;
        request.defaultExt = QStringLiteral("fr3");
        request.startFolder = m_folder;
        const QString path = m_prompts.OpenFileDialog(request);
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty())
            OpenTemplate(path);
    });
    QAction *save = Action("btnDesignerSave", QStringLiteral("&Save"), QKeySequence::Save, [this] { Save(); });
    QAction *saveAs = Action("btnDesignerSaveAs", QStringLiteral("Save &As..."), QKeySequence(), [this] { SaveAs(); });
    QAction *setup = Action("btnDesignerPageSetup", QStringLiteral("Page Set&up..."), QKeySequence(), [this] { PageSetup(); });
    QAction *preview = Action("btnDesignerPreview", QStringLiteral("Pre&view"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Preview(); });
    // Closing goes through QDialog's close handling, which calls the reject override below, so
    // unsaved changes are asked about there.
    QAction *close = Action("btnDesignerClose", QStringLiteral("&Close"), QKeySequence(), [this] { this->close(); });
    newT->setIcon(icon("document-new", QStyle::SP_FileIcon));
    open->setIcon(icon("document-open", QStyle::SP_DialogOpenButton));
    save->setIcon(icon("document-save", QStyle::SP_DialogSaveButton));
    preview->setIcon(icon("document-print-preview", QStyle::SP_FileDialogContentsView));
    file->addActions({newT, open, save, saveAs});
    file->addSeparator();
    file->addActions({setup, preview});
    file->addSeparator();
    file->addAction(close);

    QMenu *edit = m_menu->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuDesignerEdit"));
    // Actions from the stack enable themselves and take the text of the command they would undo or
    // redo.
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("btnUndo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIcon(icon("edit-undo", QStyle::SP_ArrowBack));
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("btnRedo"));
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setIcon(icon("edit-redo", QStyle::SP_ArrowForward));
    // Undo and redo are added to the dialog with its default shortcut context, not to the view
    // like the page keys below.
    addActions({undo, redo});
    // The page's own keys: in the inspector's fields they edit text as usual.
    const auto pageKey = [this](QAction *a) {
        // Narrows the shortcut context to the widget and its children and attaches the action to
        // the view as well.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_view->addAction(a);
        return a;
    };
    // Cut copies first, then deletes. UpdateCommands disables it without an object selection, so
    // it cannot fall through to DeleteSelection's band-deleting branch.
    QAction *cut = pageKey(Action("btnCut", QStringLiteral("Cu&t"), QKeySequence::Cut, [this] {
        CopySelection();
        DeleteSelection();
    }));
    QAction *copy = pageKey(Action("btnCopy", QStringLiteral("&Copy"), QKeySequence::Copy, [this] { CopySelection(); }));
    QAction *paste = pageKey(Action("btnPaste", QStringLiteral("&Paste"), QKeySequence::Paste, [this] { Paste(); }));
    QAction *del = pageKey(Action("btnDelete", QStringLiteral("&Delete"), QKeySequence::Delete, [this] { DeleteSelection(); }));
    QAction *all = pageKey(Action("btnSelectAll", QStringLiteral("Select A&ll"), QKeySequence::SelectAll, [this] { SelectAll(); }));
    QAction *front = Action("btnBringToFront", QStringLiteral("Bring to &Front"), QKeySequence(), [this] { BringToFront(); });
    QAction *back = Action("btnSendToBack", QStringLiteral("Send to &Back"), QKeySequence(), [this] { SendToBack(); });
    front->setIcon(icon("go-top", QStyle::SP_ArrowUp));
    back->setIcon(icon("go-bottom", QStyle::SP_ArrowDown));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({cut, copy, paste, del, all});
    edit->addSeparator();
    edit->addActions({front, back});

    QMenu *insert = m_menu->addMenu(QStringLiteral("&Insert"));
    insert->setObjectName(QStringLiteral("mnuDesignerInsert"));
    QAction *text = Action("btnInsertText", QStringLiteral("&Text"), QKeySequence(), [this] { InsertObject(ReportObjectType::Memo); });
    QAction *line = Action("btnInsertLine", QStringLiteral("&Line"), QKeySequence(), [this] { InsertObject(ReportObjectType::Line); });
    QAction *rect = Action("btnInsertRectangle", QStringLiteral("&Rectangle"), QKeySequence(), [this] { InsertObject(ReportObjectType::Shape); });
    insert->addActions({text, line, rect});
    insert->addSeparator();
    QMenu *bands = insert->addMenu(QStringLiteral("&Band"));
    bands->setObjectName(QStringLiteral("mnuAddBand"));
    // One action per band kind, with the kind's prefix in the object name; the band type is
    // captured by value for each lambda.
    for (const BandKind &k : BandKinds()) {
        const QByteArray name = QByteArray("btnAddBand_") + k.prefix;
        bands->addAction(Action(name.constData(), QLatin1String(k.caption), QKeySequence(), [this, type = k.type] { InsertBand(type); }));
    }
    QAction *delBand = Action("btnDeleteBand", QStringLiteral("Delete Ba&nd"), QKeySequence(), [this] { DeleteBand(); });
    insert->addAction(delBand);

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("tbDesigner"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bar->addActions({newT, open, save});
    m_bar->addSeparator();
    m_bar->addActions({undo, redo});
    m_bar->addSeparator();
    m_bar->addActions({text, line, rect});
    auto *bandButton = new QToolButton(this);
    bandButton->setObjectName(QStringLiteral("btnAddBand"));
    bandButton->setText(QStringLiteral("Band"));
    bandButton->setMenu(bands);
    // InstantPopup opens the band menu on a plain click, since the button has no action of its
    // own.
    bandButton->setPopupMode(QToolButton::InstantPopup);
    m_bar->addWidget(bandButton);
    m_bar->addSeparator();
    m_bar->addActions({front, back});
    m_bar->addSeparator();
    m_bar->addAction(preview);
    // Pictures speak for the common commands; their names show as tool tips.
    for (QAction *a : {newT, open, save, undo, redo, front, back})
        if (auto *button = qobject_cast<QToolButton *>(m_bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cmbDesignerZoom"));
    m_zoom->setToolTip(QStringLiteral("Zoom"));
    // Each entry stores its percentage as item data; "Page width" stores -1, which the handler
    // below tells apart by sign.
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    m_zoom->addItem(QStringLiteral("Page width"), -1);
    m_zoom->setCurrentIndex(m_zoom->findData(100));
    connect(m_zoom, &QComboBox::activated, this, [this](int i) {
        const int z = m_zoom->itemData(i).toInt();
        const double pageWidth = m_view->scene()->sceneRect().width();
        // Page width fits the viewport width minus 4 pixels to the scene rect, which is the paper
        // plus 20 units on each side; a viewport of 904 pixels and a scene 900 wide gives factor
        // 1.0. The factor never drops below 0.1.
        m_view->SetZoom(z > 0 ? z / 100.0 : std::max(0.1, (m_view->viewport()->width() - 4) / pageWidth));
    });
    m_bar->addWidget(m_zoom);
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("cmbDesignerPage"));
    m_pages->setToolTip(QStringLiteral("Page"));
    // activated fires only on a user choice, so SetPageIndex's own setCurrentIndex does not call
    // back into it.
    connect(m_pages, &QComboBox::activated, this, [this](int i) { SetPageIndex(i); });
    // The action is kept so ResetDocument can hide the page combo when the template has only one
    // page.
    m_pagesAction = m_bar->addWidget(m_pages);
}

// The inspector is reset and reloaded so its lists take up the new names at once.
void TFormDesigner::SetVariableNames(const QStringList &names)
{
    m_variables = names;
    m_inspector->Reset();
    m_inspector->Load();
}

QStringList TFormDesigner::VariableNames() const
{
    // The document's names first; then whatever the template asks for that the document
    // answers, so a document that does not list its names still offers them.
    QStringList names = m_variables;
    // Matches an identifier in square brackets, such as "[Total]", capturing "Total"; the static
    // expression is compiled once.
    static const QRegularExpression bracket(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    for (const ReportPage &p : m_template.pages)
        for (const ReportBand &b : p.bands)
            for (const ReportObject &o : b.objects)
                for (auto it = bracket.globalMatch(o.text); it.hasNext();) {
                    const QString name = it.next().captured(1);
                    // Duplicates are checked case-insensitively, so "[Total] [total]" adds one
                    // name, and only names the document returns a value for are added.
                    if (!names.contains(name, Qt::CaseInsensitive) && m_document.ReportValue(name))
                        names << name;
                }
    // The whole list, the document's names included, is sorted case-insensitively before it is
    // returned.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// A read failure arrives as AppError; the message is shown and the current template, path and undo
// history stay as they were.
bool TFormDesigner::OpenTemplate(const QString &path)
{
    try {
        ResetDocument(ReadReportTemplate(path), path);
        return true;
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
        return false;
    }
}

void TFormDesigner::NewTemplate()
{
    ResetDocument(NewReportTemplate(), QString());
}

void TFormDesigner::ResetDocument(ReportTemplate report, const QString &path)
{
    // A template with no pages gets the default pages, so page 0 is always valid afterwards.
    if (report.pages.empty())
        report.pages = NewReportTemplate().pages;
    m_template = std::move(report);
    m_path = path;
    m_page = 0;
    m_selection.clear();
    m_band = -1;
    // Clearing the stack drops the old template's history and leaves it clean, so the freshly
    // loaded template counts as unmodified.
    m_undo->clear();
    m_pages->clear();
    for (const ReportPage &p : m_template.pages)
        m_pages->addItem(p.name);
    m_pagesAction->setVisible(m_template.pages.size() > 1);
    // Reset comes before Rebuild because Rebuild ends in UpdateSelectionMarks, which calls the
    // inspector's Load.
    m_inspector->Reset();
    Rebuild();
    UpdateTitle();
}

void TFormDesigner::SetPageIndex(int page)
{
    // Out-of-range indexes and the current page are ignored.
    if (page < 0 || page >= static_cast<int>(m_template.pages.size()) || page == m_page)
        return;
    m_page = page;
    // The old selection indexes the old page's bands, so it cannot carry over.
    m_selection.clear();
    m_band = -1;
    m_pages->setCurrentIndex(page);
    Rebuild();
}

bool TFormDesigner::IsModified() const
{
    // Modified means the stack is away from its clean index, so undoing back to the last save
    // counts as unmodified.
    return !m_undo->isClean();
}

void TFormDesigner::UpdateTitle()
{
    const QString name = m_path.isEmpty() ? QStringLiteral("Untitled.fr3") : QFileInfo(m_path).fileName();
    setWindowTitle(QStringLiteral("Report Designer - ") + name + (IsModified() ? QStringLiteral("*") : QString()));
}

// On failure the path and the clean state stay as they were; on success the new path is adopted
// and the current stack index becomes the saved state.
bool TFormDesigner::SaveTo(const QString &path)
{
    try {
        SaveReportTemplate(m_template, path);
    } catch (const AppError &) {
        m_prompts.ShowMessage(QStringLiteral("Unable to save the file: ") + path, MessageKind::Error);
        return false;
    }
    m_path = path;
    m_undo->setClean();
    UpdateTitle();
    return true;
}

bool TFormDesigner::Save()
{
    // A template that has never been saved has no path, so Save asks for one.
    return m_path.isEmpty() ? SaveAs() : SaveTo(m_path);
}

bool TFormDesigner::SaveAs()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    request.filter = TemplateFilter;
    request.defaultExt = QStringLiteral("fr3");
    request.startFolder = m_folder.isEmpty() ? QFileInfo(m_path).absolutePath() : m_folder;
    request.proposedName = m_path.isEmpty() ? QStringLiteral("Untitled.fr3") : QFileInfo(m_path).fileName();
    QString path = m_prompts.SaveFileDialog(request);
    if (path.isEmpty())
        return false;
    // ".fr3" is added only when the chosen name has no suffix at all; "report.txt" is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    return SaveTo(path);
}

// Returns true when the current template may be discarded: it is unmodified, the user chose No, or
// the chosen save succeeded. Cancel or a failed save returns false.
bool TFormDesigner::ConfirmClose()
{
    if (!IsModified())
        return true;
    const QString name = m_path.isEmpty() ? QStringLiteral("Untitled.fr3") : QFileInfo(m_path).fileName();
    switch (m_prompts.Ask(QStringLiteral("Save changes to the report template '%1'?").arg(name), PromptButtons::YesNoCancel,
                          PromptIcon::Confirmation, QStringLiteral("Report Designer"))) {
    case PromptAnswer::Yes: return Save();
    case PromptAnswer::No: return true;
    default: return false;
    }
}

// Escape and window closing both end here, so the dialog closes only after ConfirmClose agrees.
void TFormDesigner::reject()
{
    if (ConfirmClose())
        QDialog::reject();
}

// Prepares the current template as it is, unsaved edits included; a preparation error is shown and
// no preview opens.
void TFormDesigner::Preview()
{
    PreparedReport prepared;
    try {
        prepared = PrepareReport(m_template, m_document);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
        return;
    }
    ReportDocumentInfo info = ReportInfoFor(m_document, m_path.isEmpty() ? QStringLiteral("Untitled") : m_path);
    TFormPreview preview(std::move(prepared), m_prompts, info, this);
    // The showPreview hook lets the caller show the preview another way; without it the preview
    // runs as a modal dialog.
    if (showPreview)
        showPreview(preview);
    else
        preview.exec();
}

// The setup dialog works on a copy; a cancelled dialog changes nothing, and an accepted one with
// no real change is dropped by EditPage's comparison.
void TFormDesigner::PageSetup()
{
    DesignerPageSetup dialog(Page(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ReportPage after = Page();
    dialog.ApplyTo(after);
    EditPage(QStringLiteral("Page setup"), std::move(after), m_selection, m_band);
}

// ---- the page view ------------------------------------------------------------------------

void TFormDesigner::Rebuild()
{
    // clear() deletes every item, so ObjectItem and BandItem pointers obtained before a Rebuild
    // must not be used after it.
    QGraphicsScene &scene = *m_view->scene();
    scene.clear();
    const ReportPage &page = Page();
    double w = page.paperWidth, h = page.paperHeight;
    // Only a portrait-shaped size is turned for landscape; a size already wider than it is tall is
    // kept.
    if (page.landscape && w < h)
        std::swap(w, h);
    const QSizeF paper(w * ReportPixelsPerMm, h * ReportPixelsPerMm);
    const double left = page.leftMargin * ReportPixelsPerMm;
    const double width = PrintableWidth(page);
    double y = page.topMargin * ReportPixelsPerMm;
    std::vector<BandItem *> bands;
    // Bands are laid out in BandOrder's display order, each with a caption strip above its area.
    // With a top margin of 10 mm, the first caption starts at 10 mm, its area just below it, and
    // the next caption starts at that area's bottom.
    for (const int b : BandOrder(page)) {
        const ReportBand &band = page.bands[b];
        y += DesignerCaption;
        // A negative band height is drawn as zero.
        const QRectF area(left, y, width, std::max(0.0, band.height));
        auto *item = new BandItem(b, band, area);
        scene.addItem(item);
        for (size_t i = 0; i < band.objects.size(); ++i)
            scene.addItem(new ObjectItem({b, static_cast<int>(i)}, band.objects[i], area.topLeft()));
        y = area.bottom();
    }
    // The stack of bands may outgrow the paper; the sheet grows with it.
    const double sheet = std::max(paper.height(), y + page.bottomMargin * ReportPixelsPerMm);
    // The printable rectangle uses the paper's height, not the sheet's, so the margins are drawn
    // where they fall on real paper.
    const QRectF printable(left, page.topMargin * ReportPixelsPerMm, width, paper.height() - (page.topMargin + page.bottomMargin) * ReportPixelsPerMm);
    auto *sheetItem = new PageItem(QSizeF(paper.width(), sheet), printable);
    // A negative z-value keeps the sheet behind the bands and objects.
    sheetItem->setZValue(-2);
    scene.addItem(sheetItem);
    scene.setSceneRect(QRectF(-20, -20, paper.width() + 40, sheet + 40));
    // The items are new, so the selection marks must be applied again.
    UpdateSelectionMarks();
    UpdateTitle();
}

// Reads the band's position from the current scene items and returns a null point when the band
// has no item.
QPointF TFormDesigner::BandOrigin(int band) const
{
    for (BandItem *b : m_view->Bands())
        if (b->Band() == band)
            return b->Area().topLeft();
    return {};
}

void TFormDesigner::UpdateSelectionMarks()
{
    for (ObjectItem *o : m_view->Objects())
        o->SetMarked(std::find(m_selection.begin(), m_selection.end(), o->Ref()) != m_selection.end());
    for (BandItem *b : m_view->Bands())
        b->SetSelected(m_selection.empty() && b->Band() == m_band);
    m_inspector->Load();
    UpdateCommands();

    QString status;
    if (m_selection.size() == 1) {
        // Sizes are shown in millimetres with one decimal; if ReportPixelsPerMm were 4, a left of
        // 40 would read "10.0 mm".
        const ReportObject &o = Page().bands[m_selection.front().band].objects[m_selection.front().index];
        status = QStringLiteral("%1: left %2 mm, top %3 mm, width %4 mm, height %5 mm")
                     .arg(o.name)
                     .arg(o.left / ReportPixelsPerMm, 0, 'f', 1)
                     .arg(o.top / ReportPixelsPerMm, 0, 'f', 1)
                     .arg(o.width / ReportPixelsPerMm, 0, 'f', 1)
                     .arg(o.height / ReportPixelsPerMm, 0, 'f', 1);
    } else if (m_selection.size() > 1)
        status = QStringLiteral("%1 objects selected").arg(m_selection.size());
    else if (m_band >= 0)
        status = QStringLiteral("%1: height %2 mm").arg(Page().bands[m_band].name).arg(Page().bands[m_band].height / ReportPixelsPerMm, 0, 'f', 1);
    m_status->setText(status);
}

// Finds the actions by the object names given in BuildCommands and enables them to match the
// selection.
void TFormDesigner::UpdateCommands()
{
    const bool objects = !m_selection.empty();
    for (const char *name : {"btnCut", "btnCopy", "btnBringToFront", "btnSendToBack"})
        if (QAction *a = findChild<QAction *>(QLatin1String(name)))
            a->setEnabled(objects);
    if (QAction *a = findChild<QAction *>(QStringLiteral("btnDelete")))
        a->setEnabled(objects || m_band >= 0);
    if (QAction *a = findChild<QAction *>(QStringLiteral("btnDeleteBand")))
        a->setEnabled(TargetBand() >= 0);
}

// ---- selection ----------------------------------------------------------------------------

void TFormDesigner::SelectObjects(std::vector<ObjectRef> refs)
{
    // Sorting and removing duplicates keeps m_selection in the order EditPage compares against.
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    m_selection = std::move(refs);
    // Selecting objects always deselects the band.
    m_band = -1;
    UpdateSelectionMarks();
}

void TFormDesigner::ToggleObject(ObjectRef ref)
{
    std::vector<ObjectRef> refs = m_selection;
    const auto it = std::find(refs.begin(), refs.end(), ref);
    if (it != refs.end())
        refs.erase(it);
    else
        refs.push_back(ref);
    SelectObjects(std::move(refs));
}

void TFormDesigner::SelectBand(int band)
{
    m_selection.clear();
    m_band = band;
    UpdateSelectionMarks();
}

// Selects every object in every band of the current page, in band and index order.
void TFormDesigner::SelectAll()
{
    std::vector<ObjectRef> refs;
    const ReportPage &page = Page();
    for (size_t b = 0; b < page.bands.size(); ++b)
        for (size_t i = 0; i < page.bands[b].objects.size(); ++i)
            refs.push_back({static_cast<int>(b), static_cast<int>(i)});
    SelectObjects(std::move(refs));
}

// Picks, in this order: the selected band, the band of the first selected object (the lowest band,
// since selections are sorted), the first band in display order, or -1 when the page has no bands.
int TFormDesigner::TargetBand() const
{
    if (m_band >= 0)
        return m_band;
    if (!m_selection.empty())
        return m_selection.front().band;
    const std::vector<int> order = BandOrder(Page());
    return order.empty() ? -1 : order.front();
}

// ---- edits --------------------------------------------------------------------------------

void TFormDesigner::EditPage(const QString &what, ReportPage after, std::vector<ObjectRef> selection, int band, int mergeId)
{
    // The new selection is sorted to match m_selection, so a repeated or empty change adds no undo
    // step and does not mark the template modified.
    std::sort(selection.begin(), selection.end());
    if (after == Page() && selection == m_selection && band == m_band)
        return;
    PageCommand::State before{Page(), m_selection, m_band};
    PageCommand::State next{std::move(after), std::move(selection), band};
    // push runs the command's redo, which applies the edit through ApplyPage.
    m_undo->push(new PageCommand(*this, m_page, std::move(before), std::move(next), what, mergeId));
}

void TFormDesigner::ApplyPage(int page, const ReportPage &state, const std::vector<ObjectRef> &selection, int band)
{
    // Undo or redo of an edit made on another page switches the designer back to that page.
    if (page != m_page) {
        m_page = page;
        m_pages->setCurrentIndex(page);
    }
    // The whole page is replaced, and the scene is rebuilt from it.
    m_template.pages[page] = state;
    m_selection = selection;
    m_band = band;
    Rebuild();
}

// Applies the change to every selected object in a copy of the page; with nothing selected it
// returns at once.
void TFormDesigner::EditObjects(const QString &what, const std::function<void(ReportObject &)> &change, int mergeId)
{
    if (m_selection.empty())
        return;
    ReportPage after = Page();
    for (const ObjectRef &r : m_selection)
        change(after.bands[r.band].objects[r.index]);
    // Nothing changed, nothing to undo (a field set to the value it had).
    if (after == Page())
        return;
    EditPage(what, std::move(after), m_selection, m_band, mergeId);
}

void TFormDesigner::EditBand(const QString &what, const std::function<void(ReportBand &)> &change, int mergeId)
{
    if (m_band < 0)
        return;
    ReportPage after = Page();
    // Changes only the selected band, then lets RestackBands adjust the copied page before it is
    // handed over.
    change(after.bands[m_band]);
    RestackBands(after);
    EditPage(what, std::move(after), m_selection, m_band, mergeId);
}

void TFormDesigner::MoveSelection(double dx, double dy)
{
    // An object dropped over another band moves into it, keeping its place on the page.
    ReportPage after = Page();
    std::map<int, std::vector<int>> leaving; // band -> indices moving out
    std::vector<std::pair<int, ReportObject>> arriving;
    std::vector<ObjectRef> kept;
    for (const ObjectRef &r : m_selection) {
        ReportObject &o = after.bands[r.band].objects[r.index];
        // Positions are worked out against the current scene layout, not the page data alone.
        const QPointF origin = BandOrigin(r.band);
        const QPointF topLeft = origin + QPointF(o.left + dx, o.top + dy);
        // The target band is the one under the object's centre after the move. A 40 × 20 object at
        // (10, 5) in a band at (50, 100), moved down 30, has its centre at (80, 145).
        const BandItem *target = m_view->BandAt(topLeft + QPointF(o.width / 2, o.height / 2));
        // With the centre over no band, or over its own band, the object only shifts inside its
        // band.
        if (!target || target->Band() == r.band) {
            o.left = Tidy(o.left + dx);
            o.top = Tidy(o.top + dy);
            kept.push_back(r);
            continue;
        }
        ReportObject moved = o;
        // Converts the object's scene position into the target band's own coordinates, so it stays
        // where it was dropped.
        moved.left = Tidy(topLeft.x() - target->Area().left());
        moved.top = Tidy(topLeft.y() - target->Area().top());
        // Erasing waits until the loop ends so the refs still being read stay valid.
        leaving[r.band].push_back(r.index);
        arriving.emplace_back(target->Band(), std::move(moved));
    }
    std::vector<ObjectRef> selection;
    for (const ObjectRef &r : kept) {
        // Objects that left the band before this one shift it down the list.
        const auto &gone = leaving[r.band];
        // With objects 1, 3 and 5 of one band selected and 1 and 3 leaving, object 5 is counted
        // past two gaps and becomes index 3.
        const int shift = static_cast<int>(std::count_if(gone.begin(), gone.end(), [&](int i) { return i < r.index; }));
        selection.push_back({r.band, r.index - shift});
    }
    for (auto &[band, indices] : leaving) {
        // Erasing from the highest index down keeps the lower indexes pointing at the same
        // objects.
        std::sort(indices.rbegin(), indices.rend());
        for (const int i : indices)
            after.bands[band].objects.erase(after.bands[band].objects.begin() + i);
    }
    for (auto &[band, object] : arriving) {
        // An arriving object goes to the end of its new band's list, so its ref is the last index.
        after.bands[band].objects.push_back(std::move(object));
        selection.push_back({band, static_cast<int>(after.bands[band].objects.size()) - 1});
    }
    // The band selection is cleared.
    EditPage(arriving.empty() ? QStringLiteral("Move") : QStringLiteral("Move to band"), std::move(after), std::move(selection), -1);
}

// Returns false only when neither objects nor a band are selected.
bool TFormDesigner::Nudge(double dx, double dy, bool resize)
{
    if (m_selection.empty()) {
        if (m_band < 0)
            return false;
        // A selected band only reacts to a vertical resize; other keys change nothing but still
        // return true.
        if (resize && dy != 0)
            EditBand(QStringLiteral("Band height"), [&](ReportBand &b) { b.height = Tidy(std::max(0.0, b.height + dy)); }, MergeNudgeSize);
        return true;
    }
    if (resize)
        EditObjects(QStringLiteral("Resize"), [&](ReportObject &o) {
            // Sizes stop at zero: a width of 2 shrunk by 5 becomes 0.
            o.width = Tidy(std::max(0.0, o.width + dx));
            o.height = Tidy(std::max(0.0, o.height + dy));
        }, MergeNudgeSize);
    else
        EditObjects(QStringLiteral("Move"), [&](ReportObject &o) {
            o.left = Tidy(o.left + dx);
            o.top = Tidy(o.top + dy);
        }, MergeNudge);
    return true;
}

// Turns a scene rectangle from a mouse resize into band-local values; afterwards only that object
// is selected.
void TFormDesigner::SetObjectSceneRect(ObjectRef ref, const QRectF &sceneRect)
{
    ReportPage after = Page();
    ReportObject &o = after.bands[ref.band].objects[ref.index];
    const QPointF origin = BandOrigin(ref.band);
    o.left = Tidy(sceneRect.left() - origin.x());
    o.top = Tidy(sceneRect.top() - origin.y());
    o.width = Tidy(sceneRect.width());
    o.height = Tidy(sceneRect.height());
    EditPage(QStringLiteral("Resize"), std::move(after), {ref}, -1);
}

// A negative height is stored as zero; afterwards only the band is selected.
void TFormDesigner::SetBandHeight(int band, double height)
{
    ReportPage after = Page();
    after.bands[band].height = Tidy(std::max(0.0, height));
    RestackBands(after);
    EditPage(QStringLiteral("Band height"), std::move(after), {}, band);
}

void TFormDesigner::DeleteSelection()
{
    // With no objects selected, Delete removes the selected band if there is one.
    if (m_selection.empty()) {
        if (m_band >= 0)
            DeleteBand();
        return;
    }
    ReportPage after = Page();
    std::vector<ObjectRef> doomed = m_selection;
    // Sorted from the highest ref down, so in one band index 5 is erased before index 2 and both
    // stay correct.
    std::sort(doomed.rbegin(), doomed.rend());
    for (const ObjectRef &r : doomed)
        after.bands[r.band].objects.erase(after.bands[r.band].objects.begin() + r.index);
    EditPage(QStringLiteral("Delete"), std::move(after), {}, -1);
}

// The copy is kept both inside the dialog and on the system clipboard, once in the private format
// and once as text.
void TFormDesigner::CopySelection()
{
    if (m_selection.empty())
        return;
    std::vector<ReportObject> objects;
    for (const ObjectRef &r : m_selection)
        objects.push_back(Page().bands[r.band].objects[r.index]);
    m_clipboard = ObjectsToBytes(objects);
    // Resetting the count makes the first paste after a copy land one grid step away from the
    // originals.
    m_pastes = 0;
    // The clipboard takes ownership of the MIME data it is given.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        auto *mime = new QMimeData;
        mime->setData(ObjectsMime, m_clipboard);
        mime->setText(QString::fromUtf8(m_clipboard));
        clipboard->setMimeData(mime);
    }
}

void TFormDesigner::Paste()
{
    // The dialog's own copy is the fallback when the system clipboard has nothing in the private
    // format.
    QByteArray bytes = m_clipboard;
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        if (const QMimeData *mime = clipboard->mimeData(); mime && mime->hasFormat(ObjectsMime))
            bytes = mime->data(ObjectsMime);
    std::vector<ReportObject> objects = ObjectsFromBytes(bytes);
    const int band = TargetBand();
    // With nothing to paste or no band to paste into, nothing happens and the paste count stays as
    // it was.
    if (objects.empty() || band < 0)
        return;
    // Each paste lands a grid step further, so copies do not hide each other.
    const double offset = DesignerGrid * ++m_pastes;
    ReportPage after = Page();
    std::vector<ObjectRef> selection;
    for (ReportObject &o : objects) {
        QString prefix = o.name;
        // Trailing digits are cut so UniqueName numbers from the bare prefix: "Memo12" becomes
        // "Memo" before a new number is found. A name of digits only falls back to "Memo".
        prefix.remove(QRegularExpression(QStringLiteral("\\d+$")));
        o.name = UniqueName(after, prefix.isEmpty() ? QStringLiteral("Memo") : prefix);
        o.left = Tidy(o.left + offset);
        o.top = Tidy(o.top + offset);
        // Every pasted object goes into the one target band, keeping its band-local position plus
        // the offset.
        after.bands[band].objects.push_back(std::move(o));
        selection.push_back({band, static_cast<int>(after.bands[band].objects.size()) - 1});
    }
    EditPage(QStringLiteral("Paste"), std::move(after), std::move(selection), -1);
}

namespace {

// Moves the selected objects of each band to its end (front) or start (back), keeping
// their order among themselves; returns where they went.
std::vector<ObjectRef> Restack(ReportPage &page, const std::vector<ObjectRef> &selection, bool front)
{
    // The refs checked against the selection are the original indexes, since each band's list is
    // only rebuilt after all its objects are sorted out.
    std::vector<ObjectRef> moved;
    for (size_t b = 0; b < page.bands.size(); ++b) {
        auto &objects = page.bands[b].objects;
        std::vector<ReportObject> chosen, rest;
        for (size_t i = 0; i < objects.size(); ++i) {
            const bool selected = std::find(selection.begin(), selection.end(), ObjectRef{static_cast<int>(b), static_cast<int>(i)}) != selection.end();
            (selected ? chosen : rest).push_back(std::move(objects[i]));
        }
        // Moving to the front puts the chosen objects after the rest: in a band of 5 objects with
        // 1 and 3 selected, they become 3 and 4.
        const int first = front ? static_cast<int>(rest.size()) : 0;
        for (size_t i = 0; i < chosen.size(); ++i)
            moved.push_back({static_cast<int>(b), first + static_cast<int>(i)});
        // The list is emptied and refilled because its elements were moved out above.
        objects.clear();
        auto &a = front ? rest : chosen;
        auto &z = front ? chosen : rest;
        std::move(a.begin(), a.end(), std::back_inserter(objects));
        std::move(z.begin(), z.end(), std::back_inserter(objects));
    }
    return moved;
}

} // namespace

// Rebuild adds objects in list order, so the last object of a band is drawn on top of the earlier
// ones.
void TFormDesigner::BringToFront()
{
    ReportPage after = Page();
    auto selection = Restack(after, m_selection, true);
    EditPage(QStringLiteral("Bring to front"), std::move(after), std::move(selection), -1);
}

void TFormDesigner::SendToBack()
{
    ReportPage after = Page();
    auto selection = Restack(after, m_selection, false);
    EditPage(QStringLiteral("Send to back"), std::move(after), std::move(selection), -1);
}

void TFormDesigner::InsertObject(ReportObjectType type)
{
    // A page with no bands gets a ReportTitle band to hold the new object.
    int band = TargetBand();
    ReportPage after = Page();
    if (band < 0)
        band = AddBand(after, ReportBandType::ReportTitle);
    after.bands[band].objects.push_back(NewObject(after, type));
    // The new object's place is taken before the page is handed over.
    const int object = static_cast<int>(after.bands[band].objects.size()) - 1;
    EditPage(QStringLiteral("Insert"), std::move(after), {{band, object}}, -1);
    // The edit is pushed first, so its Rebuild has already loaded the inspector with the new memo
    // before the text field takes focus.
    if (type == ReportObjectType::Memo)
        EditText();
}

void TFormDesigner::InsertBand(ReportBandType type)
{
    ReportPage after = Page();
    // Only a child band is tied to an existing band, the target band; other kinds are added
    // without one. The new band ends up selected.
    const int band = AddBand(after, type, type == ReportBandType::Child ? TargetBand() : -1);
    EditPage(QStringLiteral("Add band"), std::move(after), {}, band);
}

void TFormDesigner::DeleteBand()
{
    // Deletes the target band, which may be the first band when nothing is selected. The band's
    // objects are deleted with it.
    const int band = TargetBand();
    if (band < 0)
        return;
    ReportPage after = Page();
    after.bands.erase(after.bands.begin() + band);
    RestackBands(after);
    EditPage(QStringLiteral("Delete band"), std::move(after), {}, -1);
}

void TFormDesigner::EditText()
{
    // Moves the keyboard focus to the inspector's text field for the current selection.
    m_inspector->FocusText();
}
