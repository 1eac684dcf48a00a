/*
 * Carries each report command through the same steps. It finds the template, either by name in the
 * templates folder or picked in a file dialog. Prepare then reads and lays it out under a progress
 * dialog, and the result is previewed, printed, exported as text or opened in the designer.
 * AppError from these steps ends in a message through Prompts. The public std::function hooks,
 * when set, replace the print dialog, the modal preview and designer windows, and the opening of
 * exported files.
 */
#include "ReportService.h"

#include "AppError.h"
#include "Prompts.h"
#include "ReportProgressDialog.h"
#include "TFormDesigner.h"
#include "TFormPreview.h"
#include "Utils.h"
#include "Xml.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

ReportService::ReportService(Prompts &prompts, QWidget *window) : m_prompts(prompts), m_window(window)
{
    // Only openFile gets a default, since ExportAsText calls it without checking that it is set.
    openFile = [](const QString &path) { ShellOpen(path); };
}

void ReportService::SetTemplatesFolder(const QString &folder)
{
    m_folder = folder;
}

QString ReportService::TemplatePath(const QString &templateName) const
{
    // With no folder set, the name is used as given, so it resolves against the working directory.
    return m_folder.isEmpty() ? templateName : QDir(m_folder).filePath(templateName);
}

QString ReportService::StandardTemplate(const QString &templateName)
{
    const QString path = TemplatePath(templateName);
    // isFile is false for a folder as well as for a missing path. Both give the message and an
    // empty path, which every caller takes as "do nothing".
    if (!QFileInfo(path).isFile()) {
        m_prompts.ShowMessage(MissingTemplateMessage(templateName), MessageKind::Error);
        return {};
    }
    return path;
}

QString ReportService::ChooseTemplate()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select Report Template");
    request.filter = QStringLiteral("Report Template files (*.fr3)|*.fr3");
    request.defaultExt = QStringLiteral("fr3");
    request.startFolder = m_folder;
    return m_prompts.OpenFileDialog(request);
}

ReportDocumentInfo ReportService::InfoFor(const ReportDataProvider &document, const QString &path) const
{
    // The export base is asked again at each call, so it can change between commands.
    ReportDocumentInfo info = ReportInfoFor(document, path, m_subject);
    if (m_exportBase)
        info.fileBase = m_exportBase();
    return info;
}

bool ReportService::Prepare(const ReportDataProvider &document, const QString &path, PreparedReport &out,
                            ReportTemplate *read)
{
    // A damaged template is the engine's error, shown as such; the document is untouched.
    try {
        ReportTemplate report = ReadReportTemplate(path);
        // RunReportJob calls the job at once and returns before this block ends, so capturing
        // report and document by reference is enough here.
        auto prepared = RunReportJob(m_window, QStringLiteral("Preparing the report..."), [&](const ReportProgress &progress) {
            return PrepareReport(report, document, QDateTime::currentDateTime(), progress);
        });
        // An empty result means Cancel was pressed. Nothing is shown and out is left as it was.
        if (!prepared)
            return false; // cancelled
        out = std::move(*prepared);
        if (read)
            *read = std::move(report);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
        return false;
    }
    // Warnings come only after a successful layout and do not stop the command.
    if (!out.warnings.isEmpty())
        m_prompts.ShowMessage(ReportWarningsText(out.warnings), MessageKind::Warning);
    return true;
}

void ReportService::Run(const ReportDataProvider &document, const QString &path, Action action)
{
    PreparedReport prepared;
    // The template read is kept so that relayout can lay it out again without reading the file a
    // second time.
    ReportTemplate report;
    if (!Prepare(document, path, prepared, &report))
        return;
    if (action == Action::Preview) {
        TFormPreview preview(std::move(prepared), m_prompts, InfoFor(document, path), m_window);
        preview.choosePrinter = choosePrinter;
        // The hooks are passed on so that replacements set on the service also take effect inside
        // the preview.
        preview.openFile = openFile;
        // Page setup lays the same template out again over the document's current values.
        preview.relayout = [&](const ReportPageSetup &setup, const ReportProgress &progress) {
            return PrepareReport(WithPageSetup(report, setup), document, QDateTime::currentDateTime(), progress);
        };
        if (showPreview)
            showPreview(preview);
        else
            preview.exec();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The printer is set to the report's paper with no margins before the dialog is shown.
    SetUpPrinter(printer, prepared);
    printer.setDocName(InfoFor(document, path).title);
    if (choosePrinter) {
        if (!choosePrinter(printer))
            return;
    } else {
        QPrintDialog dialog(&printer, m_window);
        // The range is 1..page count, and still 1..1 for a report with no pages.
        dialog.setMinMax(1, std::max(1, static_cast<int>(prepared.pages.size())));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    try {
        PrintPreparedReport(prepared, printer);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    }
}

void ReportService::ExportAsText(const ReportDataProvider &document, const QString &templateName)
{
    const QString path = StandardTemplate(templateName);
    if (path.isEmpty())
        return;
    PreparedReport prepared;
    if (!Prepare(document, path, prepared))
        return;
    const QString target = ExportPreparedReport(prepared, QStringLiteral("txt"), InfoFor(document, path), m_prompts, m_window);
    if (target.isEmpty())
        return;
    try {
        // An AppError from opening the exported file is shown as a message; the file stays
        // written.
        openFile(target);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    }
}

void ReportService::PreviewReport(const ReportDataProvider &document, const QString &templateName)
{
    const QString path = StandardTemplate(templateName);
    if (!path.isEmpty())
        Run(document, path, Action::Preview);
}

void ReportService::PrintReport(const ReportDataProvider &document, const QString &templateName)
{
    const QString path = StandardTemplate(templateName);
    if (!path.isEmpty())
        Run(document, path, Action::Print);
}

void ReportService::DesignReport(const ReportDataProvider &document, const QString &templateName,
                                 const QStringList &variableNames)
{
    const QString path = StandardTemplate(templateName);
    if (path.isEmpty())
        return;
    TFormDesigner designer(m_prompts, document, m_window);
    designer.SetTemplatesFolder(m_folder);
    designer.SetVariableNames(variableNames);
    designer.showPreview = showPreview;
    if (!designer.OpenTemplate(path))
        return;
    if (showDesigner)
        showDesigner(designer);
    else
        designer.exec();
}

void ReportService::DesignReport(const QString &templateName)
{
    // This provider has no value for any name. It is static, so one instance serves every call.
    static const struct : ReportDataProvider {
        std::optional<QVariant> ReportValue(const QString &) const override { return std::nullopt; }
    } none;
    DesignReport(none, templateName);
}

void ReportService::PrintDesignReport(const ReportDataProvider &document)
{
    // An empty path, as from Cancel in the dialog, ends the command.
    const QString path = ChooseTemplate();
    if (!path.isEmpty())
        Run(document, path, Action::Print);
}

void ReportService::PreviewDesignReport(const ReportDataProvider &document)
{
    const QString path = ChooseTemplate();
    if (!path.isEmpty())
        Run(document, path, Action::Preview);
}
