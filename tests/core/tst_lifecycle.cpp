/*
 * Tests DocumentLifecycle, which owns the current document, its file name, changed flag, window
 * title and undo stack, and drives New, Open, Save, Close and Exit through scripted prompts.
 * FakeDocument stands in for a program's document, counting saves, opens and calculations in a
 * FakeState the test inspects and can make fail, while TextDocument gives the undo cases real
 * snapshots. init builds a fresh lifecycle from MakeConfig and cleanup deletes it, then requires
 * every fake document destroyed and every scripted answer used, so a case that leaks a document or
 * leaves an answer unused fails.
 */
#include "AppError.h"
#include "DocumentLifecycle.h"
#include "Prompts.h"
#include "Xml.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The exact save-changes question; it is compared character for character, including the \n\r
// order.
const QString Prompt = QStringLiteral("Current document has been changed.\n\rDo you want to save these changes?");

// Behaves like a document window: writes a small envelope file, refuses on demand, and
// marks the document changed from its calculation as the programs do.
struct FakeState
{
    // Raised by each FakeDocument constructor and lowered by its destructor, so it counts live
    // documents; cleanup requires zero.
    int alive = 0;
    int saves = 0;
    int opens = 0;
    int calculations = 0;
    // When set, SaveVoyage throws AppError before writing anything, standing in for a failed
    // write.
    bool failSave = false;
    // When set, OpenVoyage throws after counting the open, so a file that passes the header check
    // can still be refused.
    bool failOpen = false;
    // Path of the most recent successful save; failed saves leave it unchanged.
    QString lastSaved;
};

// m_lifecycle is a reference to the test's pointer, not a copy: MakeConfig runs before init
// assigns m_life, so only the reference reaches the lifecycle actually built.
class FakeDocument : public LifecycleDocument
{
public:
    FakeDocument(FakeState &state, DocumentLifecycle *&lifecycle, int kind)
        : m_state(state), m_lifecycle(lifecycle), m_kind(kind) { ++m_state.alive; }
    ~FakeDocument() override { --m_state.alive; }

    // Writes a real envelope file that the header check would accept; the counters change only
    // after the write, so a failing save leaves saves and lastSaved as they were.
    void SaveVoyage(const QString &path) override
    {
        if (m_state.failSave)
            throw AppError(QStringLiteral("disk full"));
        XmlElement root = MakeDocumentEnvelope(QStringLiteral("Fake"), QStringLiteral("Fake"), m_kind);
        root.AddText(QStringLiteral("Body"), QStringLiteral("text"));
        SaveFileAtomic(path, WriteXml(root));
        ++m_state.saves;
        m_state.lastSaved = path;
    }
    // The open is counted even when failOpen makes it throw, and the error message names the path.
    void OpenVoyage(const QString &path) override
    {
        ++m_state.opens;
        if (m_state.failOpen)
            throw AppError(QStringLiteral("bad body in ") + path);
    }
    // Every calculation marks the document changed; openGoodFile shows the lifecycle calculates
    // after opening and still ends clean, so the flag is cleared after this call.
    void CalculateAll() override
    {
        ++m_state.calculations;
        m_lifecycle->SetDirty(true);
    }

private:
    FakeState &m_state;
    DocumentLifecycle *&m_lifecycle;
    int m_kind;
};

// A document of one text that undo can copy and put back.
class TextDocument : public LifecycleDocument
{
public:
    // The content undo keeps: only the text, compared by SameContent so an edit that ends where
    // its step began counts as no change.
    struct State
    {
        QString text;
        bool SameContent(const State &other) const { return text == other.text; }
    };
    QString text;
    // Counts RestoreSnapshot calls; undoSteps expects four from its two undos and two redos.
    int restores = 0;

