#pragma once

#include "ReportData.h"
#include "ReportExport.h"

#include <QString>

#include <functional>

class Prompts;
class QPrinter;
class QWidget;
class TFormDesigner;
class TFormPreview;

// The six report commands every document window offers, over the templates in the
// program's Templates folder. The document answers through ReportDataProvider and is asked
// afresh at each command, so a report always shows what the window shows.
class ReportService
{
public:
    explicit ReportService(Prompts &prompts, QWidget *window = nullptr);

    // The Templates folder, where the standard templates are looked for and the
    // "Select Report Template" dialog starts.
    void SetTemplatesFolder(const QString &folder);
    const QString &TemplatesFolder() const { return m_folder; }
    QString TemplatePath(const QString &templateName) const;

    // The subject of exported documents when the document does not say what its report is.
    void SetSubject(const QString &subject) { m_subject = subject; }
    // Where exports are proposed (folder and name without extension), asked at each export;
    // without it the template's name is proposed.
    void SetExportBase(std::function<QString()> base) { m_exportBase = std::move(base); }

    // The standard template by name ("RepKeelmark.fr3"). A missing one shows
    // "Unable to find '<name>' file." and does nothing else.
    void ExportAsText(const ReportDataProvider &document, const QString &templateName);
    void PreviewReport(const ReportDataProvider &document, const QString &templateName);
    void PrintReport(const ReportDataProvider &document, const QString &templateName);
    // The designer on the standard template; its preview shows the document's values and
    // its variable list offers `variableNames` besides those the template uses.
    void DesignReport(const ReportDataProvider &document, const QString &templateName,
                      const QStringList &variableNames = {});
    void DesignReport(const QString &templateName); // without a document behind it
    // A template the user picks in the "Select Report Template" dialog; Cancel does nothing.
    void PrintDesignReport(const ReportDataProvider &document);
    void PreviewDesignReport(const ReportDataProvider &document);

    // What the service hands to the desktop; tests replace them.
    std::function<void(const QString &)> openFile;      // exported text, template to design
    std::function<bool(QPrinter &)> choosePrinter;      // print dialog; false when cancelled
    std::function<void(TFormPreview &)> showPreview;    // modal by default
    std::function<void(TFormDesigner &)> showDesigner;  // modal by default

private:
    enum class Action { Preview, Print };
    // Reads and lays out the template with a progress dialog, showing its errors and warnings;
    // false when it failed or the user cancelled. `read` receives the template read.
    bool Prepare(const ReportDataProvider &document, const QString &path, PreparedReport &out,
                 ReportTemplate *read = nullptr);
    QString StandardTemplate(const QString &templateName);
    QString ChooseTemplate();
    void Run(const ReportDataProvider &document, const QString &path, Action action);
    ReportDocumentInfo InfoFor(const ReportDataProvider &document, const QString &path) const;

    Prompts &m_prompts;
    QWidget *m_window;
    QString m_folder;
    QString m_subject;
    std::function<QString()> m_exportBase;
};
