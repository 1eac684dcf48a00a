/*
 * Wraps a window-modal QProgressDialog and hands out a callback that moves its bar and reports
 * whether Cancel was pressed.
 */
#include "ReportProgressDialog.h"

#include <QProgressDialog>

#include <algorithm>
#include <limits>

ReportProgressDialog::ReportProgressDialog(QWidget *parent, const QString &label)
    : m_dialog(new QProgressDialog(label, QStringLiteral("Cancel"), 0, 100, parent))
{
    m_dialog->setObjectName(QStringLiteral("dlgReportProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Report"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0); // starts the clock of minimumDuration
}

ReportProgressDialog::~ReportProgressDialog()
{
    delete m_dialog;
}

ReportProgress ReportProgressDialog::Progress()
{
    return [dialog = m_dialog](qint64 done, qint64 total) {
        // A modal progress dialog handles the user's events in setValue, Cancel among them.
        const qint64 cap = std::numeric_limits<int>::max();
        // The dialog counts in int, so total is clamped to at least 1 and done to the int range. A
        // total of 0 gives maximum 1, and larger counts stop at INT_MAX.
        dialog->setMaximum(static_cast<int>(std::clamp<qint64>(total, 1, cap)));
        dialog->setValue(static_cast<int>(std::clamp<qint64>(done, 0, cap)));
        return !dialog->wasCanceled();
    };
}
