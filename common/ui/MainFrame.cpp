/*
 * The main window shared by the suite's programs, built from a FrameSetup: commands become
 * actions, menus, toolbar buttons and status panels. The constructor's order matters:
 * AddEditCommands edits the definition before BuildCommands turns it into actions, BuildMenus and
 * BuildToolBar look those actions up by name, and AssignAccessKeys works on the filled menus. Each
 * triggered action goes through CommandClicked, which posts a pending edit, opens one undo group
 * and runs the handler set by name. A DocumentLifecycle owns the document and the undo stack; its
 * signals swap the document widget into the stacked client area and show or hide document
 * commands. An application-wide event filter routes drops, undo keys in text boxes and command
 * shortcuts.
 */
#include "MainFrame.h"

#include "AppError.h"
#include "DocumentReports.h"
#include "NumberEdit.h"
#include "QtPrompts.h"
#include "RecentFilesMenu.h"
#include "UnitAbout.h"
#include "Utils.h"
#include "VistaFuncs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QVBoxLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <set>

namespace {

// The idle text of the hint panel when no idle hint is set; SetIdleHint compares the panel against
// it to tell whether the panel is idle.
const QString Ready = QStringLiteral("Ready...");
// Base captions that ShowUndoState extends with the undo stack's text.
const QString UndoCaption = QStringLiteral("&Undo");
const QString RedoCaption = QStringLiteral("&Redo");

// The grid a widget belongs to (itself, or a cell editor on its viewport).
QAbstractItemView *OwningView(QWidget *widget)
{
    // Walks up the parents: a cell editor sits on the view's viewport, so its chain reaches the
    // view. The walk stops at the window, so a grid in an outer window is never taken for the
    // owner.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            return view;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Turns a label or header into a plain name: access-key markers are dropped, literal ampersands
// kept, and a trailing colon removed. For example, "&Port:" becomes "Port" and "A && B" becomes "A
// & B". The control character only holds doubled ampersands while single ones are removed.
QString CaptionText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// A status-bar panel that asks for its width and gives way down to its minimum.
class PanelLabel : public QLabel
{
public:
    PanelLabel(const StatusPanelSetup &definition, QWidget *parent)
        : QLabel(definition.text, parent), m_width(definition.width), m_minWidth(definition.minWidth)
    {
        // The definition's width is only the preferred width; the minimum lets the status bar
        // squeeze the panel.
        setAlignment(definition.alignment | Qt::AlignVCenter);
        setMinimumWidth(definition.minWidth);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    // Wider when the text needs it, so that nothing is cut off.
    QSize sizeHint() const override
    {
        // For example, with a width of 200 and text that needs 250, the hint is 250 wide.
        const QSize text = QLabel::sizeHint();
        return {qMax(m_width, text.width()), text.height()};
    }
    // Uses the minimum width that SetPanelText keeps up to date, so the layout can shrink the
    // panel down to it.
    QSize minimumSizeHint() const override { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

    // A panel that describes the document keeps room for its whole text; the hint panel
    // gives way instead when the window is narrow.
    void SetPanelText(const QString &text, bool keepWhole)
    {
        setText(text);
        // For example, with a minimum of 50 and text that needs 120, a panel that keeps its text
        // whole gets a minimum of 120. The hint panel falls back to 50.
        setMinimumWidth(keepWhole ? qMax(m_minWidth, QLabel::sizeHint().width()) : m_minWidth);
    }

private:
    int m_width;
    int m_minWidth = 0;
};

// The toolbar's icon size, and the size that WithLargeSize scales small pixmaps up to.
const QSize LargeIcon(32, 32);

// Some style pixmaps come only in menu size, and an icon is never drawn larger than its
// largest pixmap: such a button would stand half-size among the others on the toolbar.
QIcon WithLargeSize(QIcon icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return icon; // scalable, or none
    // Picks the widest pixmap on offer; scaling it up adds a 32×32 pixmap alongside, for example
    // from a 16×16 one.
    QSize largest;
    for (const QSize &size : sizes)
        if (size.width() > largest.width())
            largest = size;
    if (largest.width() < LargeIcon.width())
        icon.addPixmap(icon.pixmap(largest).scaled(LargeIcon, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return icon;
}

} // namespace

// The explicit hint when one is given; otherwise the caption without its access-key markers.
// Unlike CaptionText, it neither trims the text nor drops a colon.
QString MainFrame::HintOf(const FrameCommand &command)
{
    if (!command.hint.isEmpty())
        return command.hint;
    QString hint = command.caption;
    // "&&" stands for a literal ampersand.
    hint.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    hint.remove(QLatin1Char('&'));
    hint.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return hint;
}

MainFrame::MainFrame(FrameSetup definition, Prompts *prompts, QWidget *parent)
    : QMainWindow(parent), m_definition(std::move(definition))
{
    // Prompts handed in stay the caller's and must outlive the frame. Otherwise the frame owns a
    // QtPrompts of its own.
    if (prompts) {
        m_prompts = prompts;
    } else {
        m_ownPrompts = std::make_unique<QtPrompts>(this);
        m_prompts = m_ownPrompts.get();
    }
    const QString programName = ProfileOf(m_definition.program).name;
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(programName);
    // Closing only hides the window; closeEvent may also refuse to close.
    setAttribute(Qt::WA_DeleteOnClose, false);

    QFont font = this->font();
    UseIconTitleFont(font);
    setFont(font);
    if (m_definition.minimumSize.isValid())
        setMinimumSize(m_definition.minimumSize);

    DocumentLifecycle::Config config = m_definition.lifecycle;
    if (config.programName.isEmpty())
        config.programName = programName;
    // The factory is looked up when a document is created, so kinds registered after construction
    // still work. An unregistered kind yields null.
    config.createDocument = [this](int kind) -> std::unique_ptr<LifecycleDocument> {
        const auto it = m_factories.find(kind);
        return it == m_factories.end() ? nullptr : it->second();
    };
    m_lifecycle = std::make_unique<DocumentLifecycle>(std::move(config), *m_prompts);
    connect(m_lifecycle.get(), &DocumentLifecycle::TitleChanged, this, &QWidget::setWindowTitle);
    connect(m_lifecycle.get(), &DocumentLifecycle::DocumentShown, this, &MainFrame::OnDocumentShown);
    connect(m_lifecycle.get(), &DocumentLifecycle::DocumentClosing, this, &MainFrame::OnDocumentClosing);

    // The client area shows either the empty panel or the current document's widget;
    // DocumentWidget tells them apart.
    m_client = new QStackedWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_emptyPanel = new QWidget(m_client);
    m_emptyPanel->setObjectName(QStringLiteral("EmptyPanel"));
    m_emptyPanel->setAutoFillBackground(true);
    QPalette workspace = m_emptyPanel->palette();
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark)); // the application-workspace colour
    m_emptyPanel->setPalette(workspace);
    m_client->addWidget(m_emptyPanel);
    setCentralWidget(m_client);

    // AddEditCommands must run first: it changes m_definition, which the next steps read.
    AddEditCommands();
    BuildCommands();
    BuildMenus();
    AssignAccessKeys();
    BuildToolBar();
    BuildStatusBar();
    // BuildCommands gave Redo only Ctrl+Y; the second key is added here.
    if (QAction *redo = Command(QStringLiteral("btnRedo")))
        redo->setShortcuts({ShortcutKey("Ctrl+Y"), ShortcutKey("Ctrl+Shift+Z")});
    // Sets the captions and enabled states once; the connections below then keep them current.
    ShowUndoState();
    QUndoStack &undo = m_lifecycle->UndoStack();
    connect(&undo, &QUndoStack::canUndoChanged, this, &MainFrame::ShowUndoState);
    connect(&undo, &QUndoStack::canRedoChanged, this, &MainFrame::ShowUndoState);
    connect(&undo, &QUndoStack::undoTextChanged, this, &MainFrame::ShowUndoState);
    connect(&undo, &QUndoStack::redoTextChanged, this, &MainFrame::ShowUndoState);
    SetCommandHandler(QStringLiteral("btnUndo"), [this] { m_lifecycle->Undo(); });
    SetCommandHandler(QStringLiteral("btnRedo"), [this] { m_lifecycle->Redo(); });
    // Must come before LoadWindowPlacement and AddRecentList, which both read
    // m_paths.settingsFile.
    PreparePaths();
    LoadWindowPlacement();
    // Document commands stay hidden until the lifecycle shows a document.
    ShowDocumentCommands(false);

    // m_recentDocuments is still null here, so this first list gets the numbered shortcuts (see
    // AddRecentList).
    m_recentDocuments = AddRecentList(m_definition.recentBefore, QStringLiteral("RecentFiles"),
                                      QStringLiteral("btnRecentFile"), [this](const QString &path) { OpenFile(path); });
    if (m_recentDocuments)
        connect(m_lifecycle.get(), &DocumentLifecycle::FileUsed, m_recentDocuments, &RecentFilesMenu::Add);
    setAcceptDrops(true);
    // A document dropped on a text box opens, instead of landing in the box as its path; line
    // edits claim some command keys for themselves (Ctrl+E moves to the line's end); and Ctrl+Z
    // in a box goes to the box while it has typing of its own to take back.
    qApp->installEventFilter(this);
}

MainFrame::~MainFrame()
{
    // The widgets going below send focus and other events that must not reach a half-gone frame.
    qApp->removeEventFilter(this);
}

// Every program has the Edit menu with Undo and Redo, after File; a program that has its
// own Edit menu gets them at its top.
void MainFrame::AddEditCommands()
{
    // A menu entry with an empty menu is a top-level entry of the menu bar. The Edit menu goes
    // right after File, or first when there is no File entry.
    std::vector<FrameCommand> &commands = m_definition.commands;
    std::vector<MenuEntry> &menus = m_definition.menus;
    const auto hasCommand = [&](const QString &name) {
        return std::any_of(commands.begin(), commands.end(), [&](const FrameCommand &c) { return c.name == name; });
    };
    const QString edit = QStringLiteral("mnuEdit");
    if (!hasCommand(edit)) {
        commands.push_back(CommandRow("mnuEdit", "&Edit", "Edit", {}, false));
        auto file = std::find_if(menus.begin(), menus.end(),
                                 [](const MenuEntry &e) { return e.menu.isEmpty() && e.name == QLatin1String("mnuFile"); });
        menus.insert(file == menus.end() ? menus.begin() : file + 1, MenuEntry{QString(), edit});
    }
    // A program that defines btnUndo itself gets no Undo or Redo added here.
    if (hasCommand(QStringLiteral("btnUndo")))
        return;
    FrameCommand undo = CommandRow("btnUndo", "&Undo", "Undo", ShortcutKey("Ctrl+Z"), false, "edit-undo");
    FrameCommand redo = CommandRow("btnRedo", "&Redo", "Redo", ShortcutKey("Ctrl+Y"), false, "edit-redo");
    commands.push_back(undo);
    commands.push_back(redo);
    // Before the first entry of the Edit menu, if it has any.
    auto first = std::find_if(menus.begin(), menus.end(), [&](const MenuEntry &e) { return e.menu == edit; });
    const bool more = first != menus.end();
    first = menus.insert(first, MenuEntry{edit, undo.name});
    first = menus.insert(first + 1, MenuEntry{edit, redo.name});
    if (more)
        menus.insert(first + 1, MenuEntry{edit, QString()});
}

void MainFrame::ShowUndoState()
{
    const QUndoStack &stack = m_lifecycle->UndoStack();
    // Ampersands in the step's name are doubled so they show literally. For example, "Port &
    // Starboard" gives "&Undo Port && Starboard". A command with nothing to take back is disabled.
    const auto show = [](QAction *action, const QString &caption, bool can, const QString &what) {
        if (!action)
            return;
        action->setEnabled(can);
        action->setText(what.isEmpty() ? caption : caption + QLatin1Char(' ') + QString(what).replace(QLatin1Char('&'), QStringLiteral("&&")));
    };
    show(Command(QStringLiteral("btnUndo")), UndoCaption, stack.canUndo(), stack.undoText());
    show(Command(QStringLiteral("btnRedo")), RedoCaption, stack.canRedo(), stack.redoText());
}

// Names an edit for its undo step. In a grid this is the current column's header; with no current
// cell the name is empty. Elsewhere it is the text of a label whose buddy is the widget, else the
// button text, else the tool tip. A name found outside a grid is prefixed with the nearest group
// box title inside the same window. For example, "&Port:" inside the group "Draft" gives "Draft
// Port".
QString MainFrame::EditName(QWidget *source)
{
    if (!source)
        return {};
    if (QAbstractItemView *view = OwningView(source)) {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid() || !view->model())
            return {};
        return CaptionText(view->model()->headerData(current.column(), Qt::Horizontal).toString());
    }
    QString caption;
    if (QWidget *window = source->window()) {
        // The first label in the window whose buddy is the widget wins.
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        for (QLabel *label : labels)
            if (label->buddy() == source) {
                caption = CaptionText(label->text());
                break;
            }
    }
    if (caption.isEmpty()) {
        if (auto *button = qobject_cast<QAbstractButton *>(source))
            caption = CaptionText(button->text());
        else
            caption = CaptionText(source->toolTip());
    }
    // "Port" alone says little: the group names the draft.
    for (QWidget *w = source->parentWidget(); w && !caption.isEmpty(); w = w->parentWidget()) {
        if (auto *group = qobject_cast<QGroupBox *>(w)) {
            caption = CaptionText(group->title()) + QLatin1Char(' ') + caption;
            break;
        }
        if (w->isWindow())
            break;
    }
    return caption;
}

void MainFrame::CommitEdit(QWidget *source, const QString &what)
{
    // An explicit `what` overrides the derived name. With no source, the focus widget is named.
    const QString name = what.isEmpty() ? EditName(source ? source : focusWidget()) : what;
    // Typing into a box: one step until the box is left (or Enter is pressed in it).
    QWidget *typing = qobject_cast<QLineEdit *>(source) || qobject_cast<QPlainTextEdit *>(source) ? source : nullptr;
    // Only line and plain-text boxes outside grids pass themselves to the lifecycle as the typing
    // key. Cell editors commit ordinary steps.
    if (typing && !OwningView(typing)) {
        auto *line = qobject_cast<QLineEdit *>(typing);
        // The dynamic property marks a line edit that is already connected, so repeated edits
        // never stack extra connections. The step ends only if this line is still the open typing
        // step.
        if (line && !line->property("undoTyping").toBool()) {
            line->setProperty("undoTyping", true);
            connect(line, &QLineEdit::editingFinished, this, [this, line] {
                if (m_lifecycle->TypingKey() == line)
                    m_lifecycle->EndTyping();
            });
        }
        m_lifecycle->CommitEdit(name, typing);
        return;
    }
    m_lifecycle->CommitEdit(name);
}

void MainFrame::BuildCommands()
{
    for (const FrameCommand &c : m_definition.commands) {
        // Actions are parented to the frame and indexed by command name, so Command() and the
        // handlers find them by that name.
        auto *action = new QAction(c.caption, this);
        action->setObjectName(c.name);
        const QString hint = HintOf(c);
        action->setToolTip(hint);
        action->setStatusTip(QString()); // the hint panel is ours, not QStatusBar's message
        action->setShortcut(c.shortcut);
        // SP_CustomBase means the command has no style fallback icon. A theme icon name is tried
        // first, and the fallback is used when the theme lacks it.
        QIcon fallback;
        if (c.fallback != QStyle::SP_CustomBase)
            fallback = style()->standardIcon(c.fallback);
        action->setIcon(WithLargeSize(c.icon.isEmpty() ? fallback : QIcon::fromTheme(c.icon, fallback)));
        action->setIconVisibleInMenu(false);
        // Hovering writes the hint into panel 0, and ShowIdleHint restores the idle text later.
        connect(action, &QAction::hovered, this, [this, hint] { ShowHint(hint); });
        const QString name = c.name;
        // The handler is looked up by name when the action fires, so SetCommandHandler may be
        // called at any time after construction.
        connect(action, &QAction::triggered, this, [this, name] { CommandClicked(name); });
        addAction(action); // shortcuts work while the window is active, whatever menu holds them
        m_actions[c.name] = action;
    }
}

void MainFrame::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    menuBar()->installEventFilter(this);
    auto target = [this](const QString &menu) -> QWidget * {
        if (menu.isEmpty())
            return menuBar();
        const auto it = m_menus.find(menu);
        return it == m_menus.end() ? nullptr : it->second;
    };
    // A command becomes a menu when entries are placed into it.
    for (const MenuEntry &e : m_definition.menus) {
        if (e.menu.isEmpty() || m_menus.count(e.menu))
            continue;
        QAction *owner = Command(e.menu);
        if (!owner)
            continue;
        auto *menu = new QMenu(owner->text(), this);
        menu->setObjectName(QStringLiteral("menu_") + e.menu);
        menu->setSeparatorsCollapsible(true);
        menu->setToolTipsVisible(false);
        menu->installEventFilter(this);
        // Hovering menu items writes their hints, so closing the menu puts the idle text back.
        connect(menu, &QMenu::aboutToHide, this, [this] { ShowIdleHint(); });
        owner->setMenu(menu);
        m_menus[e.menu] = menu;
    }
    // Second pass: entries are added in definition order. An empty name is a separator, which only
    // a QMenu takes. A top-level entry adds the action, whose attached menu shows in the menu bar.
    for (const MenuEntry &e : m_definition.menus) {
        QWidget *into = target(e.menu);
        if (!into)
            continue;
        if (e.name.isEmpty()) {
            if (auto *menu = qobject_cast<QMenu *>(into))
                menu->addSeparator();
            continue;
        }
        if (QAction *action = Command(e.name))
            into->addAction(action);
    }
}

namespace {

QChar AccessKeyOf(const QString &text)
{
    // Returns the uppercased letter after the first single ampersand and skips each "&&" pair. For
    // example, "Save && &Close" gives 'C'. A trailing ampersand or no marker gives a null QChar.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

// The caption with its key marked: the first free letter that starts a word, else any free
// letter; the caption unchanged when every letter is taken.
QString WithAccessKey(const QString &text, std::set<QChar> &used)
{
    // For example, with F and S already used, "Save As" has no free word start in the first pass
    // except A, giving "Save &As".
    for (bool wordStart : {true, false}) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!c.isLetterOrNumber() || used.count(c.toUpper()))
                continue;
            if (wordStart && i > 0 && text[i - 1].isLetterOrNumber())
                continue;
            used.insert(c.toUpper());
            return text.left(i) + QLatin1Char('&') + text.mid(i);
        }
    }
    return text;
}

