/*
 * Puts prepared report pages onto printers and into files, and shows them in a preview dialog.
 * SetUpPrinter sizes a printer to the report's paper with no margins, and PrintPreparedReport
 * paints the chosen page range. The preview widget repaints through the same function, so preview
 * and print draw alike. ExportPreparedReport asks for a target file, builds the bytes under a
 * progress dialog and saves them. TFormPreview holds the prepared report, its own printer for
 * preview and page setup, and a toolbar whose page box, zoom box and arrows go through GoToPage
 * and SetZoomPercent. Page setup either lays the template out again through relayout or only
 * changes the paper.
 */
#include "TFormPreview.h"

#include "AppError.h"
#include "Prompts.h"
#include "ReportProgressDialog.h"
#include "Xml.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Full page with zero margins puts the painter's origin at the paper's corner, since the pages are
// drawn over the whole paper.
void SetUpPrinter(QPrinter &printer, const PreparedReport &report)
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(report.paperWidthMm, report.paperHeightMm), QPageSize::Millimeter));
    printer.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PrintPreparedReport(const PreparedReport &report, QPrinter &printer)
{
    const int count = static_cast<int>(report.pages.size());
    int first = 1, last = count;
    // A range applies only when the printer asks for one with a positive first page, and a toPage
    // of 0 runs to the end. With 10 pages, 3..0 prints 3..10 and 8..20 prints 8..10. With no
    // pages, last is 0 and the loop paints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("The printer could not be started."));
    // The printer's own resolution; preview printers report the screen's.
    const double scale = printer.resolution() / 96.0;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        // Resetting the transform stops the scale compounding. Without it, page 2 would be drawn
        // at scale squared.
        painter.resetTransform();
        painter.scale(scale, scale);
        PaintReportPage(painter, report.pages[page - 1]);
    }
    painter.end();
}

