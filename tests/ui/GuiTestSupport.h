#pragma once

// Helpers shared by the GUI tests of the main windows.

#include "DocumentLifecycle.h"
#include "MainFrame.h"
#include "Xml.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>

#include <map>
#include <stdexcept>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

// Saves what the user sees under the build folder's screenshots/.
inline void SaveScreenshot(QWidget &window, const QString &name)
{
    // Let the bars lay out what has just been shown or hidden.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
    window.grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

// Whether a label has room for its whole text, after the window's layout has settled.
inline bool ShowsWholeText(const QLabel &label)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return label.contentsRect().width() >= label.fontMetrics().horizontalAdvance(label.text());
}

// A command's caption as shown: as written, or where it was written without an access key,
// the same words with the one the menu gave it.
inline bool SameCaption(const QString &shown, const QString &caption)
{
    if (caption.contains(QLatin1Char('&')))
        return shown == caption;
    QString plain = shown;
    return shown.count(QLatin1Char('&')) == 1 && plain.remove(QLatin1Char('&')) == caption;
}

// Items of the menu bar and of every menu without an access key, or with one another item of
// the same menu has ("File: Open, Close share O").
inline QStringList AccessKeyProblems(MainFrame &frame)
{
    QList<QWidget *> menus{frame.menuBar()};
    for (QMenu *menu : frame.findChildren<QMenu *>())
        menus << menu;
    QStringList problems;
    for (QWidget *menu : menus) {
        std::map<QChar, QString> keys;
        for (QAction *a : menu->actions()) {
            // Hidden items (unused places of the recent lists) cannot be reached anyway.
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
            if (mnemonic.isEmpty()) {
                problems << menu->objectName() + QStringLiteral(": ") + a->text() + QStringLiteral(" has no key");
                continue;
            }
            const QChar key = QChar(mnemonic[0].key());
            if (keys.count(key))
                problems << menu->objectName() + QStringLiteral(": ") + keys[key] + QStringLiteral(", ") + a->text()
                                + QStringLiteral(" share ") + key;
            keys[key] = a->text();
        }
    }
    return problems;
}

// A box that claims every Ctrl key for itself before shortcuts are looked up, as line edits
// do with the keys of the desktop's editing scheme (Ctrl+E is "end of line" on X11).
class ClaimsCtrlKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride
            && static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier) {
            event->accept();
            return true;
        }
        return false;
    }
};

// Names of the commands a menu shows, separators left out.
inline QStringList VisibleIn(const QList<QAction *> &actions)
{
    QStringList names;
    for (QAction *a : actions)
        if (a->isVisible() && !a->isSeparator())
            names << (a->menu() && a->objectName().isEmpty() ? a->menu()->objectName() : a->objectName());
    return names;
}

inline QStringList VisibleMenuItems(const MainFrame &frame, const QString &menu)
{
    return frame.Menu(menu) ? VisibleIn(frame.Menu(menu)->actions()) : QStringList();
}

inline QStringList VisibleToolButtons(const MainFrame &frame)
{
    return VisibleIn(frame.ToolBar()->actions());
}

// Number of separators the toolbar shows: one between two shown groups.
inline int VisibleToolSeparators(const MainFrame &frame)
{
    int n = 0;
    for (QAction *a : frame.ToolBar()->actions())
        if (a->isSeparator() && a->isVisible())
            ++n;
    return n;
}

// A document window as the programs make them: a widget that is the document.
class FakeDocumentWindow : public QWidget, public LifecycleDocument
{
public:
    FakeDocumentWindow(MainFrame &frame, QString root, QString program, QString calcMethod)
        : m_frame(frame), m_root(std::move(root)), m_program(std::move(program)), m_calcMethod(std::move(calcMethod))
    {
        setObjectName(QStringLiteral("FakeDocumentWindow"));
        setAutoFillBackground(true);
    }
    void SaveVoyage(const QString &path) override
    {
        if (failSave)
            throw std::runtime_error("no room");
        SaveFileAtomic(path, WriteXml(MakeDocumentEnvelope(m_root, m_program, m_calcMethod)));
    }
    void OpenVoyage(const QString &) override {}
    void CalculateAll() override
    {
        ++calculations;
        m_frame.SetDirty(true);
    }
    bool failSave = false;
    int calculations = 0;

private:
    MainFrame &m_frame;
    QString m_root;
    QString m_program;
    QString m_calcMethod;
};