QString WithoutAccessKey(QString text)
{
    // Unlike CaptionText, literal ampersands stay doubled, because the result is still a caption.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
    return text;
}

} // namespace

void MainFrame::AssignAccessKeys()
{
    // Keys are unique per menu: the menu bar and each submenu get their own set.
    std::vector<QWidget *> menus{menuBar()};
    for (const auto &[name, menu] : m_menus)
        menus.push_back(menu);
    // Marked keys are all claimed before any unmarked action gets one, so a later item keeps its
    // own letter over an earlier unmarked item. For example, with "&File" then "&Format", Format's
    // F is taken, no other word start is free, and it becomes "F&ormat".
    for (QWidget *menu : menus) {
        std::set<QChar> used;
        std::vector<QAction *> unmarked;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QChar key = AccessKeyOf(a->text());
            // A letter already taken in this menu is given up for a free one.
            if (key.isNull() || !used.insert(key).second)
                unmarked.push_back(a);
        }
        for (QAction *a : unmarked)
            a->setText(WithAccessKey(WithoutAccessKey(a->text()), used));
    }
}

void MainFrame::BuildToolBar()
{
    // The toolbar is fixed at the top, shows large icons only, and offers no menu for hiding
    // itself.
    m_toolbar = new QToolBar(m_definition.toolbarName, this);
    m_toolbar->setObjectName(m_definition.toolbarName);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(LargeIcon);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->installEventFilter(this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    // "|" in the list is a separator; names without an action are skipped.
    for (const QString &name : m_definition.toolbar) {
        if (name == QLatin1String("|")) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *action = Command(name);
        if (!action)
            continue;
        m_toolbar->addAction(action);
        // A command that owns a menu opens it on the first click, instead of needing the arrow.
        if (action->menu()) {
            if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(action)))
                button->setPopupMode(QToolButton::InstantPopup);
        }
    }
    // Suppresses the main window's own context menu as well.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void MainFrame::BuildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);
    // Panel 0 is the hint panel and gives way when the window is narrow; the others keep their
    // whole text. Object names count from StatusPanel1.
    for (size_t i = 0; i < m_definition.panels.size(); ++i) {
        auto *panel = new PanelLabel(m_definition.panels[i], statusBar());
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->SetPanelText(m_definition.panels[i].text, i > 0);
        statusBar()->addWidget(panel);
        m_panels.push_back(panel);
    }
}

