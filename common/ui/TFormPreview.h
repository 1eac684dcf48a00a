#pragma once

#include "ReportExport.h"
#include "ReportLayout.h"

#include <QDialog>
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

// The preview window of a prepared report: print, export, zoom, page setup and page
// navigation. It shows the report as prepared and offers no editing. Opens at 100 %.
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

public slots:
    void GoToPage(int page);
    void SetZoomPercent(int percent);
    void PrintReport();
    void PageSetup();
    void Export(const QString &format); // "pdf", "odt", "html", "txt"

private:
    void UpdateNavigation();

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
