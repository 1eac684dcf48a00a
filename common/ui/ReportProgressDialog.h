#pragma once

#include "ReportLayout.h"

#include <QString>

#include <optional>

class QWidget;

// Runs a report job (`job(progress)`) with a progress dialog that shows itself when the job
// takes longer than half a second and whose Cancel stops it. Empty when cancelled.
template <typename Job>
auto RunReportJob(QWidget *parent, const QString &label, Job &&job) -> std::optional<decltype(job(ReportProgress()))>;

// The dialog itself, for the template above.
class ReportProgressDialog
{
public:
    ReportProgressDialog(QWidget *parent, const QString &label);
    ~ReportProgressDialog();
    ReportProgressDialog(const ReportProgressDialog &) = delete;
    ReportProgressDialog &operator=(const ReportProgressDialog &) = delete;

    ReportProgress Progress();

private:
    class QProgressDialog *m_dialog;
};

template <typename Job>
auto RunReportJob(QWidget *parent, const QString &label, Job &&job) -> std::optional<decltype(job(ReportProgress()))>
{
    ReportProgressDialog dialog(parent, label);
    try {
        return job(dialog.Progress());
    } catch (const ReportCancelled &) {
        return std::nullopt;
    }
}