QAction *MainFrame::Command(const QString &name) const
{
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu *MainFrame::Menu(const QString &name) const
{
    const auto it = m_menus.find(name);
    return it == m_menus.end() ? nullptr : it->second;
}

QLabel *MainFrame::StatusPanel(int index) const
{
    // Out-of-range indexes give null, so SetStatusText and StatusText then do nothing or return an
    // empty string.
    return index >= 0 && index < int(m_panels.size()) ? m_panels[size_t(index)] : nullptr;
}

void MainFrame::SetStatusText(int index, const QString &text)
{
    // Every panel in m_panels is a PanelLabel made in BuildStatusBar, which this cast relies on.
    if (auto *panel = static_cast<PanelLabel *>(StatusPanel(index)))
        panel->SetPanelText(text, index > 0);
}

QString MainFrame::StatusText(int index) const
{
    const QLabel *panel = StatusPanel(index);
    return panel ? panel->text() : QString();
}

void MainFrame::ShowHint(const QString &hint)
{
    SetStatusText(0, hint);
}

void MainFrame::ShowIdleHint()
{
    ShowHint(m_idleHint.isEmpty() ? Ready : m_idleHint);
}

void MainFrame::SetIdleHint(const QString &text)
{
    // The comparison uses the old idle hint before it is replaced. A command hint that is on show
    // stays until the next ShowIdleHint.
    const QString shown = StatusText(0);
    const bool idle = shown == Ready || shown == m_idleHint;
    m_idleHint = text;
    if (idle)
        ShowIdleHint();
}

void MainFrame::SetCommandHandler(const QString &name, std::function<void()> handler)
{
    // Replaces any earlier handler of that name; an empty function makes the command do nothing.
    m_handlers[name] = std::move(handler);
}

void MainFrame::Click(const QString &name)
{
    // Runs a command from code through the same path as a click, but only when the user could
    // click it too.
    QAction *action = Command(name);
    if (action && action->isVisible() && action->isEnabled())
        action->trigger();
}

void MainFrame::CommitPendingEdit()
{
    // Posts a value still open in an editor of this window before a command reads the document.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        return;
    if (auto *number = qobject_cast<TNumberEdit *>(focus)) {
        number->Commit();
        return;
    }
    // Looks for a cell editor: a widget on a view's viewport that is the view's widget for the
    // current cell. commitData is a protected slot, so it is invoked by name.
    for (QWidget *w = focus; w && w != this; w = w->parentWidget()) {
        QWidget *viewport = w->parentWidget();
        auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (view && view->viewport() == viewport && view->indexWidget(view->currentIndex()) == w) {
            QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, w));
            return;
        }
    }
}

