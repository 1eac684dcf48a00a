/*
 * Holds the one open document of a program and runs its life: new, open, save, close and exit,
 * with the window title, the dirty flag and an undo stack of whole-document snapshots. Edits
 * reported through CommitEdit are gathered until the event loop next runs; FlushEdit then compares
 * a fresh snapshot with the last recorded one and pushes a SnapshotStep for the difference. Typing
 * into one box merges into one step, and UndoGroup bundles several changes into one. m_restoring
 * blocks recording while a snapshot is put back, and the dirty flag follows the stack's clean
 * state. The envelope and header helpers write and read a file's Header element.
 */
#include "DocumentLifecycle.h"

#include "AppError.h"
#include "Utils.h"
#include "XmlValue.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <exception>

// Builds the root with its Header of Contents, suite version and CalcMethod as a tree the caller
// adds the body to.
XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, const QString &calcMethod)
{
    XmlElement root(rootName);
    XmlElement &header = root.AddElement(QStringLiteral("Header"));
    header.AddText(QStringLiteral("Contents"), contents);
    header.AddText(QStringLiteral("Version"), QString::fromLatin1(SuiteVersion));
    header.AddText(QStringLiteral("CalcMethod"), calcMethod);
    return root;
}

XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, qint64 calcMethod)
{
    return MakeDocumentEnvelope(rootName, contents, FormatXmlInteger(calcMethod));
}

// Streaming form: opens the root, writes the whole Header and closes only the Header, so the
// caller writes the body and must end the root itself.
void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, QStringView calcMethod)
{
    out.Start(rootName);
    out.Start("Header");
    out.TextElement("Contents", contents);
    out.TextElement("Version", SuiteVersion);
    out.TextElement("CalcMethod", calcMethod);
    out.End();
}

void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, qint64 calcMethod)
{
    StartDocumentEnvelope(out, rootName, contents, FormatXmlInteger(calcMethod));
}

// Returns 0 when the header has no CalcMethod, the text fails to read as an integer with an
// AppError, or the value lies outside low..high; with low 1 and high 2, "2" gives 2 while "5" or
// "x" gives 0, so callers cannot tell 0 from a bad value.
int DocumentHeader::CalcMethodIn(int low, int high) const
{
    if (!hasCalcMethod)
        return 0;
    try {
        const qint64 v = ReadXmlInteger(calcMethod);
        return v >= low && v <= high ? int(v) : 0;
    } catch (const AppError &) {
        return 0;
    }
}

// Takes the first Contents and CalcMethod elements found from the document node, and a missing one
// leaves its has-flag false; CalcMethod is trimmed so surrounding whitespace does not stop it
// reading as a number, while Contents is kept as written.
DocumentHeader ReadDocumentHeader(const XmlDocument &document)
{
    DocumentHeader h;
    const pugi::xml_node contents = FindFirst(document.Node(), "Contents");
    const pugi::xml_node method = FindFirst(document.Node(), "CalcMethod");
    h.hasContents = bool(contents);
    h.hasCalcMethod = bool(method);
    h.contents = NodeText(contents);
    h.calcMethod = NodeText(method).trimmed();
    return h;
}

// One edit: the document before and after it. The first redo is the edit itself, already done.
class SnapshotStep : public QUndoCommand
{
public:
    // typing is the identity of the box being typed into, or null; continues says whether this
    // step may merge into the one before it.
    SnapshotStep(DocumentLifecycle &lifecycle, SnapshotPtr before, SnapshotPtr after, const QString &what,
                 const void *typing, bool continues)
        : m_lifecycle(lifecycle), m_before(std::move(before)), m_after(std::move(after)), m_typing(typing),
          m_continues(continues)
    {
        setText(what);
    }

    void undo() override { m_lifecycle.Restore(m_before); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, when the document already holds the after state, so
        // only later redos restore it.
        if (m_done)
            m_lifecycle.Restore(m_after);
        m_done = true;
    }
    // QUndoStack offers merging only between commands of equal id, and -1 never merges, so only
    // typing steps can merge.
    int id() const override { return m_typing ? 1 : -1; }
    // More typing in the same box extends its step; typed back to where it started, the
    // step goes.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const SnapshotStep *>(other);
        if (!next->m_continues || next->m_typing != m_typing)
            return false;
        m_after = next->m_after;
        setObsolete(m_after->SameAs(*m_before));
        return true;
    }

private:
    DocumentLifecycle &m_lifecycle;
    SnapshotPtr m_before;
    SnapshotPtr m_after;
    const void *m_typing;
    bool m_continues;
    bool m_done = false;
};

