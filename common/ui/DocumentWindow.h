#pragma once

#include "DocumentReports.h"

#include <QString>

#include <memory>

class Prompts;
class QWidget;
class ReportDataProvider;
class ReportService;

// Makes a document window a borderless child of `parent` that fills its client area (the
// main window's own client area when `parent` is a MainFrame), and shows it.
void ExecuteDocumentWindow(QWidget &window, QWidget *parent);

// The six report commands of a document window over the report service: the document's
// standard template by name, its values asked afresh at each command.
class DocumentWindowReports : public DocumentReports
{
public:
    DocumentWindowReports();
    ~DocumentWindowReports() override;

    // Where the report commands find their templates and how they talk to the user; until
    // this is called the report commands do nothing.
    void SetReportEnvironment(Prompts &prompts, const QString &templatesFolder);
    ReportService *Reports() const { return m_reports.get(); }

    void ExportAsText() override;
    void PreviewReport() override;
    void PrintReport() override;
    void DesignReport() override;
    void PreviewDesignReport() override;
    void PrintDesignReport() override;
    void SetExportBase(std::function<QString()> base) override;

protected:
    virtual QWidget *ReportParent() = 0;
    virtual const ReportDataProvider &ReportData() const = 0;
    virtual QString ReportTemplate() const = 0; // "RepKeelmark.fr3"
    virtual QString ReportSubject() const = 0;  // of exported documents

private:
    std::unique_ptr<ReportService> m_reports;
    std::function<QString()> m_exportBase;
};
