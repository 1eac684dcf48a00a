/*
 * ScriptedPrompts answers questions and file dialogs from a first-in, first-out queue that Answer
 * and ChooseFile fill, and it records every prompt in m_shown before answering it. Ask and Dialog
 * both draw their answer through Take, which throws ScriptedPromptsFailure when the queue is empty
 * or when its front entry is for the other kind of prompt. ShowMessage only records and takes
 * nothing from the queue. Last, ShownOf and Messages read the record afterwards, and Clear empties
 * both the queue and the record.
 */
#include "Prompts.h"

ScriptedPrompts &ScriptedPrompts::Answer(PromptAnswer answer)
{
    m_queue.push_back({false, answer, {}});
    return *this;
}

ScriptedPrompts &ScriptedPrompts::ChooseFile(const QString &path)
{
    // The answer field means nothing for a file entry; an empty path is what a cancelled dialog
    // returns, which is how CancelDialog works.
    m_queue.push_back({true, PromptAnswer::Cancel, path});
    return *this;
}

ScriptedPrompts::Scripted ScriptedPrompts::Take(bool wantFile, const QString &what)
{
    if (m_queue.empty())
        throw ScriptedPromptsFailure{QStringLiteral("unexpected %1 (no answer left)").arg(what)};
    if (m_queue.front().isFile != wantFile)
        throw ScriptedPromptsFailure{
            QStringLiteral("unexpected %1 (the next answer is for a %2)")
                .arg(what, m_queue.front().isFile ? QStringLiteral("file dialog") : QStringLiteral("question"))};
    // The entry is popped only after both checks pass, so a failing Take leaves the queue as it
    // was for Pending to report.
    Scripted next = m_queue.front();
    m_queue.pop_front();
    return next;
}

PromptAnswer ScriptedPrompts::Ask(const QString &text, PromptButtons buttons, PromptIcon icon, const QString &title)
{
    PromptRecord r;
    r.kind = PromptRecord::Question;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    // The record goes in before the answer is taken, so a prompt that makes Take throw still shows
    // in Shown and Last.
    m_shown.push_back(r);
    const PromptAnswer answer = Take(false, QStringLiteral("question \"%1\"").arg(text)).answer;
    // Cancel fits every box, since closing one counts as Cancel; for example, Answer(Ok) given to
    // a YesNoCancel question throws instead of being returned.
    const bool fits = answer == PromptAnswer::Cancel
        || (buttons == PromptButtons::YesNoCancel && (answer == PromptAnswer::Yes || answer == PromptAnswer::No))
        || (buttons == PromptButtons::YesNo && (answer == PromptAnswer::Yes || answer == PromptAnswer::No))
        || (buttons == PromptButtons::OkCancel && answer == PromptAnswer::Ok);
    if (!fits)
        throw ScriptedPromptsFailure{QStringLiteral("scripted answer has no button in question \"%1\"").arg(text)};
    // A Yes/No box has no Cancel button: closing it answers No.
    if (buttons == PromptButtons::YesNo && answer == PromptAnswer::Cancel)
        return PromptAnswer::No;
    return answer;
}

void ScriptedPrompts::ShowMessage(const QString &text, MessageKind kind, const QString &title)
{
    PromptRecord r;
    r.kind = PromptRecord::Message;
    r.title = title;
    r.text = text;
    r.messageKind = kind;
    m_shown.push_back(r);
}

QString ScriptedPrompts::Dialog(PromptRecord::Kind kind, const FileDialogRequest &request)
{
    PromptRecord r;
    r.kind = kind;
    r.title = request.title;
    r.dialog = request;
    m_shown.push_back(r);
    // A path from ChooseFile is returned as scripted, and an empty one means cancelled.
    return Take(true, QStringLiteral("file dialog \"%1\"").arg(request.title)).path;
}

QString ScriptedPrompts::OpenFileDialog(const FileDialogRequest &request)
{
    return Dialog(PromptRecord::OpenDialog, request);
}

QString ScriptedPrompts::SaveFileDialog(const FileDialogRequest &request)
{
    return Dialog(PromptRecord::SaveDialog, request);
}

const PromptRecord &ScriptedPrompts::Last() const
{
    if (m_shown.empty())
        throw ScriptedPromptsFailure{QStringLiteral("nothing has been shown")};
    return m_shown.back();
}

std::vector<PromptRecord> ScriptedPrompts::ShownOf(PromptRecord::Kind kind) const
{
    std::vector<PromptRecord> out;
    // This returns copies, oldest first, so later prompts do not change a list already taken.
    for (const PromptRecord &r : m_shown)
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

QStringList ScriptedPrompts::Messages() const
{
    QStringList out;
    for (const PromptRecord &r : m_shown)
        if (r.kind == PromptRecord::Message)
            out << r.text;
    return out;
}

void ScriptedPrompts::Clear()
{
    m_queue.clear();
    m_shown.clear();
}