bool MainFrame::TakesCommandKey(QObject *receiver, const QKeyEvent &key) const
{
    // Decides whether a key pressed in a widget of this window should go to a frame command rather
    // than the widget.
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget || widget->window() != this)
        return false;
    // The keys a box edits and moves with stay the box's.
    for (QKeySequence::StandardKey editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                              QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(editing))
            return false;
    // Navigation, deletion, Tab, Enter and Escape always stay with the widget.
    switch (key.key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Tab: case Qt::Key_Backtab:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    // Only an action's primary shortcut is compared, and it must be an exact match on a visible,
    // enabled command. For example, Ctrl+E in a line edit goes to a command bound to Ctrl+E.
    const QKeySequence pressed(key.keyCombination());
    for (const auto &[name, action] : m_actions)
        if (action->isVisible() && action->isEnabled() && !action->shortcut().isEmpty()
            && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return true;
    return false;
}

void MainFrame::CommandClicked(const QString &name)
{
    const auto it = m_handlers.find(name);
    // An unknown name or empty handler does nothing, and no pending edit is posted either.
    if (it == m_handlers.end() || !it->second)
        return;
    // Posting first puts a half-typed value into the document before the handler reads it, and
    // outside the command's undo group.
    CommitPendingEdit();
    // Whatever a command changes is one undo step named after it.
    const auto command = std::find_if(m_definition.commands.begin(), m_definition.commands.end(),
                                      [&name](const FrameCommand &c) { return c.name == name; });
    // The group lives until the end of this function, so every change the handler makes falls in
    // it. The group is named after the trimmed hint, or left unnamed for a name missing from the
    // definition.
    const UndoGroup group(*m_lifecycle, command == m_definition.commands.end() ? QString() : HintOf(*command).trimmed());
    // An error a command does not handle is shown, and the program goes on.
    try {
        it->second();
    } catch (const AppError &e) {
        m_prompts->ShowMessage(e.message(), MessageKind::Error);
    } catch (const std::exception &e) {
        m_prompts->ShowMessage(QString::fromLocal8Bit(e.what()), MessageKind::Error);
    }
}

void MainFrame::WireReportCommands(const QStringList &names)
{
    using Operation = void (DocumentReports::*)();
    // Names are matched by position to these six operations: a seventh name is ignored, and fewer
    // names leave the later operations unwired. A handler does nothing when the current document
    // has no reports.
    static const Operation operations[] = {&DocumentReports::ExportAsText, &DocumentReports::PreviewReport,
                                           &DocumentReports::PrintReport, &DocumentReports::DesignReport,
                                           &DocumentReports::PrintDesignReport, &DocumentReports::PreviewDesignReport};
    for (int i = 0; i < names.size() && i < 6; ++i) {
        const Operation operation = operations[i];
        SetCommandHandler(names[i], [this, operation] {
            if (auto *reports = dynamic_cast<DocumentReports *>(m_lifecycle->Document()))
                (reports->*operation)();
        });
    }
}

void MainFrame::RegisterDocumentKind(int kind, DocumentFactory factory)
{
    // Registering a kind again replaces its factory.
    m_factories[kind] = std::move(factory);
}

QWidget *MainFrame::DocumentWidget() const
{
    QWidget *current = m_client->currentWidget();
    return current == m_emptyPanel ? nullptr : current;
}

void MainFrame::ShowDocumentCommands(bool visible)
{
    // Only commands flagged as document commands change visibility; the separators are then tidied
    // to match.
    for (const FrameCommand &c : m_definition.commands)
        if (c.documentCommand)
            if (QAction *action = Command(c.name))
                action->setVisible(visible);
    TidyToolBarSeparators();
}

// The toolbar keeps a separator only between two groups that both show something.
void MainFrame::TidyToolBarSeparators()
{
    if (!m_toolbar)
        return;
    const QList<QAction *> items = m_toolbar->actions();
    // Traced on [A, |, B hidden, |, C]: the first separator waits after A, and the second hides it
    // and waits in turn. C then shows the second, giving A | C. Leading and trailing separators
    // end up hidden.
    bool shownBefore = false;
    QAction *pending = nullptr;
    for (QAction *a : items) {
        if (a->isSeparator()) {
            if (pending)
                pending->setVisible(false);
            pending = shownBefore ? a : nullptr;
            if (!shownBefore)
                a->setVisible(false);
            continue;
        }
        if (!a->isVisible())
            continue;
        if (pending)
            pending->setVisible(true);
        pending = nullptr;
        shownBefore = true;
    }
    if (pending)
        pending->setVisible(false);
}

void MainFrame::DockDocument(QWidget *document)
{
    if (!document)
        return;
    // Turns a top-level widget into a child so it fills the client area. A document already in the
    // stack is not added twice.
    document->setWindowFlags(Qt::Widget);
    if (m_client->indexOf(document) < 0)
        m_client->addWidget(document);
    m_client->setCurrentWidget(document);
    document->show();
}

RecentFilesMenu *MainFrame::AddRecentList(const QString &before, const QString &section, const QString &actionName,
                                          std::function<void(const QString &)> open)
{
    // The list is placed in the menu that holds the `before` command, else in the File menu. It is
    // null when neither exists.
    QAction *anchor = Command(before);
    QMenu *menu = nullptr;
    for (const auto &[name, candidate] : m_menus)
        if (anchor && candidate->actions().contains(anchor))
            menu = candidate;
    if (!menu)
        menu = Menu(QStringLiteral("mnuFile"));
    if (!menu)
        return nullptr;
    RecentFilesMenu::Setup setup;
    setup.settingsFile = m_paths.settingsFile;
    setup.section = section;
    setup.actionName = actionName;
    // Only the first list made gets the shortcuts; m_recentDocuments is still null while the
    // constructor builds it.
    setup.shortcuts = m_recentDocuments == nullptr; // Ctrl+1 .. Ctrl+8 for the documents
    setup.open = std::move(open);
    setup.showHint = [this](const QString &hint) { ShowHint(hint); };
    return new RecentFilesMenu(std::move(setup), *this, *menu, anchor, *m_prompts);
}

bool MainFrame::OpenFile(const QString &path)
{
    return m_lifecycle->OpenDocument(path);
}

bool MainFrame::Opens(const QString &path) const
{
    // QFileInfo::suffix is the text after the last dot, so "a.tar.gz" gives "gz". Suffixes compare
    // case-insensitively, and only the default extension counts when no list is given.
    const QString suffix = QFileInfo(path).suffix();
    if (m_definition.openSuffixes.isEmpty())
        return suffix.compare(m_definition.lifecycle.defaultExt, Qt::CaseInsensitive) == 0;
    return m_definition.openSuffixes.contains(suffix, Qt::CaseInsensitive);
}

void MainFrame::OpenStartFiles(const QStringList &arguments)
{
    // Arguments starting with '-' are options. Only the first other argument opens, relative to
    // the working folder.
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        // A desktop may hand over a URL instead of a path.
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        OpenFile(QFileInfo(path).absoluteFilePath());
        return; // one document at a time
    }
}

