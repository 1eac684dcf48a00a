#pragma once

// Saves onto a full disk, for the tests of every writer. Where the test runs as root a
// small tmpfs is mounted and filled to its last byte; elsewhere (or where mounting is not
// allowed) a file-size limit of zero bytes makes every write fail as a full disk does.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

class FullDisk
{
public:
    enum class Kind { Tmpfs, SizeLimit };

    // Kind::Tmpfs falls back to the size limit where no file system can be mounted.
    explicit FullDisk(Kind wanted = Kind::Tmpfs)
    {
#ifdef Q_OS_LINUX
        if (wanted == Kind::Tmpfs && geteuid() == 0
            && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=256k") == 0)
            m_kind = Kind::Tmpfs;
#else
        Q_UNUSED(wanted);
#endif
    }

    ~FullDisk()
    {
        Release();
#ifdef Q_OS_LINUX
        if (m_kind == Kind::Tmpfs)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    Kind kind() const { return m_kind; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Leaves no free byte, or about `room`: the tmpfs is filled up (to `room` below its
    // size at most), or files are limited to `room` bytes.
    void Fill(qint64 room = 0)
    {
        if (m_kind == Kind::Tmpfs) {
            QFile filler(m_dir.filePath(QStringLiteral(".filler")));
            if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                const QByteArray block(4096, 'f');
                while (filler.write(block) > 0) {
                }
                const QByteArray byte(1, 'f');
                while (filler.write(byte) > 0) {
                }
                if (room > 0)
                    filler.resize(std::max<qint64>(0, filler.size() - room));
            }
            return;
        }
#ifdef Q_OS_UNIX
        getrlimit(RLIMIT_FSIZE, &m_savedLimit);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = m_savedLimit;
        none.rlim_cur = static_cast<rlim_t>(room);
        setrlimit(RLIMIT_FSIZE, &none);
        m_limited = true;
#endif
    }

    // Room again (the size limit lifted; the tmpfs filler removed).
    void Release()
    {
        if (m_kind == Kind::Tmpfs) {
            QFile::remove(m_dir.filePath(QStringLiteral(".filler")));
            return;
        }
#ifdef Q_OS_UNIX
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_savedLimit);
            std::signal(SIGXFSZ, m_savedHandler);
            m_limited = false;
        }
#endif
    }

    // The files in the folder other than the filler: a failed save leaves no temporary file.
    QStringList Files() const
    {
        QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral(".filler"));
        return files;
    }

private:
    QTemporaryDir m_dir;
    Kind m_kind = Kind::SizeLimit;
#ifdef Q_OS_UNIX
    struct rlimit m_savedLimit {};
    void (*m_savedHandler)(int) = SIG_DFL;
    bool m_limited = false;
#endif
};