DocumentLifecycle::DocumentLifecycle(Config config, Prompts &prompts, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_prompts(prompts)
{
    m_title = m_config.programName;
    // Back at the saved state by undo or redo, the document is unchanged again.
    const auto follow = [this] {
        // The stack's signals are ignored while a snapshot is restored; m_unrecorded keeps the
        // document dirty even at the clean index when a change could not become a step.
        if (!m_restoring)
            SetDirty(!m_undo.isClean() || m_unrecorded);
    };
    connect(&m_undo, &QUndoStack::indexChanged, this, follow);
    connect(&m_undo, &QUndoStack::cleanChanged, this, follow);
}

DocumentLifecycle::~DocumentLifecycle()
{
    // The stack empties itself on going; no one listens by then.
    m_undo.disconnect();
    // A window going takes its focus along: nothing typed is recorded from a document that is
    // being freed (reset clears the pointer before the document goes).
    m_typing = nullptr;
    m_pending = false;
    // Set so that changes the document reports while it is destroyed are dropped by CommitEdit and
    // FlushEdit.
    m_restoring = true;
    m_document.reset();
}

void DocumentLifecycle::SetDirty(bool dirty)
{
    // The title is refreshed on every call; DirtyChanged fires only when the flag flips.
    const bool changed = dirty != m_dirty;
    m_dirty = dirty;
    UpdateTitle();
    if (changed)
        emit DirtyChanged(dirty);
}

void DocumentLifecycle::SetFileName(const QString &name)
{
    m_fileName = name;
    UpdateTitle();
}

void DocumentLifecycle::UpdateTitle()
{
    // Program "Cinchwell" with a changed "/data/deck.cwf" gives "Cinchwell [deck.cwf*]", an
    // untitled document gives "Cinchwell [Untitled.cwf]", and no document gives "Cinchwell".
    QString title = m_config.programName;
    if (m_document) {
        // A never-saved document shows no change mark: there is no name to mark.
        if (m_fileName.isEmpty())
            title += QStringLiteral(" [") + m_config.untitledName + QStringLiteral("]");
        else
            title += QStringLiteral(" [") + QFileInfo(m_fileName).fileName()
                + (m_dirty ? QStringLiteral("*]") : QStringLiteral("]"));
    }
    m_title = title;
    emit TitleChanged(m_title);
}

QString DocumentLifecycle::ExportBase() const
{
    // The path without its last suffix: "/data/deck.cwf" gives "/data/deck" and "a.b.cwf" keeps
    // "a.b"; an unsaved document uses the untitled name in the start folder.
    if (!m_fileName.isEmpty()) {
        const QFileInfo file(m_fileName);
        return QDir(file.absolutePath()).filePath(file.completeBaseName());
    }
    return QDir(m_config.startFolder).filePath(QFileInfo(m_config.untitledName).completeBaseName());
}

void DocumentLifecycle::CommitEdit(const QString &what, const void *typing)
{
    // Only marks the change here; the queued flush records the step, so all changes reported in
    // one pass of the event loop become one step, named by the first non-empty name.
    if (m_restoring)
        return;
    SetDirty(true);
    // Another box, or a change that is no typing, after typing: the typing is a step of its own.
    if (m_pending && typing != m_pendingTyping)
        FlushEdit();
    if (!m_pending) {
        m_pending = true;
        m_pendingName = what;
        m_pendingTyping = typing;
    } else {
        if (m_pendingName.isEmpty())
            m_pendingName = what;
        // A later null typing source does not clear the pending one.
        if (typing)
            m_pendingTyping = typing;
    }
    QueueFlush();
}

void DocumentLifecycle::QueueFlush()
{
    // At most one zero-delay timer is queued, so a burst of edits costs one flush.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_flushQueued = false;
        FlushEdit();
    });
}

void DocumentLifecycle::EndTyping()
{
    // Records anything pending and ends the typing chain, so the next typing in the same box
    // starts a new step.
    FlushEdit();
    m_typing = nullptr;
}

void DocumentLifecycle::FlushEdit(bool look)
{
    // look forces a comparison even when nothing was reported, for UndoGroup; inside a group its
    // end records, and during a restore the restore sets the baseline.
    if ((!m_pending && !look) || m_groupDepth > 0 || m_restoring)
        return;
    const bool reported = m_pending;
    m_pending = false;
    const SnapshotPtr now = m_document ? m_document->TakeSnapshot() : nullptr;
    // No snapshot means no step; the change is remembered in m_unrecorded so the document stays
    // dirty when undo reaches the clean index.
    if (!now) {
        m_unrecorded = m_unrecorded || reported;
        return;
    }
    // Without a baseline the snapshot becomes one; a snapshot equal to the baseline makes no step.
    if (!m_current || now->SameAs(*m_current)) {
        m_unrecorded = m_unrecorded || reported;
        m_current = now;
        return;
    }
    // The step may merge only when this typing follows typing in the same box that made the
    // previous step; m_typing then remembers the box, or null after a non-typing step, which
    // breaks the chain.
    const bool continues = m_pendingTyping && m_pendingTyping == m_typing;
    m_undo.push(new SnapshotStep(*this, m_current, now, m_pendingName, m_pendingTyping, continues));
    m_current = now;
    m_typing = m_pendingTyping;
}