    void SaveVoyage(const QString &path) override { SaveFileAtomic(path, text.toUtf8()); }
    void OpenVoyage(const QString &) override {}
    void CalculateAll() override {}
    // Each snapshot copies the current text into a shared StateSnapshot, so later edits to text do
    // not alter it.
    SnapshotPtr TakeSnapshot() const override { return std::make_shared<StateSnapshot<State>>(State{text}); }
    void RestoreSnapshot(const DocumentSnapshot &snapshot) override
    {
        // The static_cast relies on the snapshot having been made by this class's TakeSnapshot.
        text = static_cast<const StateSnapshot<State> &>(snapshot).state.text;
        ++restores;
    }
};

} // namespace

class TestLifecycle : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Reset in init; every FakeDocument keeps a reference to it, and cleanup checks through alive
    // that none outlived the case.
    FakeState m_state;
    // Holds the queued answers and a record of what was shown; cleanup requires no answer left
    // pending.
    ScriptedPrompts m_prompts;
    // Created in init and deleted in cleanup, so each case starts with no document.
    DocumentLifecycle *m_life = nullptr;

    DocumentLifecycle::Config MakeConfig()
    {
        DocumentLifecycle::Config c;
        c.programName = QStringLiteral("Fake");
        c.untitledName = QStringLiteral("Untitled.fk");
        c.filter = QStringLiteral("Fake files (*.fk)|*.fk|All files (*.*)|*.*");
        c.defaultExt = QStringLiteral("fk");
        c.startFolder = m_dir.path() + QStringLiteral("/");
        c.saveFailureKind = MessageKind::Plain;
        // Decides the kind from the parsed file: Contents equal to Fake gives its CalcMethod if it
        // is 1 or 2, anything else gives 0, which the open cases show is refused; CalcMethod 7
        // therefore gives 0.
        c.kindOfFile = [](const XmlDocument &doc, const QString &) {
            const DocumentHeader h = ReadDocumentHeader(doc);
            return h.IsFrom(QStringLiteral("Fake")) ? h.CalcMethodIn(1, 2) : 0;
        };
        // Used when a file is opened, with the kind kindOfFile returned; NewDocument takes its
        // creator from the caller instead.
        c.createDocument = [this](int kind) { return std::make_unique<FakeDocument>(m_state, m_life, kind); };
        return c;
    }

    // A creator for NewDocument; a creator that returns null makes the new command fail, as
    // newDialogCancelledLeavesNoDocument shows.
    std::function<std::unique_ptr<LifecycleDocument>()> Creator(int kind)
    {
        return [this, kind] { return std::make_unique<FakeDocument>(m_state, m_life, kind); };
    }

    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        SaveFileAtomic(path, bytes);
        return path;
    }

    // A file with only the envelope header; the fake body reader ignores the content, so it opens
    // as the given kind, 1 by default.
    QString FakeFile(const QString &name, int kind = 1)
    {
        return WriteFile(name, WriteXml(MakeDocumentEnvelope(QStringLiteral("Fake"), QStringLiteral("Fake"), kind)));
    }

    // A new document with unsaved changes.
    void NewChanged()
    {
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        // A new document starts clean; the fake calculation is what marks it changed.
        m_life->Document()->CalculateAll();
        QVERIFY(m_life->IsDirty());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_state = FakeState{};
        m_prompts.Clear();
        // The config lambdas capture this, so the documents they create use the current case's
        // m_state and m_life.
        m_life = new DocumentLifecycle(MakeConfig(), m_prompts);
    }
    void cleanup()
    {
        // Deleting the lifecycle destroys any document it still holds, after which alive must be
        // zero and no scripted answer may be left unused.
        delete m_life;
        m_life = nullptr;
        QCOMPARE(m_state.alive, 0);
        QCOMPARE(m_prompts.Pending(), 0);
    }

    void envelopeLayout()
    {
        XmlElement root = MakeDocumentEnvelope(QStringLiteral("Keelmark"), QStringLiteral("Keelmark"), 3);
        root.AddElement(QStringLiteral("Voyage"));
        // Pins the exact bytes: UTF-8 declaration, CRLF line ends, tab indentation, Header with
        // Contents, Version and CalcMethod in that order, and an empty element written
        // self-closed.
        QCOMPARE(WriteXml(root),
                 QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Keelmark>\r\n\t<Header>\r\n"
                            "\t\t<Contents>Keelmark</Contents>\r\n\t\t<Version>9.8.0.0</Version>\r\n"
                            "\t\t<CalcMethod>3</CalcMethod>\r\n\t</Header>\r\n\t<Voyage/>\r\n</Keelmark>\r\n"));
    }

    void headerChecks_data()
    {
        // Rows cover tag names matched without case and found at any depth, Contents compared with
        // case, and CalcMethod trimmed and accepted only as a number within the requested range;
        // out of range, zero, a word or empty gives 0.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("fromFake");
        QTest::addColumn<int>("method");
        QTest::newRow("good") << QByteArray("<Fake><Header><Contents>Fake</Contents><CalcMethod>2</CalcMethod></Header></Fake>") << true << 2;
        QTest::newRow("names without case, anywhere")
            << QByteArray("<X><a><CONTENTS>Fake</CONTENTS></a><calcmethod> 1 </calcmethod></X>") << true << 1;
        QTest::newRow("other program") << QByteArray("<Fake><Header><Contents>Wayloft</Contents><CalcMethod>1</CalcMethod></Header></Fake>") << false << 1;
        QTest::newRow("contents differs in case") << QByteArray("<Fake><Contents>fake</Contents><CalcMethod>1</CalcMethod></Fake>") << false << 1;
        QTest::newRow("empty contents") << QByteArray("<Fake><Contents/><CalcMethod>1</CalcMethod></Fake>") << false << 1;
        QTest::newRow("no header") << QByteArray("<Fake/>") << false << 0;
        QTest::newRow("method out of range") << QByteArray("<Fake><Contents>Fake</Contents><CalcMethod>5</CalcMethod></Fake>") << true << 0;
        QTest::newRow("method zero") << QByteArray("<Fake><Contents>Fake</Contents><CalcMethod>0</CalcMethod></Fake>") << true << 0;
        QTest::newRow("method a word") << QByteArray("<Fake><Contents>Fake</Contents><CalcMethod>Advanced</CalcMethod></Fake>") << true << 0;
        QTest::newRow("method empty") << QByteArray("<Fake><Contents>Fake</Contents><CalcMethod/></Fake>") << true << 0;
    }
    void headerChecks()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, fromFake);
        QFETCH(int, method);
        const DocumentHeader h = ReadDocumentHeader(XmlDocument::LoadBytes(xml));
        QCOMPARE(h.IsFrom(QStringLiteral("Fake")), fromFake);
        // The range here is 1 to 4, so 5 is out of range while 1 and 2 pass.
        QCOMPARE(h.CalcMethodIn(1, 4), method);
    }

    void titleForms()
    {
        QSignalSpy titles(m_life, &DocumentLifecycle::TitleChanged);
        // With no document the title is the program name alone; with one, the file name follows in
        // brackets.
        QCOMPARE(m_life->Title(), QString("Fake"));
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        QCOMPARE(m_life->Title(), QString("Fake [Untitled.fk]"));
        QCOMPARE(titles.last().at(0).toString(), m_life->Title());
        // Never saved: the change is not shown, yet Close asks.
        m_life->Document()->CalculateAll();
        QCOMPARE(m_life->Title(), QString("Fake [Untitled.fk]"));
        m_prompts.ChooseFile(m_dir.filePath("Voyage 12.fk"));
        QCOMPARE(m_life->SaveDocument(SaveMode::SaveAs), SaveResult::Saved);
        QCOMPARE(m_life->Title(), QString("Fake [Voyage 12.fk]"));
        m_life->Document()->CalculateAll();
        // Once the document has a file, a change adds * after the name.
        QCOMPARE(m_life->Title(), QString("Fake [Voyage 12.fk*]"));
        // No discards the changes, so the close needs no save dialog answer.
        m_prompts.Answer(PromptAnswer::No);
        QVERIFY(m_life->CloseDocument());
        QCOMPARE(m_life->Title(), QString("Fake"));
        QCOMPARE(titles.last().at(0).toString(), QString("Fake"));
    }

    void saveAsksOnceThenWritesInPlace()
    {
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        const QString path = m_dir.filePath("a.fk");
        m_prompts.ChooseFile(path);
        // Save with no file name acts as Save As: the dialog is titled Save and proposes the
        // untitled name in the start folder.
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Saved);
        const PromptRecord dialog = m_prompts.Last();
        QCOMPARE(int(dialog.kind), int(PromptRecord::SaveDialog));
        QCOMPARE(dialog.dialog.title, QString("Save"));
        QCOMPARE(dialog.dialog.proposedName, QString("Untitled.fk"));
        QCOMPARE(dialog.dialog.defaultExt, QString("fk"));
        QCOMPARE(dialog.dialog.filter, QString("Fake files (*.fk)|*.fk|All files (*.*)|*.*"));
        QCOMPARE(dialog.dialog.startFolder, m_dir.path() + "/");
        QCOMPARE(m_life->FileName(), path);

        // A second Save shows nothing and writes the same file.
        m_life->Document()->CalculateAll();
        // The count of shown prompts is taken before the second Save to prove it opened no dialog.
        const size_t shown = m_prompts.Shown().size();
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Saved);
        QCOMPARE(m_prompts.Shown().size(), shown);
        QCOMPARE(m_state.saves, 2);
        QCOMPARE(m_state.lastSaved, path);
        QVERIFY(!m_life->IsDirty());

        // Save As proposes the current name and adopts the new file.
        const QString other = m_dir.filePath("b.fk");
        m_prompts.ChooseFile(other);
        QCOMPARE(m_life->SaveDocument(SaveMode::SaveAs), SaveResult::Saved);
        // Save As proposes the current file's name without its folder.
        QCOMPARE(m_prompts.Last().dialog.proposedName, QString("a.fk"));
        QCOMPARE(m_life->FileName(), other);
    }

    void saveCopyAsKeepsNameAndFlag()
    {
        const QString path = FakeFile("orig.fk");
        QVERIFY(m_life->OpenDocument(path));
        m_life->Document()->CalculateAll();
        m_prompts.ChooseFile(m_dir.filePath("copy.fk"));
        // Save Copy As writes the other file but keeps the current name, the changed flag and the
        // starred title.
        QCOMPARE(m_life->SaveDocument(SaveMode::SaveCopyAs), SaveResult::Saved);
        QVERIFY(QFile::exists(m_dir.filePath("copy.fk")));
        QCOMPARE(m_life->FileName(), path);
        QVERIFY(m_life->IsDirty());
        QCOMPARE(m_life->Title(), QString("Fake [orig.fk*]"));
    }

    void cancelledSaveDialogChangesNothing()
    {
        NewChanged();
        m_prompts.CancelDialog();
        // A cancelled dialog gives Cancelled, and nothing is written or adopted.
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Cancelled);
        QVERIFY(m_life->IsDirty());
        QVERIFY(m_life->FileName().isEmpty());
        QCOMPARE(m_state.saves, 0);
    }

    void failedSaveIsReportedAndKeepsState_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("plain box") << int(MessageKind::Plain);
        QTest::newRow("error box") << int(MessageKind::Error);
    }
    void failedSaveIsReportedAndKeepsState()
    {
        QFETCH(int, kind);
        // Settings() returns a reference changed after construction; the failure box uses the kind
        // set at the time of the save.
        m_life->Settings().saveFailureKind = MessageKind(kind);
        const QString path = FakeFile("kept.fk");
        QVERIFY(m_life->OpenDocument(path));
        m_life->Document()->CalculateAll();
        m_state.failSave = true;
        // The message names the path being written, and the changed flag and file name stay as
        // before the attempt.
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Failed);
        QCOMPARE(m_prompts.Last().text, QString("Unable to save the file: ") + path);
        QCOMPARE(int(m_prompts.Last().messageKind), kind);
        QVERIFY(m_life->IsDirty());
        QCOMPARE(m_life->FileName(), path);

        // Save As to a new name that fails: the old name stays.
        const QString other = m_dir.filePath("other.fk");
        m_prompts.ChooseFile(other);
        // failSave is still set, so Save As fails as well and the new name is not adopted.
        QCOMPARE(m_life->SaveDocument(SaveMode::SaveAs), SaveResult::Failed);
        QCOMPARE(m_prompts.Last().text, QString("Unable to save the file: ") + other);
        QCOMPARE(m_life->FileName(), path);
    }

    // Close, New, Open and Exit all stop at Cancel, or when the save that Yes starts
    // does not happen; No discards; Yes with a good save goes on.
    void promptAnswers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");    // PromptAnswer
        QTest::addColumn<int>("saveOutcome"); // 0 saved, 1 dialog cancelled, 2 write fails
        QTest::addColumn<bool>("goesOn");
        // Each command gets the same five cases, twenty rows in all.
        const QStringList commands{"close", "new", "open", "exit"};
        for (const QString &c : commands) {
            const QByteArray n = c.toLatin1();
            QTest::newRow(n + ": cancel") << c << int(PromptAnswer::Cancel) << 0 << false;
            QTest::newRow(n + ": no") << c << int(PromptAnswer::No) << 0 << true;
            QTest::newRow(n + ": yes, saved") << c << int(PromptAnswer::Yes) << 0 << true;
            QTest::newRow(n + ": yes, save dialog cancelled") << c << int(PromptAnswer::Yes) << 1 << false;
            QTest::newRow(n + ": yes, save fails") << c << int(PromptAnswer::Yes) << 2 << false;
        }
    }
    void promptAnswers()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(int, saveOutcome);
        QFETCH(bool, goesOn);

        NewChanged();
        LifecycleDocument *const before = m_life->Document();
        const QString next = FakeFile("next.fk", 2);
        // The question is answered first; with Yes the untitled document also needs a save dialog
        // answer, empty for a cancelled dialog, and failSave stands for a failed write.
        m_prompts.Answer(PromptAnswer(answer));
        if (answer == int(PromptAnswer::Yes)) {
            m_prompts.ChooseFile(saveOutcome == 1 ? QString() : m_dir.filePath("saved.fk"));
            m_state.failSave = saveOutcome == 2;
        }
        bool newCreated = false;
        bool placementWritten = false;
        bool result = false;
        if (command == "close") {
            result = m_life->CloseDocument();
        } else if (command == "new") {
            result = m_life->NewDocument(2, [&] {
                newCreated = true;
                return std::make_unique<FakeDocument>(m_state, m_life, 2);
            });
        } else if (command == "open") {
            // Open shows its dialog only when the question lets it go on; a file scripted
            // otherwise would stay pending and fail cleanup.
            if (goesOn)
                m_prompts.ChooseFile(next);
            result = m_life->OpenDocument();
        } else {
            result = m_life->RequestExit([&] { placementWritten = true; });
            QVERIFY(placementWritten); // whatever the answer
        }

        QCOMPARE(result, goesOn);
        // The first question shown must be the save-changes prompt with Yes, No and Cancel and the
        // confirmation icon.
        const PromptRecord question = m_prompts.ShownOf(PromptRecord::Question).front();
        QCOMPARE(question.text, Prompt);
        QCOMPARE(int(question.buttons), int(PromptButtons::YesNoCancel));
        QCOMPARE(int(question.icon), int(PromptIcon::Confirmation));
        // When the command stops, the old document stands unchanged: the same object, still
        // changed and untitled, no new document made and no open dialog shown.
        if (!goesOn) {
            QCOMPARE(m_life->Document(), before);
            QVERIFY(m_life->IsDirty());
            QVERIFY(m_life->FileName().isEmpty());
            QCOMPARE(m_life->Title(), QString("Fake [Untitled.fk]"));
            QVERIFY(!newCreated);
            QVERIFY(m_prompts.ShownOf(PromptRecord::OpenDialog).empty());
        } else if (command == "close") {
            QVERIFY(!m_life->HasDocument());
            // Kind 0 means no document.
            QCOMPARE(m_life->Kind(), 0);
            QCOMPARE(m_life->Title(), QString("Fake"));
        } else if (command == "new") {
            QVERIFY(newCreated);
            QCOMPARE(m_life->Kind(), 2);
            QCOMPARE(m_life->Title(), QString("Fake [Untitled.fk]"));
        } else if (command == "open") {
            QCOMPARE(m_life->Kind(), 2);
            QCOMPARE(m_life->Title(), QString("Fake [next.fk]"));
        }
        if (saveOutcome == 2)
            QVERIFY(m_prompts.Messages().last().startsWith("Unable to save the file: "));
        // Only Yes followed by a good save writes; after a failed write saves stays 0 because the
        // fake throws before counting.
        QCOMPARE(m_state.saves, answer == int(PromptAnswer::Yes) && saveOutcome == 0 ? 1 : 0);
    }

    void cleanDocumentAsksNothing()
    {
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        QVERIFY(m_life->CloseDocument());
        // A clean document closes without any prompt, and exit then still runs its callback.
        QVERIFY(m_prompts.Shown().empty());
        bool written = false;
        QVERIFY(m_life->RequestExit([&] { written = true; }));
        QVERIFY(written);
    }

    void newDialogCancelledLeavesNoDocument()
    {
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        // The clean document is gone before the creator runs; the creator returning null then
        // leaves no document at all, and NewDocument returns false.
        QVERIFY(!m_life->NewDocument(2, [] { return std::unique_ptr<LifecycleDocument>(); }));
        QVERIFY(!m_life->HasDocument());
        QCOMPARE(m_life->Title(), QString("Fake"));
    }

    void openGoodFile()
    {
        QSignalSpy shown(m_life, &DocumentLifecycle::DocumentShown);
        const QString path = FakeFile("Voyage 12.fk", 2);
        m_prompts.ChooseFile(path);
        // Without a path, OpenDocument shows the Open dialog with no proposed name in the start
        // folder.
        QVERIFY(m_life->OpenDocument());
        const PromptRecord dialog = m_prompts.ShownOf(PromptRecord::OpenDialog).front();
        QCOMPARE(dialog.dialog.title, QString("Open"));
        QVERIFY(dialog.dialog.proposedName.isEmpty());
        QCOMPARE(dialog.dialog.startFolder, m_dir.path() + "/");
        QCOMPARE(m_life->Kind(), 2);
        // DocumentShown fires once and carries the kind of the opened document.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().at(0).toInt(), 2);
        // Opened, calculated, and yet unchanged.
        QCOMPARE(m_state.opens, 1);
        QCOMPARE(m_state.calculations, 1);
        QVERIFY(!m_life->IsDirty());
        QCOMPARE(m_life->FileName(), path);
        QCOMPARE(m_life->Title(), QString("Fake [Voyage 12.fk]"));
    }

    void openDialogCancelledAfterClose()
    {
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        m_prompts.CancelDialog();
        // The current document is closed before the Open dialog, so cancelling it leaves none.
        QVERIFY(!m_life->OpenDocument());
        QVERIFY(!m_life->HasDocument());
        QCOMPARE(m_life->Title(), QString("Fake"));
    }

    void openRefused_data()
    {
        // Each row fails at a different stage: parsing, a missing root, another program's
        // Contents, a CalcMethod outside 1 to 2, and a body the fake reader rejects.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("failOpen");
        QTest::newRow("not xml") << QByteArray("this is not xml") << false;
        QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?>\r\n") << false;
        QTest::newRow("another program")
            << QByteArray("<Fake><Header><Contents>Wayloft</Contents><CalcMethod>1</CalcMethod></Header></Fake>") << false;
        QTest::newRow("unknown kind")
            << QByteArray("<Fake><Header><Contents>Fake</Contents><CalcMethod>7</CalcMethod></Header></Fake>") << false;
        QTest::newRow("body unreadable")
            << QByteArray("<Fake><Header><Contents>Fake</Contents><CalcMethod>1</CalcMethod></Header></Fake>") << true;
    }
    void openRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, failOpen);
        QSignalSpy closing(m_life, &DocumentLifecycle::DocumentClosing);
        const QString path = WriteFile("bad.fk", bytes);
        m_state.failOpen = failOpen;
        // A document is open first, to show it is closed even though the open then fails.
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        QVERIFY(!m_life->OpenDocument(path));
        QCOMPARE(m_prompts.Messages(), QStringList{QString("Unable to open the file: ") + path});
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Error));
        QVERIFY(!m_life->HasDocument());
        QCOMPARE(m_life->Kind(), 0);
        QCOMPARE(m_state.alive, 0); // the partly prepared document is gone
        QVERIFY(!m_life->IsDirty());
        QCOMPARE(m_life->Title(), QString("Fake"));
        // DocumentClosing fires for the document closed before opening, and again when the body
        // read fails, since only that row gets far enough to create a document.
        QCOMPARE(closing.size(), failOpen ? 2 : 1);
    }

    void openMissingFile()
    {
        const QString path = m_dir.filePath("gone.fk");
        // A missing file gives the same message as an unreadable one.
        QVERIFY(!m_life->OpenDocument(path));
        QCOMPARE(m_prompts.Messages(), QStringList{QString("Unable to open the file: ") + path});
    }

    void kindCheckMayNameAnotherFile()
    {
        // Keelmark names the missing ship file rather than the document.
        m_life->Settings().kindOfFile = [](const XmlDocument &, const QString &) -> int {
            throw AppError(QStringLiteral("Unable to open the file: /data/Ship.xml"));
        };
        // An AppError thrown by kindOfFile is shown with its own message instead of the usual one
        // naming the document.
        QVERIFY(!m_life->OpenDocument(FakeFile("auto.fk")));
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to open the file: /data/Ship.xml"});
        QVERIFY(!m_life->HasDocument());
    }

    void closingSignalsWhileDocumentExists()
    {
        QVERIFY(m_life->NewDocument(2, Creator(2)));
        int seenKind = -1;
        bool documentAlive = false;
        // The handler runs during the close: the document is still reachable and alive is still 1,
        // and alive drops to 0 only after CloseDocument returns.
        connect(m_life, &DocumentLifecycle::DocumentClosing, this, [&](int kind) {
            seenKind = kind;
            documentAlive = m_life->Document() != nullptr && m_state.alive == 1;
        });
        QVERIFY(m_life->CloseDocument());
        QCOMPARE(seenKind, 2);
        QVERIFY(documentAlive);
        QCOMPARE(m_state.alive, 0);
    }

    // Typed keys of one box make one step until it is left; a change nobody reported is
    // found at the end of a group; an edit no step can hold keeps the document changed.
    void undoSteps()
    {
        TextDocument *doc = nullptr;
        QVERIFY(m_life->NewDocument(1, [&doc]() -> std::unique_ptr<LifecycleDocument> {
            auto made = std::make_unique<TextDocument>();
            doc = made.get();
            return made;
        }));
        const QUndoStack &stack = m_life->UndoStack();
        // box and other are used only for their distinct addresses as edit keys; their values do
        // not matter.
        const int box = 0, other = 0;
        // Sets the text, reports the edit under the key, then lets queued events run before the
        // stack is counted.
        const auto type = [&](const QString &text, const void *key) {
            doc->text = text;
            m_life->CommitEdit(QStringLiteral("Box"), key);
            QCoreApplication::processEvents();
        };
        type("1", &box);
        type("12", &box);
        // Two edits under the same key with no EndTyping between them merge into one step.
        QCOMPARE(stack.count(), 1);
        m_life->EndTyping();
        type("123", &box);
        type("123x", &other);
        // EndTyping closed the first step, so 123 starts a second and a different key starts a
        // third.
        QCOMPARE(stack.count(), 3);
        // Typed back to where its step began, the step goes.
        type("123", &other);
        QCOMPARE(stack.count(), 2);
        {
            const UndoGroup group(*m_life, QStringLiteral("Paste"));
            doc->text = QStringLiteral("pasted");
            // Inside a group, edits made directly and through CommitEdit add no step until the
            // group ends.
            type("pasted twice", nullptr);
            QCOMPARE(stack.count(), 2);
        }
        // Leaving the scope ends the group, which becomes one step named after it.
        QCOMPARE(stack.count(), 3);
        QCOMPARE(stack.undoText(), QStringLiteral("Paste"));
        {
            const UndoGroup silent(*m_life, QStringLiteral("Command"));
            doc->text = QStringLiteral("silent");
        }
        QCOMPARE(stack.undoText(), QStringLiteral("Command"));

        m_prompts.ChooseFile(m_dir.filePath(QStringLiteral("undo.fk")));
        // Saving marks the current stack position clean: undoing from it makes the document
        // changed, and redoing back clears the flag.
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Saved);
        m_life->Undo();
        QCOMPARE(doc->text, QStringLiteral("pasted twice"));
        QVERIFY(m_life->IsDirty());
        m_life->Redo();
        QCOMPARE(doc->text, QStringLiteral("silent"));
        QVERIFY(!m_life->IsDirty());
        // A change reported without a change of content: kept as a change whatever is undone.
        m_life->CommitEdit();
        QCoreApplication::processEvents();
        m_life->Undo();
        m_life->Redo();
        QVERIFY(m_life->IsDirty());
        QCOMPARE(doc->restores, 4);
    }

    void unexpectedPromptFailsLoudly()
    {
        NewChanged();
        bool thrown = false;
        try {
            // No answer is scripted, so the question raised by the changed document makes
            // ScriptedPrompts throw.
            m_life->CloseDocument();
        } catch (const ScriptedPromptsFailure &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // A file answer where a question comes is refused as well.
        m_prompts.ChooseFile("x");
        thrown = false;
        try {
            m_life->CloseDocument();
        } catch (const ScriptedPromptsFailure &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // The unused file answer is cleared so that cleanup's pending check passes.
        m_prompts.Clear();
    }

    // The files a document was opened from or written to, and where its exports go.
    void usedFilesAndExportBase()
    {
        QSignalSpy used(m_life, &DocumentLifecycle::FileUsed);
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        // Before any save the export base is the start folder plus the untitled name without its
        // extension.
        QCOMPARE(m_life->ExportBase(), m_dir.filePath("Untitled"));

        m_prompts.CancelDialog();
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Cancelled);
        m_state.failSave = true;
        m_prompts.ChooseFile(m_dir.filePath("full.fk"));
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Failed);
        m_state.failSave = false;
        QVERIFY(!m_life->OpenDocument(WriteFile("bad.fk", "not xml")));
        // A cancelled save, a failed save and a refused open report no FileUsed.
        QCOMPARE(used.size(), 0);

        const QString other = QDir(m_dir.filePath("sub")).filePath("Voyage 12.v2.fk");
        QVERIFY(QDir().mkpath(m_dir.filePath("sub")));
        QVERIFY(m_life->NewDocument(1, Creator(1)));
        m_prompts.ChooseFile(other);
        QCOMPARE(m_life->SaveDocument(SaveMode::Save), SaveResult::Saved);
        // Only the last extension is dropped: Voyage 12.v2.fk gives Voyage 12.v2.
        QCOMPARE(m_life->ExportBase(), m_dir.filePath("sub/Voyage 12.v2"));
        const QString copy = m_dir.filePath("copy.fk");
        m_prompts.ChooseFile(copy);
        QCOMPARE(m_life->SaveDocument(SaveMode::SaveCopyAs), SaveResult::Saved);
        QCOMPARE(m_life->ExportBase(), m_dir.filePath("sub/Voyage 12.v2")); // still the document's
        const QString opened = FakeFile("Opened.fk");
        QVERIFY(m_life->OpenDocument(opened));
        // FileUsed fired for the save, the copy and the open, in that order.
        QCOMPARE(used.size(), 3);
        QCOMPARE(used[0].at(0).toString(), other);
        QCOMPARE(used[1].at(0).toString(), copy);
        QCOMPARE(used[2].at(0).toString(), opened);
        QCOMPARE(m_prompts.Messages().size(), 2); // the failed save and the refused file
    }
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