namespace {

// The first local file of a drag that the window opens.
QString DroppedFile(const MainFrame &frame, const QMimeData *data)
{
    // Non-local URLs and files the window does not open are passed over in favour of a later URL.
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && frame.Opens(url.toLocalFile()))
            return url.toLocalFile();
    return {};
}

} // namespace

bool MainFrame::TakeDrop(QEvent *event)
{
    // QDragEnterEvent and QDragMoveEvent derive from QDropEvent, so one cast serves all three
    // events.
    auto *drag = static_cast<QDropEvent *>(event);
    const QString path = DroppedFile(*this, drag->mimeData());
    if (path.isEmpty())
        return false;
    // Accepting on enter and move shows the user that the drop would be taken; only the actual
    // drop opens the file.
    drag->acceptProposedAction();
    // The drag source waits for the drop to end; the prompts come after it.
    if (event->type() == QEvent::Drop)
        QMetaObject::invokeMethod(this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
    return true;
}

void MainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // An ignored drag is refused, so the cursor shows that the window will not take it.
    if (!TakeDrop(event))
        event->ignore();
}

void MainFrame::dragMoveEvent(QDragMoveEvent *event)
{
    if (!TakeDrop(event))
        event->ignore();
}

void MainFrame::dropEvent(QDropEvent *event)
{
    if (!TakeDrop(event))
        event->ignore();
}