void DocumentLifecycle::ResetUndo()
{
    m_pending = false;
    m_unrecorded = false;
    m_typing = nullptr;
    // The new baseline is the document as it is now; clearing the stack means undo cannot go
    // before this point.
    m_current = m_document ? m_document->TakeSnapshot() : nullptr;
    m_undo.clear();
}

void DocumentLifecycle::Restore(const SnapshotPtr &snapshot)
{
    // Cleared so the next keystroke cannot merge across the restore into an older step.
    m_typing = nullptr;
    m_pending = false;
    if (!m_document || !snapshot)
        return;
    // m_restoring makes CommitEdit and FlushEdit ignore what the document reports while restored;
    // errors are shown instead of thrown because this runs inside the stack's undo and redo.
    m_restoring = true;
    try {
        m_document->RestoreSnapshot(*snapshot);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    } catch (const std::exception &e) {
        m_prompts.ShowMessage(QString::fromLocal8Bit(e.what()), MessageKind::Error);
    }
    m_restoring = false;
    // As the restored document now is, recalculated.
    const SnapshotPtr now = m_document->TakeSnapshot();
    // When the document gives no snapshot, the restored one serves as baseline.
    m_current = now ? now : snapshot;
}

void DocumentLifecycle::Undo()
{
    // A pending edit is recorded first, so undo takes it back instead of it being recorded later
    // against the restored state.
    FlushEdit();
    m_undo.undo();
}

void DocumentLifecycle::Redo()
{
    FlushEdit();
    m_undo.redo();
}

UndoGroup::UndoGroup(DocumentLifecycle &lifecycle, const QString &what) : m_lifecycle(lifecycle)
{
    // What came before is a step of its own.
    if (m_lifecycle.m_groupDepth == 0) {
        m_lifecycle.FlushEdit();
        m_lifecycle.m_groupName.clear();
    }
    // In nested groups the outermost non-empty name wins.
    if (m_lifecycle.m_groupName.isEmpty())
        m_lifecycle.m_groupName = what;
    ++m_lifecycle.m_groupDepth;
}

UndoGroup::~UndoGroup()
{
    // Only the outermost group records.
    if (--m_lifecycle.m_groupDepth > 0)
        return;
    // The group's name is used unless it is empty while an edit is pending, which then keeps its
    // own name.
    if (!m_lifecycle.m_groupName.isEmpty() || !m_lifecycle.m_pending)
        m_lifecycle.m_pendingName = m_lifecycle.m_groupName;
    // A null typing source makes the group's step one that never merges.
    m_lifecycle.m_pendingTyping = nullptr;
    try {
        // look records the group's changes by comparing snapshots even if none called CommitEdit;
        // the catch keeps exceptions out of the destructor.
        m_lifecycle.FlushEdit(true);
    } catch (...) {
        // A document that cannot copy itself keeps its change unrecorded; it stays marked.
    }
}

bool DocumentLifecycle::ConfirmSaveChanges()
{
    // Records pending edits first, so a change made just now counts; true means the caller may
    // drop the document: nothing changed, the user chose No, or chose Yes and the save succeeded.
    FlushEdit();
    if (!m_dirty)
        return true;
    switch (m_prompts.Ask(m_config.promptText, PromptButtons::YesNoCancel, PromptIcon::Confirmation)) {
    case PromptAnswer::Yes:
        return SaveDocument(SaveMode::Save) == SaveResult::Saved;
    case PromptAnswer::No:
        return true;
    default:
        return false;
    }
}

SaveResult DocumentLifecycle::SaveDocument(SaveMode mode)
{
    if (!m_document)
        return SaveResult::Cancelled;
    FlushEdit();
    QString target = m_fileName;
    // SaveAs, SaveCopyAs and an untitled document ask for a name; Save with a known name writes in
    // place.
    if (mode != SaveMode::Save || target.isEmpty()) {
        FileDialogRequest request;
        request.title = m_config.saveTitle;
        request.filter = m_config.filter;
        request.defaultExt = m_config.defaultExt;
        request.startFolder = m_config.startFolder;
        request.proposedName = m_fileName.isEmpty() ? m_config.untitledName : QFileInfo(m_fileName).fileName();
        target = m_prompts.SaveFileDialog(request);
        if (target.isEmpty())
            return SaveResult::Cancelled;
    }
    try {
        m_document->SaveVoyage(target);
    } catch (const std::exception &) {
        // The name, dirty flag and stack stay as they were after a failed save.
        m_prompts.ShowMessage(SaveFailureText + target, m_config.saveFailureKind);
        return SaveResult::Failed;
    }
    // A copy leaves the document under its old name and still dirty; otherwise the stack's clean
    // index moves here, so undoing back to this point clears the mark.
    if (mode != SaveMode::SaveCopyAs) {
        SetDirty(false);
        m_unrecorded = false;
        m_undo.setClean();
        SetFileName(target);
    }
    emit FileUsed(target);
    return SaveResult::Saved;
}

