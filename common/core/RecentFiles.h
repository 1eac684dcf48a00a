#pragma once

#include <QString>
#include <QStringList>

// The files a program has used last, newest first, kept in a section of its settings file
// as "File1" .. "File8".
class RecentFileList
{
public:
    static constexpr int Limit = 8;

    RecentFileList(QString settingsFile, QString section);

    const QStringList &Files() const { return m_files; }

    // Reads the list again from the settings file (the other keys of the file stay as they are).
    void Load();
    // Puts `path` in front (an earlier place of it goes) and writes the list.
    void Add(const QString &path);
    // Takes `path` off and writes the list.
    void Remove(const QString &path);

private:
    void Save() const;

    QString m_settingsFile;
    QString m_section;
    QStringList m_files;
};
