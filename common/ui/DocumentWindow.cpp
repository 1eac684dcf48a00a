/*
 * Places document windows inside their parent and routes a document's report commands to a
 * ReportService. DocumentWindowReports creates the service in SetReportEnvironment from the
 * subclass's parent widget and subject. Each command passes the subclass's current data and
 * template name, and does nothing until the service exists.
 */
#include "DocumentWindow.h"

#include "MainFrame.h"
#include "ReportService.h"

#include <QVBoxLayout>

void ExecuteDocumentWindow(QWidget &window, QWidget *parent)
{
    // The main window has its own client area for documents.
    if (auto *frame = qobject_cast<MainFrame *>(parent)) {
        frame->DockDocument(&window);
        return;
    }
    // Qt::Widget turns a window that may be top-level into a plain child.
    window.setParent(parent, Qt::Widget);
    if (parent) {
        if (!parent->layout()) {
            // A margin-free layout is made only when the parent has none, so the window fills it;
            // an existing layout just gains the window.
            auto *fill = new QVBoxLayout(parent);
            fill->setContentsMargins(0, 0, 0, 0);
        }
        parent->layout()->addWidget(&window);
    }
    window.show();
}

DocumentWindowReports::DocumentWindowReports() = default;
DocumentWindowReports::~DocumentWindowReports() = default;

void DocumentWindowReports::SetReportEnvironment(Prompts &prompts, const QString &templatesFolder)
{
    // Calling again replaces the previous service.
    m_reports = std::make_unique<ReportService>(prompts, ReportParent());
    m_reports->SetTemplatesFolder(templatesFolder);
    m_reports->SetSubject(ReportSubject());
    // An export base set earlier is handed on here, so the order of the two calls does not matter.
    m_reports->SetExportBase(m_exportBase);
}

void DocumentWindowReports::SetExportBase(std::function<QString()> base)
{
    m_exportBase = std::move(base);
    if (m_reports)
        m_reports->SetExportBase(m_exportBase);
}

void DocumentWindowReports::ExportAsText()
{
    if (m_reports)
        m_reports->ExportAsText(ReportData(), ReportTemplate());
}

void DocumentWindowReports::PreviewReport()
{
    if (m_reports)
        m_reports->PreviewReport(ReportData(), ReportTemplate());
}

void DocumentWindowReports::PrintReport()
{
    if (m_reports)
        m_reports->PrintReport(ReportData(), ReportTemplate());
}

void DocumentWindowReports::DesignReport()
{
    if (m_reports)
        m_reports->DesignReport(ReportData(), ReportTemplate());
}

void DocumentWindowReports::PreviewDesignReport()
{
    // Design preview and print take no template name.
    if (m_reports)
        m_reports->PreviewDesignReport(ReportData());
}

void DocumentWindowReports::PrintDesignReport()
{
    if (m_reports)
        m_reports->PrintDesignReport(ReportData());
}
