#include "RecentFiles.h"

#include "AppError.h"
#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Key(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

// One spelling per file, so that the same file opened by two paths is listed once.
QString Normalised(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentFileList::RecentFileList(QString settingsFile, QString section)
    : m_settingsFile(std::move(settingsFile)), m_section(std::move(section))
{
    Load();
}

void RecentFileList::Load()
{
    m_files.clear();
    const IniFile ini = IniFile::Load(m_settingsFile);
    for (int i = 0; i < Limit; ++i) {
        const QString path = Normalised(ini.Value(m_section, Key(i)));
        if (!path.isEmpty() && !m_files.contains(path))
            m_files << path;
    }
}

void RecentFileList::Add(const QString &path)
{
    const QString file = Normalised(path);
    if (file.isEmpty())
        return;
    Load(); // another window of the program may have added to it meanwhile
    m_files.removeAll(file);
    m_files.prepend(file);
    while (m_files.size() > Limit)
        m_files.removeLast();
    Save();
}

void RecentFileList::Remove(const QString &path)
{
    Load();
    if (m_files.removeAll(Normalised(path)) > 0)
        Save();
}

void RecentFileList::Save() const
{
    IniFile ini = IniFile::Load(m_settingsFile);
    for (int i = 0; i < Limit; ++i)
        ini.SetValue(m_section, Key(i), i < m_files.size() ? m_files[i] : QString());
    // As with the window placement: a settings file that cannot be written costs only the list.
    try {
        ini.Save(m_settingsFile);
    } catch (const AppError &) {
    }
}
