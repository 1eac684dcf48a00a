#pragma once

#include "ReportExport.h"
#include "ReportLayout.h"

#include <QDialog>
#include <QMarginsF>
#include <QRectF>

#include <functional>
#include <memory>

class Prompts;
class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;

// Lays the prepared pages onto a printer at their paper positions, whatever the printer's
// resolution; only the pages of the printer's range when one was chosen.
void PrintPreparedReport(const PreparedReport &report, QPrinter &printer);
// A printer set to the report's paper, orientation and full-page drawing.
void SetUpPrinter(QPrinter &printer, const PreparedReport &report);

// Asks for the file (the save dialog of `format`), exports the report into it with a progress
// dialog and says when it cannot be written. The path written, empty when cancelled or failed.
QString ExportPreparedReport(const PreparedReport &report, const QString &format, const ReportDocumentInfo &info,
                             Prompts &prompts, QWidget *parent);
// The message that shows a layout's warnings to the user.
QString ReportWarningsText(const QStringList &warnings);

// Paper, orientation and margins the report is laid out for; sizes of the upright paper.
struct ReportPageSetup
{
    double widthMm = 210, heightMm = 297;
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10};
};
// The template with every page set to `setup`.
ReportTemplate WithPageSetup(ReportTemplate report, const ReportPageSetup &setup);

// The preview window of a prepared report: print, export, quick export (text), zoom, page
// setup and page navigation. It shows the report as prepared and offers no editing. Opens at
// 100 %.
class TFormPreview : public QDialog
{
    Q_OBJECT

public:
    TFormPreview(PreparedReport report, Prompts &prompts, ReportDocumentInfo info, QWidget *parent = nullptr);
    ~TFormPreview() override;

    const PreparedReport &Report() const { return m_report; }
    int CurrentPage() const;      // 1-based
    int PageCount() const;
    double ZoomFactor() const;
    // Where page `page` (1-based) lies in the preview's scene; empty when unknown.
    QRectF PageArea(int page) const;
    QPrintPreviewWidget *View() const { return m_view; }
    QPrinter &Printer() { return *m_printer; }

    // Chooses the printer before printing; the default shows the print dialog. Tests put a
    // PDF printer here. Returns false when the user cancelled.
    std::function<bool(QPrinter &)> choosePrinter;
    // Opens the quick export's text file with the desktop's program.
    std::function<void(const QString &)> openFile;
    // Lays the report out again for another paper; without it page setup only turns the
    // pages of the report as prepared.
    std::function<PreparedReport(const ReportPageSetup &, const ReportProgress &)> relayout;

public slots:
    void GoToPage(int page);
    void SetZoomPercent(int percent);
    void PrintReport();
    void PageSetup();
    // Lays the report out for `setup` (through `relayout`) and shows it from its first page.
    void ApplyPageSetup(const ReportPageSetup &setup);
    void Export(const QString &format); // one of ReportFormats()
    // The text export of Export Report: asks for the file, writes it and opens it.
    void QuickExport();

private:
    void UpdateNavigation();
    void ShowWarnings();

    PreparedReport m_report;
    Prompts &m_prompts;
    ReportDocumentInfo m_info;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QToolBar *m_bar = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoom = nullptr;
};
