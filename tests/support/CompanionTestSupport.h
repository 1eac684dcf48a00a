#pragma once

// Running the command-line companions as processes: a document given through a named pipe,
// a file-size limit as a user's shell sets it, and reading back their escaped line values.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#endif

// Undoes the companions' escaping of a value printed on one line (\\, \t, \r, \n).
inline QString UnescapeLineValue(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        out += c == QLatin1Char('t') ? QChar(u'\t') : c == QLatin1Char('r') ? QChar(u'\r') : c == QLatin1Char('n') ? QChar(u'\n') : c;
    }
    return out;
}

struct CompanionRun
{
    bool finished = false; // false: killed when it did not end in time (a hang)
    bool crashed = false;  // ended by a signal
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program`; `prepare` may set up the process (environment, child setup) before it starts.
// A run that does not end within `timeoutMs` is killed and reported unfinished, so that a hang
// fails the test instead of stopping it.
template <typename Prepare>
CompanionRun RunCompanionProcess(const QString &program, const QStringList &args, Prepare &&prepare, int timeoutMs = 30000)
{
    QProcess p;
    prepare(p);
    p.start(program, args);
    CompanionRun r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline CompanionRun RunCompanionProcess(const QString &program, const QStringList &args, int timeoutMs = 30000)
{
    return RunCompanionProcess(program, args, [](QProcess &) {}, timeoutMs);
}

// A named pipe at `path` into which another process writes the bytes of `source` once a reader
// opens it, once: a reader that opens the pipe a second time waits for a writer that never
// comes. The writer is stopped when this goes.
class PipeFeed
{
public:
    PipeFeed(const QString &path, const QString &source)
    {
#ifdef Q_OS_UNIX
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
        if (m_made)
            m_writer.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec cat \"$1\" > \"$2\""),
                                                        QStringLiteral("sh"), source, path});
    }
    ~PipeFeed()
    {
        if (m_writer.state() != QProcess::NotRunning) {
            m_writer.kill();
            m_writer.waitForFinished();
        }
    }
    PipeFeed(const PipeFeed &) = delete;
    PipeFeed &operator=(const PipeFeed &) = delete;

    bool Ready() { return m_made && m_writer.waitForStarted(); }

private:
    bool m_made = false;
    QProcess m_writer;
};

// Starts the process under a file-size limit of `bytes` with SIGXFSZ at its default action,
// as from a shell after `ulimit -f`: unless the program ignores the signal, a write past the
// limit ends it.
inline void LimitFileSize(QProcess &p, quint64 bytes)
{
#ifdef Q_OS_UNIX
    p.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = static_cast<rlim_t>(bytes);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
#endif
}
