/*
 * Shows the suite's questions, messages and file dialogs as modal Qt boxes parented to m_parent.
 * Ask turns prompt buttons and icons into a QMessageBox and maps its result back to a
 * PromptAnswer. ShowMessage shows a box with a single Ok button, captioned by its kind when no
 * title is given. OpenFileDialog and SaveFileDialog both go through FileDialog, which first
 * rewrites the filter of name|pattern pairs into Qt's form with ConvertFilter.
 */
#include "QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The caption for an Ask whose title is empty; Error falls through to "Error".
QString DefaultTitle(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Confirmation: return QStringLiteral("Confirm");
    case PromptIcon::Information: return QStringLiteral("Information");
    case PromptIcon::Warning: return QStringLiteral("Warning");
    case PromptIcon::Error: break;
    }
    return QStringLiteral("Error");
}

// Error falls through to the Critical icon.
QMessageBox::Icon BoxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Confirmation: return QMessageBox::Question;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: break;
    }
    return QMessageBox::Critical;
}

} // namespace

PromptAnswer QtPrompts::Ask(const QString &text, PromptButtons buttons, PromptIcon icon, const QString &title)
{
    QMessageBox box(BoxIcon(icon), title.isEmpty() ? DefaultTitle(icon) : title, text, QMessageBox::NoButton, m_parent);
    switch (buttons) {
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default: break;
    }
    // Cancel or any other result reads No for a YesNo box, which has no Cancel button, and Cancel
    // for the other boxes.
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

void QtPrompts::ShowMessage(const QString &text, MessageKind kind, const QString &title)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption = title;
    switch (kind) {
    case MessageKind::Plain:
        if (caption.isEmpty())
            caption = QApplication::applicationDisplayName();
        break;
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Error: icon = QMessageBox::Critical; break;
    }
    // A Plain message still has no caption here when the application display name is empty too,
    // and then falls to "Error".
    if (caption.isEmpty())
        caption = kind == MessageKind::Information ? QStringLiteral("Information")
                : kind == MessageKind::Warning     ? QStringLiteral("Warning")
                                                   : QStringLiteral("Error");
    QMessageBox box(icon, caption, text, QMessageBox::Ok, m_parent);
    box.exec();
}

QString QtPrompts::ConvertFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Pairs are read two parts at a time, and an odd trailing part is ignored. For example,
    // "Text|*.txt;*.csv|All|*.*" becomes "Text (*.txt *.csv);;All (*.*)". A name whose own
    // parentheses differ from the patterns is cut at its "(" and given them.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt takes the patterns from the parentheses of the name.
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else if (!name.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            name = name.left(name.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
        out << name;
    }
    // A filter without "|" is a single part and forms no pair, so it is passed on unchanged.
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    return out.join(QStringLiteral(";;"));
}

QString QtPrompts::FileDialog(const FileDialogRequest &request, bool save)
{
    QFileDialog dialog(m_parent, request.title, request.startFolder, ConvertFilter(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The suite replaces an existing file without a further question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(request.defaultExt);
    // Proposes the name inside the start folder.
    if (!request.proposedName.isEmpty())
        dialog.selectFile(QDir(request.startFolder).filePath(request.proposedName));
    // A cancelled dialog, or one with nothing selected, returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::OpenFileDialog(const FileDialogRequest &request)
{
    return FileDialog(request, false);
}

QString QtPrompts::SaveFileDialog(const FileDialogRequest &request)
{
    return FileDialog(request, true);
}
