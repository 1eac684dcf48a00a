#pragma once

#include "Prompts.h"
#include "Xml.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>

// The messages of failed file commands, each followed by the path.
inline const QString OpenFailureText = QStringLiteral("Unable to open the file: ");
inline const QString SaveFailureText = QStringLiteral("Unable to save the file: ");

// ---- Document envelope ---------------------------------------------------------------

// The outer shape of every document file: a root (named after the program, "RoutePlan" in
// Wayloft) whose first child is Header with Contents, Version "9.8.0.0" and CalcMethod.
// Append the document's own elements to the returned root.
XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, const QString &calcMethod);
XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, qint64 calcMethod);
// The same streamed: starts the root and writes the Header; the caller writes the document's
// own elements and ends the root.
void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, QStringView calcMethod);
void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, qint64 calcMethod);

// The header as found on reading: the first Contents and the first CalcMethod anywhere in
// the document. The version is written, never compared.
struct DocumentHeader
{
    bool hasContents = false;
    bool hasCalcMethod = false;
    QString contents;
    QString calcMethod;

    // Contents present and exactly `program`.
    bool IsFrom(const QString &program) const { return hasContents && contents == program; }
    // CalcMethod as an integer within [low, high]; 0 when missing, not an integer or outside.
    int CalcMethodIn(int low, int high) const;
};
DocumentHeader ReadDocumentHeader(const XmlDocument &document);

// ---- The document as the lifecycle sees it -------------------------------------------

// A copy of what a document holds, kept by undo; the document makes it and puts it back.
class DocumentSnapshot
{
public:
    virtual ~DocumentSnapshot() = default;
    // The same document content (what is derived from it may differ).
    virtual bool SameAs(const DocumentSnapshot &other) const = 0;
};
using SnapshotPtr = std::shared_ptr<const DocumentSnapshot>;

// A snapshot over a plain copyable state; `State::SameContent` decides what counts as a change.
template <typename State>
class StateSnapshot : public DocumentSnapshot
{
public:
    explicit StateSnapshot(State s) : state(std::move(s)) {}
    bool SameAs(const DocumentSnapshot &other) const override
    {
        const auto *o = dynamic_cast<const StateSnapshot *>(&other);
        return o && state.SameContent(o->state);
    }
    State state;
};

// What the lifecycle needs of the open document (in the programs: the document window).
// The operations throw (AppError) on failure.
class LifecycleDocument
{
public:
    virtual ~LifecycleDocument() = default;
    virtual void SaveVoyage(const QString &path) = 0;
    // Fill the document from the file and prepare it for showing.
    virtual void OpenVoyage(const QString &path) = 0;
    virtual void CalculateAll() = 0;
    // Undo: the document as it is now (null: this document keeps no undo history), and
    // putting such a copy back as an edit would leave it: shown and recalculated.
    virtual SnapshotPtr TakeSnapshot() const { return nullptr; }
    virtual void RestoreSnapshot(const DocumentSnapshot &snapshot) { Q_UNUSED(snapshot); }
};

enum class SaveMode { Save, SaveAs, SaveCopyAs };
enum class SaveResult { Saved, Cancelled, Failed };

// ---- The lifecycle -------------------------------------------------------------------

