/*
 * Holds what the fuzz targets share: the Qt application object, a scratch folder, file helpers and
 * checks on bytes a writer produced. StartFuzzApplication must run before anything else needs Qt.
 * FuzzFolder makes its folder on first use, and WriteFuzzFile and ReadFuzzFile put files there.
 * Each failure goes through FuzzFail, which aborts so the fuzzer keeps the input as a crash.
 */
#include "FuzzSupport.h"

#include <Utils.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringDecoder>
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
    // Any existing application object wins, so a later call asking for the other kind changes
    // nothing.
    if (QCoreApplication::instance())
        return;
    if (gui) {
        // Set before construction, since the platform plugin is chosen then; offscreen needs no
        // display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Deliberately never deleted, like the argv it points at.
        new QGuiApplication(g_argc, g_argv);
    } else {
        new QCoreApplication(g_argc, g_argv);
    }
    UseInvariantNumberFormat();
    // The C locale makes C-level number formatting and parsing use a dot as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
}

QString FuzzFolder()
{
    // A function-local static: made once on the first call, and its folder is removed when the
    // process exits and the QTemporaryDir is destroyed.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        // QTemporaryDir replaces the XXXXXX with random characters, so parallel runs get separate
        // folders.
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
    // Truncate matters because each input reuses the same names; a short write or failed flush
    // fails just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush())
        FuzzFail(QStringLiteral("cannot write the scratch file ") + path);
    return path;
}

QString WriteFuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    // fromRawData wraps the caller's bytes without copying them, which is enough because they are
    // written before the call returns.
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

namespace {

bool IsXmlChar(char32_t c)
{
    // The Char production of XML 1.0: tab, line feed and carriage return are the only C0 controls,
    // and surrogates, U+FFFE and U+FFFF are excluded.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

void CheckXmlCharacters(const char *what, const QByteArray &written)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(written);
    if (utf8.hasError())
        FuzzFail(QStringLiteral("%1: the written file is not UTF-8").arg(QLatin1String(what)));
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i)
        if (!IsXmlChar(codes[i]))
            FuzzFail(QStringLiteral("%1: the written file holds U+%2, which XML 1.0 does not allow")
                         .arg(QLatin1String(what)).arg(codes[i], 4, 16, QLatin1Char('0')));
    // A writer may escape a forbidden character instead of writing it raw. For example, &#x1F;
    // gives digits "x1F" and code 31, which is below 0x20 and fails.
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QString digits = it.next().captured(1);
        bool ok = false;
        const qulonglong code = digits.startsWith(QLatin1Char('x')) ? digits.mid(1).toULongLong(&ok, 16)
                                                                    : digits.toULongLong(&ok, 10);
        // The range test comes before the char32_t cast, so a huge reference cannot pass. ok is
        // false when the digits overflow.
        if (!ok || code > 0x10FFFF || !IsXmlChar(char32_t(code)))
            FuzzFail(QStringLiteral("%1: the written file refers to &#%2;, which XML 1.0 does not allow")
                         .arg(QLatin1String(what), digits));
    }
}

void CheckSameWritten(const char *what, const QByteArray &first, const QByteArray &second)
{
    if (first == second)
        return;
    const QList<QByteArray> a = first.split('\n');
    const QList<QByteArray> b = second.split('\n');
    qsizetype i = 0;
    // i ends at the first differing line; when one text is a prefix of the other, the shorter side
    // shows <end>.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Control characters are what usually differs, so they are shown as escapes.
    const auto line = [](const QList<QByteArray> &lines, qsizetype k) {
        if (k >= lines.size())
            return QStringLiteral("<end>");
        QByteArray shown;
        // At most 300 bytes of a line are shown. A byte 0x1B appears as \x1b.
        for (const char c : lines[k].left(300)) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f)
                shown += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                shown += c;
        }
        return QString::fromUtf8(shown);
    };
    // i + 1 gives a one-based line number.
    FuzzFail(QStringLiteral("%1: the file written from the first read reads back differently, line %2:\n"
                            "  first:  %3\n  second: %4")
                 .arg(QLatin1String(what)).arg(i + 1).arg(line(a, i), line(b, i)));
}