void StartProgramWindow(MainFrame &window, const QStringList &arguments)
{
    // The window is shown before the start document opens.
    window.show();
    window.OpenStartFiles(arguments);
}

void MainFrame::OnDocumentShown(int kind)
{
    // The document object must also be a QWidget to be docked; DockDocument ignores null.
    DockDocument(dynamic_cast<QWidget *>(m_lifecycle->Document()));
    if (auto *reports = dynamic_cast<DocumentReports *>(m_lifecycle->Document()))
        reports->SetExportBase([this] { return m_lifecycle->ExportBase(); });
    ShowDocumentCommands(true);
    DocumentShown(kind);
}

void MainFrame::OnDocumentClosing(int kind)
{
    // Commands hide and the empty panel returns before the program hears that the document closes.
    ShowDocumentCommands(false);
    m_client->setCurrentWidget(m_emptyPanel);
    DocumentClosing(kind);
}

void MainFrame::PreparePaths()
{
    m_paths = ::PreparePaths(m_definition.program);
    // The help command stays disabled when no help is available; the archive becomes the
    // lifecycle's start folder.
    if (QAction *help = Command(m_definition.helpCommand))
        help->setEnabled(m_paths.helpAvailable);
    m_lifecycle->Settings().startFolder = m_paths.archive;
}

