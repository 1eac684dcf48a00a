#pragma once

#include "DocumentLifecycle.h"
#include "ProgramEnvironment.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QStyle>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class RecentFilesMenu;
class QMenu;
class QStackedWidget;
class QToolBar;

// One command of a program: a QAction named after the item (objectName "btnOpen").
// A command that other entries name as their menu becomes a menu (top-level or sub-menu).
struct FrameCommand
{
    QString name;
    QString caption;           // with the access key ("&Open")
    QString hint;              // empty: the caption without "&"
    QKeySequence shortcut;
    bool documentCommand = false; // hidden while no document is open
    QString icon;              // theme icon name
    QStyle::StandardPixmap fallback = QStyle::SP_CustomBase; // SP_CustomBase: none
};

// One row of a program's command table, from its literal texts.
FrameCommand CommandRow(const char *name, const char *caption, const char *hint, QKeySequence key, bool document,
                       const char *icon = "", QStyle::StandardPixmap fallback = QStyle::SP_CustomBase);
QKeySequence ShortcutKey(const char *text);

// The menu layout, in order: a command or a separator placed into a menu ("" for the
// menu bar itself).
struct MenuEntry
{
    QString menu;
    QString name; // empty: a separator
};

struct StatusPanelSetup
{
    int width = 100;
    int minWidth = 50;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;
};

struct FrameSetup
{
    SuiteProgram program = SuiteProgram::Keelmark;
    QSize minimumSize;
    std::vector<FrameCommand> commands;
    std::vector<MenuEntry> menus;
    QStringList toolbar;        // command names, "|" a group separator
    QString toolbarName = QStringLiteral("Standard");
    std::vector<StatusPanelSetup> panels; // panel 0 shows the hints
    QString helpCommand;        // disabled when the help file is missing
    QString recentBefore = QStringLiteral("btnExit"); // the recent documents stand before it
    QStringList openSuffixes;   // files opened by drop and by name; empty: the document's own
    DocumentLifecycle::Config lifecycle;
};

// The main window of every program: menus, toolbar and status bar from the command
// table, the document lifecycle with its title, the docked document window, placement.
class MainFrame : public QMainWindow
{
    Q_OBJECT

public:
    // `prompts` null: real message boxes and dialogs.
    explicit MainFrame(FrameSetup definition, Prompts *prompts = nullptr, QWidget *parent = nullptr);
    ~MainFrame() override;

    QAction *Command(const QString &name) const;
    QMenu *Menu(const QString &name) const; // a command that is a menu
    QToolBar *ToolBar() const { return m_toolbar; }
    QLabel *StatusPanel(int index) const;
    void SetStatusText(int index, const QString &text);
    QString StatusText(int index) const;
    // What the hint panel shows while no command's hint is: "Ready..." when empty, else the
    // document's own word (its checks, or why a figure cannot be found).
    void SetIdleHint(const QString &text);
    // A number box's word on a key it refused, in the hint panel.
    Q_INVOKABLE void ShowInputRefusal(const QString &message) { SetStatusText(0, message); }

    // Commands run their handler; an error it throws is shown in an error box.
    void SetCommandHandler(const QString &name, std::function<void()> handler);
    // Runs a command as a click on it would (nothing for a hidden or disabled one).
    void Click(const QString &name);

    // Open creates documents of a kind with these; each may also be docked as a widget.
    using DocumentFactory = std::function<std::unique_ptr<LifecycleDocument>()>;
    void RegisterDocumentKind(int kind, DocumentFactory factory);

    DocumentLifecycle &Lifecycle() { return *m_lifecycle; }
    Prompts &UserPrompts() { return *m_prompts; }
    const ProgramPaths &Paths() const { return m_paths; }
    WindowPlacement &Placement() { return m_placement; }
    const FrameSetup &Definition() const { return m_definition; }
    QWidget *EmptyPanel() const { return m_emptyPanel; }
    QWidget *DocumentWidget() const;

