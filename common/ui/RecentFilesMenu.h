#pragma once

#include "RecentFiles.h"

#include <QObject>

#include <functional>
#include <vector>

class Prompts;
class QAction;
class QMenu;
class QWidget;

// The entries of a recent-files list in a menu: "&1 Voyage 12.kmf" and on, the full path as
// hint, hidden while unused. Choosing an entry opens its file; a file that has gone is named
// and taken off the list.
class RecentFilesMenu : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        QString settingsFile;
        QString section;             // of the settings file: "RecentFiles"
        QString actionName;          // entries are named actionName + 1 .. 8
        bool shortcuts = false;      // Ctrl+1 .. Ctrl+8
        std::function<void(const QString &path)> open;
        std::function<void(const QString &hint)> showHint;
    };

    // Places the entries and a separator after them in `menu` before `before` (at the end
    // when null); `window` takes the actions, so their shortcuts work wherever the focus is.
    RecentFilesMenu(Setup setup, QWidget &window, QMenu &menu, QAction *before, Prompts &prompts);

    const QStringList &Files() const { return m_list.Files(); }
    QAction *Entry(int index) const; // 0-based
    void Add(const QString &path);
    // Opens entry `index` as choosing it does.
    void Choose(int index);

private:
    void Refresh();

    Setup m_setup;
    RecentFileList m_list;
    Prompts &m_prompts;
    std::vector<QAction *> m_entries;
};