void MainFrame::LoadWindowPlacement()
{
    m_placement = ::LoadWindowPlacement(m_definition.program, m_paths.settingsFile);
    // Only the size is restored here; showEvent centres the window.
    resize(m_placement.width, m_placement.height);
}

void MainFrame::SaveWindowPlacement()
{
    // Stores the outer frame's top-left corner with the client size.
    m_placement.top = frameGeometry().top();
    m_placement.left = frameGeometry().left();
    m_placement.height = height();
    m_placement.width = width();
    ::SaveWindowPlacement(m_definition.program, m_paths.settingsFile, m_placement);
}

void MainFrame::ShowAbout()
{
    TFormAbout about(ProfileOf(m_definition.program).name, this, m_prompts);
    about.exec();
}

void MainFrame::HelpContents()
{
    ShellOpen(m_paths.helpFile);
}

void MainFrame::VisitWebSite()
{
    ShellOpen(Maker::WebAddress);
}

void MainFrame::closeEvent(QCloseEvent *event)
{
    // RequestExit gets the save as a callback, and the window closes only when it returns true.
    if (m_lifecycle->RequestExit([this] { SaveWindowPlacement(); }))
        event->accept();
    else
        event->ignore();
}

void MainFrame::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The stored size is restored; the window always opens in the middle of the screen.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