// New, Open, Close, Save, Save As and Exit over one document at a time, with the dirty
// flag, the file name and the window title. One instance per main window.
class DocumentLifecycle : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        QString programName;     // "Keelmark": the bare title, and the Contents of its files
        QString untitledName;    // "Untitled.kmf"
        QString promptText = QStringLiteral("Current document has been changed.\n\rDo you want to save these changes?");
        QString filter;          // "Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*"
        QString defaultExt;      // "kmf"
        QString openTitle = QStringLiteral("Open");
        QString saveTitle = QStringLiteral("Save");
        QString startFolder;     // the Archive folder
        // Keelmark reports save failures in a plain box, the others in an error box.
        MessageKind saveFailureKind = MessageKind::Error;

        // Decides from a loaded file (root present) which kind of document it holds:
        // a kind > 0, or 0 to refuse it with "Unable to open the file: " + path. An AppError
        // thrown here is shown with its own message instead (Keelmark's missing ship file).
        std::function<int(const XmlDocument &document, const QString &path)> kindOfFile;
        // Creates an empty document of a kind for Open to fill.
        std::function<std::unique_ptr<LifecycleDocument>(int kind)> createDocument;
    };

    DocumentLifecycle(Config config, Prompts &prompts, QObject *parent = nullptr);
    ~DocumentLifecycle() override;

    Config &Settings() { return m_config; }
    const Config &Settings() const { return m_config; }
    Prompts &UserPrompts() { return m_prompts; }

    // State ------------------------------------------------------------------------
    bool HasDocument() const { return m_document != nullptr; }
    int Kind() const { return m_kind; } // 0: no document
    LifecycleDocument *Document() const { return m_document.get(); }
    bool IsDirty() const { return m_dirty; }
    const QString &FileName() const { return m_fileName; }
    const QString &Title() const { return m_title; }

    void SetDirty(bool dirty);
    void SetFileName(const QString &name);
    void UpdateTitle();
    // Where files made from the document are proposed, without extension: the document's
    // folder and name, or the untitled name in the folder documents are saved in.
    QString ExportBase() const;

    // Undo -------------------------------------------------------------------------
    // Every edit of the open document is a step; the dirty flag follows the stack's clean
    // state, which a save sets and New, Open and Close clear.
    QUndoStack &UndoStack() { return m_undo; }
    // The user changed the document: marks it changed at once and records one undo step,
    // named `what`, once the current user action is over (all the changes of one action,
    // calculation included, make one step). Changes typed into one box (`typing`) add to
    // one step until EndTyping. A reported change that no step can hold (the content is as
    // it was: a recalculation, an edit outside the snapshot) keeps the document changed
    // until it is saved, whatever is undone.
    void CommitEdit(const QString &what = {}, const void *typing = nullptr);
    // The box the user typed in was left: its next change starts a new step.
    void EndTyping();
    // The box whose typing makes the last, still open step; null when none.
    const void *TypingKey() const { return m_pending && m_pendingTyping ? m_pendingTyping : m_typing; }
    // Records the pending step now (before a save, an undo, a question); `look` also
    // without a change reported, for commands that change the document silently.
    void FlushEdit(bool look = false);
    // The open document's present state starts its history (an import, a new document).
    void ResetUndo();
    void Undo();
    void Redo();
    bool IsRestoring() const { return m_restoring; }

    // Commands ---------------------------------------------------------------------
    // The unsaved-changes prompt; true when the caller may go on. Yes saves: a cancelled
    // or failed save counts as Cancel.
    bool ConfirmSaveChanges();
    SaveResult SaveDocument(SaveMode mode);
    // False when the user kept the document.
    bool CloseDocument();
    // Close, then `create` (which shows the program's new-document dialog and builds the
    // document; null when that dialog is cancelled). True when a new document is open.
    bool NewDocument(int kind, const std::function<std::unique_ptr<LifecycleDocument>()> &create);
    // The same where the dialog decides the kind: `create` sets it (> 0).
    bool NewDocument(const std::function<std::unique_ptr<LifecycleDocument>(int &kind)> &create);
    // Close, then the open dialog (skipped when a path is given). True when opened.
    bool OpenDocument(const QString &path = {});
    // Closing the main window: the prompt, then the placement is written whatever the
    // answer (`savePlacement`). True when the window may close.
    bool RequestExit(const std::function<void()> &savePlacement);

signals:
    void TitleChanged(const QString &title);
    void DirtyChanged(bool dirty);
    // A document has become the current one; dock and show it, show the document
    // commands. Emitted before Open's calculation, so status texts may be set here.
    void DocumentShown(int kind);
    // The document is going; hide the document commands, show the empty background.
    // Emitted while the document still exists (Document() is valid), just before it is freed.
    void DocumentClosing(int kind);
    // A document has been opened from or written to `path`.
    void FileUsed(const QString &path);

private:
    friend class UndoGroup;
    friend class SnapshotStep;
    void Discard();
    void FailOpen(const QString &message);
    void Restore(const SnapshotPtr &snapshot);
    void QueueFlush();

    Config m_config;
    Prompts &m_prompts;
    std::unique_ptr<LifecycleDocument> m_document;
    int m_kind = 0;
    bool m_dirty = false;
    QString m_fileName;
    QString m_title;

    QUndoStack m_undo;
    SnapshotPtr m_current;        // the document as the last step (or the start) left it
    bool m_pending = false;       // a change waits to become a step
    bool m_unrecorded = false;    // a change was reported that no step holds: stays changed
    QString m_pendingName;
    const void *m_pendingTyping = nullptr;
    const void *m_typing = nullptr;
    bool m_flushQueued = false;
    bool m_restoring = false;
    int m_groupDepth = 0;
    QString m_groupName;
};

// Makes every change from its making to its end one undo step named `what` (a command that
// shows a dialog, a paste into a grid), however many user actions it spans. At its end the
// document is compared with its last state, so a change nobody reported is a step as well.
class UndoGroup
{
public:
    UndoGroup(DocumentLifecycle &lifecycle, const QString &what);
    ~UndoGroup();
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    DocumentLifecycle &m_lifecycle;
};
