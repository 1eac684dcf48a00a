#pragma once

// Helpers shared by the GUI tests of the main windows.

#include "DocumentLifecycle.h"
#include "MainFrame.h"
#include "Xml.h"

#include <QAction>
#include <QPointer>

#include <stdexcept>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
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