bool MainFrame::event(QEvent *event)
{
    // Status tips would replace the panels with a transient message.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

bool MainFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, this filter sees every object's events. Each branch first
    // checks that the widget belongs to this window, so dialogs are left alone.
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A drop on a child widget opens the file instead of reaching the widget.
        if (widget && widget != this && widget->window() == this && TakeDrop(event))
            return true;
    }
    // Leaving the box that holds the open typing step closes the step; plain-text boxes have no
    // other end.
    if (type == QEvent::FocusOut && watched == m_lifecycle->TypingKey())
        m_lifecycle->EndTyping();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        auto *text = qobject_cast<QPlainTextEdit *>(watched);
        const bool editable = (box && !box->isReadOnly()) || (text && !text->isReadOnly());
        if (editable && static_cast<QWidget *>(watched)->window() == this) {
            const QKeySequence key(static_cast<QKeyEvent *>(event)->keyCombination());
            const auto matches = [&key](QAction *action) { return action && action->shortcuts().contains(key); };
            const bool undo = matches(Command(QStringLiteral("btnUndo")));
            const bool redo = !undo && matches(Command(QStringLiteral("btnRedo")));
            if (undo || redo) {
                // A document box has typing of its own only while it is the open step; a
                // cell editor until it closes.
                const bool mine = OwningView(static_cast<QWidget *>(watched)) || m_lifecycle->TypingKey() == watched;
                // A box takes the key only when it has something to undo or redo and the typing is
                // its own.
                bool own = false;
                if (box)
                    own = mine && (undo ? box->isUndoAvailable() : box->isRedoAvailable());
                else
                    own = mine && (undo ? text->document()->isUndoAvailable() : text->document()->isRedoAvailable());
                if (!own)
                    return true; // not taken by the box: the window's command runs
                if (text)
                    return false; // its own undo reports the change as typing does
                // Accepting the override makes the key arrive as a KeyPress, which the branch
                // below handles.
                if (type == QEvent::ShortcutOverride) {
                    event->accept();
                    return true;
                }
                // The line edit is undone by hand and textEdited is emitted, so connections that
                // update the document from typing see the change.
                undo ? box->undo() : box->redo();
                // The document follows what the box shows, as it does typing.
                emit box->textEdited(box->text());
                return true;
            }
        }
    }
    // An ignored override that is filtered out lets the shortcut system fire the matching command.
    if (type == QEvent::ShortcutOverride && TakesCommandKey(watched, *static_cast<QKeyEvent *>(event))) {
        // Not taken here: the shortcut goes on to the command.
        event->ignore();
        return true;
    }
    // Leaving the toolbar or menu bar clears the hint unless a menu is still open and showing
    // hints of its own.
    if (event->type() == QEvent::Leave && (watched == m_toolbar || watched == menuBar())) {
        if (!QApplication::activePopupWidget())
            ShowIdleHint();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Builds a command row from Latin-1 text; the key sequence and flags are stored as given.
FrameCommand CommandRow(const char *name, const char *caption, const char *hint, QKeySequence key, bool document,
                       const char *icon, QStyle::StandardPixmap fallback)
{
    FrameCommand c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.hint = QString::fromLatin1(hint);
    c.shortcut = key;
    c.documentCommand = document;
    c.icon = QString::fromLatin1(icon);
    c.fallback = fallback;
    return c;
}

QKeySequence ShortcutKey(const char *text)
{
    // Parses the key in QKeySequence's portable text form, for example "Ctrl+Shift+Z".
    return QKeySequence(QString::fromLatin1(text));
}