namespace {

// One row per export format. format is the extension handed to ExportReport and part of the menu
// action's name, and filter is in the '|'-separated form the Prompts file dialogs take.
struct ExportKind
{
    const char *format;
    const char *caption;
    const char *title;
    const char *filter;
};
// The rows' order is the order of the Export menu entries.
constexpr ExportKind ExportKinds[] = {
    {"txt", "Text file", "Export to Text", "Text files (*.txt)|*.txt"},
    {"rtf", "Rich Text file", "Export to RTF", "Rich Text files (*.rtf)|*.rtf"},
    {"pdf", "PDF file", "Export to PDF", "PDF files (*.pdf)|*.pdf"},
    {"ods", "OpenDocument spreadsheet", "Export to OpenDocument Spreadsheet", "OpenDocument spreadsheet files (*.ods)|*.ods"},
    {"odt", "OpenDocument text", "Export to OpenDocument Text", "OpenDocument text files (*.odt)|*.odt"},
    {"html", "HTML file", "Export to HTML", "HTML files (*.html)|*.html"},
    {"xlsx", "Excel workbook", "Export to Excel", "Excel workbooks (*.xlsx)|*.xlsx"},
};

// The lookup ignores case, so "PDF" finds the pdf row. An unknown format gives null, and
// ExportPreparedReport then returns empty without asking anything.
const ExportKind *FindExportKind(const QString &format)
{
    for (const ExportKind &k : ExportKinds)
        if (format.compare(QLatin1String(k.format), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

} // namespace

QString ExportPreparedReport(const PreparedReport &report, const QString &format, const ReportDocumentInfo &info,
                             Prompts &prompts, QWidget *parent)
{
    const ExportKind *kind = FindExportKind(format);
    if (!kind)
        return {};
    FileDialogRequest request;
    request.title = QLatin1String(kind->title);
    request.filter = QLatin1String(kind->filter);
    request.defaultExt = QLatin1String(kind->format);
    // A fileBase such as "out/Voyage 12" gives the start folder "out" and the name "Voyage
    // 12.pdf". Without a base the title is proposed, and without either no name is proposed.
    if (!info.fileBase.isEmpty()) {
        const QFileInfo base(info.fileBase);
        request.startFolder = base.path();
        request.proposedName = base.fileName() + QLatin1Char('.') + request.defaultExt;
    } else if (!info.title.isEmpty()) {
        request.proposedName = info.title + QLatin1Char('.') + request.defaultExt;
    }
    const QString path = prompts.SaveFileDialog(request);
    if (path.isEmpty())
        return {};
    try {
        const auto bytes = RunReportJob(parent, QStringLiteral("Exporting the report..."), [&](const ReportProgress &progress) {
            // This passes the table's lowercase format, not the caller's spelling.
            return ExportReport(report, request.defaultExt, info, progress);
        });
        // A cancelled export writes nothing and returns empty, the same as Cancel in the file
        // dialog.
        if (!bytes)
            return {};
        SaveFileAtomic(path, *bytes);
    } catch (const AppError &) {
        prompts.ShowMessage(QStringLiteral("Unable to export to the file: ") + path, MessageKind::Error);
        return {};
    }
    return path;
}

// The template is taken by value, so each relayout starts again from the caller's template. Every
// page gets the same paper, orientation and margins.
ReportTemplate WithPageSetup(ReportTemplate report, const ReportPageSetup &setup)
{
    for (ReportPage &page : report.pages) {
        page.paperWidth = setup.widthMm;
        page.paperHeight = setup.heightMm;
        page.landscape = setup.landscape;
        page.leftMargin = setup.marginsMm.left();
        page.topMargin = setup.marginsMm.top();
        page.rightMargin = setup.marginsMm.right();
        page.bottomMargin = setup.marginsMm.bottom();
    }
    return report;
}

TFormPreview::TFormPreview(PreparedReport report, Prompts &prompts, ReportDocumentInfo info, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_prompts(prompts), m_info(std::move(info)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TFormPreview"));
    setWindowTitle(m_info.title.isEmpty() ? QStringLiteral("Preview") : QStringLiteral("Preview - ") + m_info.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    SetUpPrinter(*m_printer, m_report);

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("tbPreview"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QAction *print = m_bar->addAction(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_ComputerIcon)),
                                      QStringLiteral("&Print"), this, &TFormPreview::PrintReport);
    print->setObjectName(QStringLiteral("btnPreviewPrint"));
    print->setShortcut(QKeySequence::Print);

    auto *exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("mnuPreviewExport"));
    for (const ExportKind &k : ExportKinds) {
        QAction *a = exportMenu->addAction(QLatin1String(k.caption) + QStringLiteral("..."));
        a->setObjectName(QStringLiteral("btnExport_") + QLatin1String(k.format));
        const QString format = QLatin1String(k.format);
        connect(a, &QAction::triggered, this, [this, format] { Export(format); });
    }
    auto *exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("btnPreviewExport"));
    exportButton->setText(QStringLiteral("&Export"));
    exportButton->setIcon(QIcon::fromTheme(QStringLiteral("document-export"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_bar->addWidget(exportButton);

    QAction *quickExport = m_bar->addAction(QIcon::fromTheme(QStringLiteral("text-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)),
                                            QStringLiteral("&Quick Export"), this, &TFormPreview::QuickExport);
    quickExport->setObjectName(QStringLiteral("btnPreviewQuickExport"));
    quickExport->setToolTip(QStringLiteral("Export the report as text and open it"));

    QAction *pageSetup = m_bar->addAction(QIcon::fromTheme(QStringLiteral("document-page-setup"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
                                          QStringLiteral("Page Set&up"), this, &TFormPreview::PageSetup);
    pageSetup->setObjectName(QStringLiteral("btnPreviewPageSetup"));
    m_bar->addSeparator();

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    // Item data is the percent; -1 and -2 are the two fit modes SetZoomPercent recognises.
    for (int z : {25, 50, 75, 100, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    m_zoom->addItem(QStringLiteral("Page width"), -1);
    m_zoom->addItem(QStringLiteral("Whole page"), -2);
    m_zoom->setToolTip(QStringLiteral("Zoom"));
    m_bar->addWidget(m_zoom);
    m_bar->addSeparator();

    // Adds an action with a standard icon and returns it so shortcuts can be set afterwards. slot
    // may be any callable.
    const auto nav = [&](const char *name, const char *text, QStyle::StandardPixmap icon, auto slot) {
        QAction *a = m_bar->addAction(style()->standardIcon(icon), QLatin1String(text), this, slot);
        a->setObjectName(QLatin1String(name));
        // Arrows speak for themselves; their names show as tool tips.
        if (auto *button = qobject_cast<QToolButton *>(m_bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return a;
    };
    QAction *firstPage = nav("btnFirstPage", "First page", QStyle::SP_MediaSkipBackward, [this] { GoToPage(1); });
    QAction *prevPage = nav("btnPriorPage", "Previous page", QStyle::SP_MediaSeekBackward, [this] { GoToPage(CurrentPage() - 1); });
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("txtPage"));
    // The range is at least 1, so a report with no pages still has a valid range while the label
    // reads "of 0".
    m_page->setRange(1, std::max(1, PageCount()));
    m_bar->addWidget(m_page);
    m_pageCount = new QLabel(this);
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(PageCount()));
    m_bar->addWidget(m_pageCount);
    QAction *nextPage = nav("btnNextPage", "Next page", QStyle::SP_MediaSeekForward, [this] { GoToPage(CurrentPage() + 1); });
    QAction *lastPage = nav("btnLastPage", "Last page", QStyle::SP_MediaSkipForward, [this] { GoToPage(PageCount()); });
    firstPage->setShortcut(Qt::CTRL | Qt::Key_Home);
    prevPage->setShortcut(Qt::Key_PageUp);
    nextPage->setShortcut(Qt::Key_PageDown);
    lastPage->setShortcut(Qt::CTRL | Qt::Key_End);
    m_bar->addSeparator();
    QAction *close = m_bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Close"), this, &QDialog::accept);
    close->setObjectName(QStringLiteral("btnPreviewClose"));

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("pvReport"));
    // m_printer's range is never set to a page range here, so the preview always receives every
    // page.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        PrintPreparedReport(m_report, *printer);
    });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &TFormPreview::UpdateNavigation);
    // The check ends a loop. UpdateNavigation sets the box under a signal blocker, and a value
    // equal to the current page is ignored.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != CurrentPage())
            GoToPage(page);
    });
    connect(m_zoom, &QComboBox::activated, this, [this](int index) { SetZoomPercent(m_zoom->itemData(index).toInt()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);
    resize(900, 760);
    // The preview is built before GoToPage so that the scene already holds the page items PageArea
    // looks for.
    m_view->updatePreview();
    SetZoomPercent(100);
    GoToPage(1);
}

TFormPreview::~TFormPreview() = default;

int TFormPreview::CurrentPage() const
{
    return m_view->currentPage();
}

int TFormPreview::PageCount() const
{
    return static_cast<int>(m_report.pages.size());
}

double TFormPreview::ZoomFactor() const
{
    return m_view->zoomFactor();
}

void TFormPreview::GoToPage(int page)
{
    // Clamping keeps Previous on page 1 and Next on the last page in place. With 5 pages, 6 goes
    // to 5, and with none, any page goes to 1.
    page = std::clamp(page, 1, std::max(1, PageCount()));
    m_view->setCurrentPage(page);
    // The widget centres the page; a page taller or wider than the window is read from its
    // top left.
    if (const QRectF r = PageArea(page); !r.isEmpty())
        if (auto *view = m_view->findChild<QGraphicsView *>())
            view->ensureVisible(QRectF(r.left(), r.top(), 1, 1), 8, 8); // and from its left edge when wider
    UpdateNavigation();
}

// Only top-level items count as pages, sorted by their top edge. Pages are numbered from 1, and a
// number out of range gives an empty rectangle, which GoToPage skips.
QRectF TFormPreview::PageArea(int page) const
{
    // The preview's scene holds one item per page, laid out top to bottom.
    const auto *view = m_view->findChild<QGraphicsView *>();
    if (!view || !view->scene())
        return {};
    std::vector<QRectF> pages;
    for (const QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            pages.push_back(item->sceneBoundingRect());
    std::sort(pages.begin(), pages.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    return page >= 1 && page <= static_cast<int>(pages.size()) ? pages[page - 1] : QRectF();
}

void TFormPreview::SetZoomPercent(int percent)
{
    // Each mode also selects its combo item through findData. A percent not in the list, such as
    // 120, sets zoom 1.2 but leaves the previous item shown.
    if (percent == -1)
        m_view->fitToWidth();
    else if (percent == -2)
        m_view->setZoomMode(QPrintPreviewWidget::FitInView);
    else {
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_view->setZoomFactor(percent / 100.0);
    }
    const int index = m_zoom->findData(percent);
    if (index >= 0)
        m_zoom->setCurrentIndex(index);
}

void TFormPreview::UpdateNavigation()
{
    // Blocking the box stops valueChanged from calling GoToPage again.
    const QSignalBlocker block(m_page);
    m_page->setValue(CurrentPage());
}

void TFormPreview::PrintReport()
{
    // A separate printer keeps the dialog's choices, such as printer and range, away from the
    // preview's printer. It copies the preview printer's layout so the paper matches.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_printer->pageLayout());
    printer.setFullPage(true);
    printer.setDocName(m_info.title);
    printer.setCreator(m_info.creator);
    // A from page of 0 makes PrintPreparedReport print every page unless the dialog sets a range.
    printer.setFromTo(0, 0);
    if (choosePrinter) {
        if (!choosePrinter(printer))
            return;
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, std::max(1, PageCount()));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    try {
        PrintPreparedReport(m_report, printer);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    }
}

void TFormPreview::PageSetup()
{
    // The dialog shows the report's paper and the template's margins; printing itself draws
    // the whole paper, so the printer gets its full-page setting back afterwards.
    double w = m_report.paperWidthMm, h = m_report.paperHeightMm;
    // The size is given in portrait form with the orientation separate, so 297 x 210 becomes 210 x
    // 297. FuzzyMatch lets a near-standard size match a named paper in the dialog.
    if (w > h)
        std::swap(w, h);
    m_printer->setFullPage(false);
    m_printer->setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                         m_report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         m_report.marginsMm, QPageLayout::Millimeter));
    QPageSetupDialog dialog(m_printer.get(), this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The layout is read before SetUpPrinter overwrites it. The printer is restored even when the
    // dialog was cancelled.
    const QPageLayout chosen = m_printer->pageLayout();
    SetUpPrinter(*m_printer, m_report);
    if (!accepted)
        return;
    ReportPageSetup setup;
    const QSizeF size = chosen.pageSize().size(QPageSize::Millimeter);
    // Stored in portrait form as well; the orientation is kept apart.
    setup.widthMm = std::min(size.width(), size.height());
    setup.heightMm = std::max(size.width(), size.height());
    setup.landscape = chosen.orientation() == QPageLayout::Landscape;
    setup.marginsMm = chosen.margins(QPageLayout::Millimeter);
    ApplyPageSetup(setup);
}

void TFormPreview::ApplyPageSetup(const ReportPageSetup &setup)
{
    // With relayout the pages are built anew, so content and page count may change. Without it
    // only paper size and orientation change; the chosen margins are not used and the pages are
    // drawn as they were.
    if (relayout) {
        auto report = RunReportJob(this, QStringLiteral("Preparing the report..."),
                                   [&](const ReportProgress &progress) { return relayout(setup, progress); });
        if (!report)
            return; // cancelled: the pages as they were
        m_report = std::move(*report);
        ShowWarnings();
    } else {
        m_report.paperWidthMm = setup.widthMm;
        m_report.paperHeightMm = setup.heightMm;
        m_report.landscape = setup.landscape;
    }
    SetUpPrinter(*m_printer, m_report);
    // The page count may have changed, so the range and label are refreshed and the preview goes
    // back to page 1.
    m_page->setRange(1, std::max(1, PageCount()));
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(PageCount()));
    m_view->updatePreview();
    GoToPage(1);
}

void TFormPreview::ShowWarnings()
{
    if (!m_report.warnings.isEmpty())
        m_prompts.ShowMessage(ReportWarningsText(m_report.warnings), MessageKind::Warning);
}

void TFormPreview::Export(const QString &format)
{
    ExportPreparedReport(m_report, format, m_info, m_prompts, this);
}

void TFormPreview::QuickExport()
{
    // The path is empty after Cancel or a failed export. Without openFile the file is written but
    // not opened.
    const QString path = ExportPreparedReport(m_report, QStringLiteral("txt"), m_info, m_prompts, this);
    if (path.isEmpty() || !openFile)
        return;
    try {
        openFile(path);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    }
}

QString ReportWarningsText(const QStringList &warnings)
{
    return QStringLiteral("The report was prepared with these problems:\n") + warnings.join(QLatin1Char('\n'));
}