    // The operations every program's main window has.
    void SetDirty(bool dirty) { m_lifecycle->SetDirty(dirty); }
    // The user changed the document through `source` (a box, a list, a grid; null: the
    // focused widget): one undo step named after its caption unless `what` names it (a
    // command names its own). Typing in a box makes one step until the box is left.
    void CommitEdit(QWidget *source = nullptr, const QString &what = {});
    // The caption a change of `source` is named by in the Edit menu ("Fwd Port", a column).
    static QString EditName(QWidget *source);
    void SetFileName(const QString &name) { m_lifecycle->SetFileName(name); }
    void UpdateTitle() { m_lifecycle->UpdateTitle(); }
    bool ConfirmSaveChanges() { return m_lifecycle->ConfirmSaveChanges(); }
    void ShowDocumentCommands(bool visible);
    void PreparePaths();
    void LoadWindowPlacement();
    void SaveWindowPlacement();
    // Docks a document window over the empty panel, filling the client area.
    void DockDocument(QWidget *document);

    // Opens a file as Open does, without the dialog (unsaved-changes prompt first). A
    // program sends the other files it takes to their own commands (Wayloft's imports).
    virtual bool OpenFile(const QString &path);
    // Whether a drop or the command line may hand this file to OpenFile.
    bool Opens(const QString &path) const;
    // The command-line arguments after the program's name: the first file opens.
    void OpenStartFiles(const QStringList &arguments);
    // The documents last opened or saved, in the File menu.
    RecentFilesMenu &RecentDocuments() const { return *m_recentDocuments; }
    // A further list of recent files, without shortcuts, before command `before`.
    RecentFilesMenu *AddRecentList(const QString &before, const QString &section, const QString &actionName,
                                   std::function<void(const QString &)> open);

    void ShowAbout();
    void HelpContents();
    void VisitWebSite();

    static QString HintOf(const FrameCommand &command);

    // Sends the named commands to the open document's report operations, when it has
    // them; without a document they do nothing. Names in the order Export, Preview,
    // Print, Design, Print Designed, Preview Designed.
    void WireReportCommands(const QStringList &names);

protected:
    // Every click of a command comes here; the default runs the registered handler.
    virtual void CommandClicked(const QString &name);
    // After the lifecycle has made a document current (docked, commands shown).
    virtual void DocumentShown(int kind) { Q_UNUSED(kind); }
    // Before the document is freed (commands hidden, empty panel shown).
    virtual void DocumentClosing(int kind) { Q_UNUSED(kind); }

    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddEditCommands();
    void ShowUndoState();
    void BuildCommands();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    // Every item of every menu gets an access key of its own within its menu.
    void AssignAccessKeys();
    // A command's key pressed in a box or a cell editor of this window goes to the command,
    // except the keys the box edits with.
    bool TakesCommandKey(QObject *receiver, const QKeyEvent &key) const;
    // The cell or number box being edited is posted before a command runs, as leaving it would.
    void CommitPendingEdit();
    void TidyToolBarSeparators();
    void ShowHint(const QString &hint);
    void ShowIdleHint();
    void OnDocumentShown(int kind);
    void OnDocumentClosing(int kind);
    // Accepts a drag or drop of a file the window opens (a drop opens it); false for others.
    bool TakeDrop(QEvent *event);

    FrameSetup m_definition;
    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
    std::unique_ptr<DocumentLifecycle> m_lifecycle;
    ProgramPaths m_paths;
    WindowPlacement m_placement;
    std::map<QString, QAction *> m_actions;
    std::map<QString, QMenu *> m_menus;
    std::map<QString, std::function<void()>> m_handlers;
    std::map<int, DocumentFactory> m_factories;
    std::vector<QLabel *> m_panels;
    QToolBar *m_toolbar = nullptr;
    QStackedWidget *m_client = nullptr;
    QWidget *m_emptyPanel = nullptr;
    RecentFilesMenu *m_recentDocuments = nullptr;
    bool m_centred = false;
    QString m_idleHint;
};

// How every program's main window starts: shown, then the file named on the command line
// opened. `arguments` without the program's own name.
void StartProgramWindow(MainFrame &window, const QStringList &arguments);
