#include "FuzzSupport.h"

#include <Utils.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Kept alive until exit; Qt wants argv to outlive the application object.
int g_argc = 1;
char g_arg0[] = "fuzz";
char *g_argv[] = {g_arg0, nullptr};

} // namespace

void StartFuzzApplication(bool gui)
{
    if (QCoreApplication::instance())
        return;
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(g_argc, g_argv);
    } else {
        new QCoreApplication(g_argc, g_argv);
    }
    UseInvariantNumberFormat();
    std::setlocale(LC_NUMERIC, "C");
}

QString FuzzFolder()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        auto d = std::make_unique<QTemporaryDir>(base + QStringLiteral("/suite-fuzz-XXXXXX"));
        if (!d->isValid()) {
            std::fprintf(stderr, "fuzz: no scratch folder under %s\n", qPrintable(base));
            std::abort();
        }
        return d;
    }();
    return dir->path();
}

QString WriteFuzzFile(const QString &name, const QByteArray &data)
{
    const QString path = FuzzFolder() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush())
        FuzzFail(QStringLiteral("cannot write the scratch file ") + path);
    return path;
}

QString WriteFuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    return WriteFuzzFile(name, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
}

QByteArray ReadFuzzFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        FuzzFail(QStringLiteral("cannot read back ") + path);
    return f.readAll();
}

void FuzzFail(const QString &what)
{
    std::fprintf(stderr, "\n==fuzz== %s\n", what.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

void CheckSameWritten(const char *what, const QByteArray &first, const QByteArray &second)
{
    if (first == second)
        return;
    const QList<QByteArray> a = first.split('\n');
    const QList<QByteArray> b = second.split('\n');
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Control characters are what usually differs, so they are shown as escapes.
    const auto line = [](const QList<QByteArray> &lines, qsizetype k) {
        if (k >= lines.size())
            return QStringLiteral("<end>");
        QByteArray shown;
        for (const char c : lines[k].left(300)) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f)
                shown += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                shown += c;
        }
        return QString::fromUtf8(shown);
    };
    FuzzFail(QStringLiteral("%1: the file written from the first read reads back differently, line %2:\n"
                            "  first:  %3\n  second: %4")
                 .arg(QLatin1String(what)).arg(i + 1).arg(line(a, i), line(b, i)));
}
