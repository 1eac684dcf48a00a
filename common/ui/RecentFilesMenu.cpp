/*
 * Keeps a fixed set of numbered menu actions in step with a RecentFileList. The constructor
 * creates one action per list slot, and Refresh copies the current paths into them. Choose opens a
 * path through the Setup callback, or takes it off the list when the file is gone. The list is
 * read again from its settings each time the menu is about to show.
 */
#include "RecentFilesMenu.h"

#include "DocumentLifecycle.h"
#include "Prompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

RecentFilesMenu::RecentFilesMenu(Setup setup, QWidget &window, QMenu &menu, QAction *before, Prompts &prompts)
    : QObject(&window), m_setup(std::move(setup)), m_list(m_setup.settingsFile, m_setup.section), m_prompts(prompts)
{
    // Each action is created once. Slots beyond the list's current length are hidden, not removed.
    for (int i = 0; i < RecentFileList::Limit; ++i) {
        auto *entry = new QAction(&window);
        entry->setObjectName(m_setup.actionName + QString::number(i + 1));
        if (m_setup.shortcuts)
            entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        entry->setIconVisibleInMenu(false);
        // The lambda captures the slot number, not the path, so the action opens whatever file
        // sits in that slot after the latest Refresh.
        connect(entry, &QAction::triggered, this, [this, i] { Choose(i); });
        connect(entry, &QAction::hovered, this, [this, entry] {
            if (m_setup.showHint)
                m_setup.showHint(entry->toolTip());
        });
        menu.insertAction(before, entry);
        window.addAction(entry);
        m_entries.push_back(entry);
    }
    menu.insertSeparator(before);
    // Another window of the program may have changed the list since.
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        m_list.Load();
        Refresh();
    });
    Refresh();
}

QAction *RecentFilesMenu::Entry(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)] : nullptr;
}

void RecentFilesMenu::Add(const QString &path)
{
    m_list.Add(path);
    Refresh();
}

void RecentFilesMenu::Choose(int index)
{
    // A shortcut can reach a hidden slot. With three files, Ctrl+5 gives index 4 and returns here.
    if (index < 0 || index >= m_list.Files().size())
        return;
    const QString path = m_list.Files()[index];
    if (!QFileInfo(path).isFile()) {
        m_prompts.ShowMessage(OpenFailureText + path
                                  + QStringLiteral("\n\rThe file is no longer there; it is taken off the list of recent files."),
                              MessageKind::Error);
        m_list.Remove(path);
        Refresh();
        return;
    }
    if (m_setup.open)
        m_setup.open(path);
}

void RecentFilesMenu::Refresh()
{
    const QStringList &files = m_list.Files();
    for (int i = 0; i < int(m_entries.size()); ++i) {
        QAction *entry = m_entries[size_t(i)];
        const bool used = i < files.size();
        entry->setVisible(used);
        if (!used)
            continue;
        QString name = QFileInfo(files[i]).fileName();
        // The '&' is doubled so it shows in the menu text. The "&1" before the name makes the
        // digit the mnemonic.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(QDir::toNativeSeparators(files[i]));
        entry->setStatusTip(QString());
    }
}
