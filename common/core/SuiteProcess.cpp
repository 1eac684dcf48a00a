#include "SuiteProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString TempPrefix = QStringLiteral("orvanto-");

// A leftover is one no run is using: an export takes seconds, so a day is far past any.
constexpr qint64 StaleAfterSeconds = 24 * 60 * 60;

bool ProcessRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return true; // not a process id we can ask about: keep what it names
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

bool OwnedByUs(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::getuid();
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

QString SuiteTempTemplate()
{
    return QDir(QDir::tempPath()).filePath(TempPrefix + QString::number(QCoreApplication::applicationPid())
                                           + QStringLiteral("-XXXXXX"));
}

int RemoveStaleSuiteTemp(const QString &folder, qint64 minimumAgeSeconds)
{
    // QTemporaryDir and QTemporaryFile replace the six X with letters and digits.
    static const QRegularExpression name(QStringLiteral("^orvanto-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minimumAgeSeconds);
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({TempPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = name.match(entry.fileName());
        if (!m.hasMatch() || entry.lastModified().toUTC() > before || !OwnedByUs(entry.filePath())
            || ProcessRuns(m.captured(1).toLongLong()))
            continue;
        // A link is removed as a link, never followed: only what we made goes.
        const bool done = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                              : QFile::remove(entry.filePath());
        removed += done ? 1 : 0;
    }
    return removed;
}

void StartSuiteProcess()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    RemoveStaleSuiteTemp(QDir::tempPath(), StaleAfterSeconds);
}
