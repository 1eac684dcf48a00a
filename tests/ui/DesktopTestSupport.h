#pragma once

// Helpers of the tests of the recent-files lists, drops and start files, shared by the
// three programs' main-window tests.

#include "GuiTestSupport.h"
#include "RecentFilesMenu.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

// The paths a recent list shows, in menu order (entries hidden while unused are left out).
inline QStringList ShownRecentFiles(const RecentFilesMenu &recent)
{
    QStringList paths;
    for (int i = 0; i < RecentFileList::Limit; ++i)
        if (recent.Entry(i)->isVisible())
            paths << recent.Entry(i)->toolTip();
    return paths;
}

// Drags the files over the window and drops them as a file manager does; true when the
// window took the drop. The document opens once the event loop runs.
inline bool DropFiles(QWidget &window, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    data.setText(paths.join(QLatin1Char('\n'))); // file managers offer the paths as text too
    const QPointF at = QPointF(window.rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return drop.isAccepted();
}

// Copies a fixture to `path` (replacing what is there); false when it could not.
inline bool PlaceFile(const QString &fixture, const QString &path)
{
    QFile::remove(path);
    return QFile::copy(fixture, path);
}

// The menu as the user sees it when it drops down, saved under the screenshots.
inline void SaveMenuScreenshot(QMenu &menu, const QString &name)
{
    menu.adjustSize();
    QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
    menu.grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}