void DocumentLifecycle::Discard()
{
    if (m_document) {
        // Listeners hear of the closing while the document still exists.
        emit DocumentClosing(m_kind);
        m_document.reset();
    }
    m_kind = 0;
    // With no document, ResetUndo leaves no baseline and an empty stack.
    ResetUndo();
}

bool DocumentLifecycle::CloseDocument()
{
    // Cancel or a failed save keeps the document open and returns false.
    if (!ConfirmSaveChanges())
        return false;
    Discard();
    SetDirty(false);
    SetFileName({});
    return true;
}

bool DocumentLifecycle::NewDocument(int kind, const std::function<std::unique_ptr<LifecycleDocument>()> &create)
{
    return NewDocument([&](int &chosen) {
        chosen = kind;
        return create ? create() : nullptr;
    });
}

bool DocumentLifecycle::NewDocument(const std::function<std::unique_ptr<LifecycleDocument>(int &kind)> &create)
{
    // Closes first, so a later failure leaves no document open rather than the previous one.
    if (!CloseDocument())
        return false;
    int kind = 0;
    std::unique_ptr<LifecycleDocument> document = create ? create(kind) : nullptr;
    // The creator reports its kind through the reference; a null window or a kind of 0 or below
    // fails.
    if (!document || kind <= 0)
        return false;
    m_document = std::move(document);
    m_kind = kind;
    emit DocumentShown(kind);
    SetDirty(false);
    // Runs after the window is stored, so the baseline snapshot is the new document's.
    ResetUndo();
    SetFileName({});
    return true;
}

void DocumentLifecycle::FailOpen(const QString &message)
{
    // Drops any half-made document and leaves the window empty and untitled.
    m_prompts.ShowMessage(message, MessageKind::Error);
    Discard();
    SetDirty(false);
    SetFileName({});
}

bool DocumentLifecycle::OpenDocument(const QString &givenPath)
{
    // Closes first, so cancelling the dialog afterwards leaves no document open.
    if (!CloseDocument())
        return false;
    QString path = givenPath;
    if (path.isEmpty()) {
        FileDialogRequest request;
        request.title = m_config.openTitle;
        request.filter = m_config.filter;
        request.defaultExt = m_config.defaultExt;
        request.startFolder = m_config.startFolder;
        path = m_prompts.OpenFileDialog(request);
        if (path.isEmpty())
            return false;
    }

    int kind = 0;
    try {
        const XmlDocument document = XmlDocument::LoadFile(path);
        if (!document.Root()) {
            FailOpen(OpenFailureText + path);
            return false;
        }
        try {
            kind = m_config.kindOfFile ? m_config.kindOfFile(document, path) : 0;
        } catch (const AppError &e) {
            FailOpen(e.message());
            return false;
        }
    } catch (const std::exception &) {
        FailOpen(OpenFailureText + path);
        return false;
    }
    if (kind <= 0) {
        FailOpen(OpenFailureText + path);
        return false;
    }

    try {
        std::unique_ptr<LifecycleDocument> document = m_config.createDocument ? m_config.createDocument(kind) : nullptr;
        if (!document)
            throw AppError(OpenFailureText + path);
        // Stored before OpenVoyage so that a failure there or in CalculateAll is freed by
        // FailOpen's Discard.
        m_document = std::move(document);
        m_kind = kind;
        m_document->OpenVoyage(path);
        emit DocumentShown(kind);
        m_document->CalculateAll();
    } catch (const std::exception &) {
        FailOpen(OpenFailureText + path);
        return false;
    }
    // The calculation has just marked the document changed; an opened document starts clean.
    SetDirty(false);
    // The baseline is the calculated state, so the first edit is compared against it.
    ResetUndo();
    SetFileName(path);
    emit FileUsed(path);
    return true;
}

bool DocumentLifecycle::RequestExit(const std::function<void()> &savePlacement)
{
    const bool mayClose = ConfirmSaveChanges();
    // The window placement is saved even when the user cancels the exit.
    if (savePlacement)
        savePlacement();
    return mayClose;
}
