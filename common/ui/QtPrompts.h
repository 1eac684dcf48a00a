#pragma once

#include "Prompts.h"

class QWidget;

// Prompts shown with QMessageBox and QFileDialog, owned by the given window.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent = nullptr) : m_parent(parent) {}

    PromptAnswer Ask(const QString &text, PromptButtons buttons, PromptIcon icon,
                     const QString &title = {}) override;
    void ShowMessage(const QString &text, MessageKind kind, const QString &title = {}) override;
    QString OpenFileDialog(const FileDialogRequest &request) override;
    QString SaveFileDialog(const FileDialogRequest &request) override;

    // "Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*" -> "Keelmark files (*.kmf);;All files (*.*)"
    static QString ConvertFilter(const QString &filter);

private:
    QString FileDialog(const FileDialogRequest &request, bool save);
    QWidget *m_parent;
};
