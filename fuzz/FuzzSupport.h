#pragma once

#include <AppError.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the application object, a scratch folder in memory for
// readers that take a path, and the check that a file written from what was read reads
// back to the same thing.

// Creates the application object once (the GUI one when text has to be measured) and
// sets the number conventions the programs set at start. ReadWriteRead makes the plain one
// for targets that have not made one.
void StartFuzzApplication(bool gui);

// A folder that lives as long as the process, in RAM when /dev/shm exists.
QString FuzzFolder();

// Writes `data` to `name` in FuzzFolder() and returns the path.
QString WriteFuzzFile(const QString &name, const QByteArray &data);
QString WriteFuzzFile(const QString &name, const uint8_t *data, size_t size);
// The whole file; aborts when it cannot be read, since we have just written it.
QByteArray ReadFuzzFile(const QString &path);

// Stops the run as a crash, with `what` and a hint on stderr, so the fuzzer keeps the input.
[[noreturn]] void FuzzFail(const QString &what);

// A written file must be UTF-8 holding only characters XML 1.0 allows, raw or as references:
// other readers refuse anything else even where ours is lenient.
void CheckXmlCharacters(const char *what, const QByteArray &written);

// Both reads of one document, each as the writer puts it: they must be the same.
// On a difference names the first differing line of each and fails.
void CheckSameWritten(const char *what, const QByteArray &first, const QByteArray &second);

// The check every target makes. `open(path)` reads a file as the program does (a pointer to
// the document; AppError when refused) and `write(document)` gives the bytes the program
// saves. The input is opened; unless refused, it is written, the written file is checked and
// opened again, and both documents must write the same bytes and be `same` in memory.
// Returns the first document, or null when the input was refused.
template <typename Open, typename Write, typename Same>
auto ReadWriteRead(const char *what, const QString &fileName, const uint8_t *data, size_t size, Open open,
                   Write write, Same same) -> decltype(open(QString()))
{
    StartFuzzApplication(false);
    decltype(open(QString())) first;
    try {
        first = open(WriteFuzzFile(fileName, data, size));
    } catch (const AppError &) {
        return {};
    }
    const QByteArray written = write(*first);
    CheckXmlCharacters(what, written);
    decltype(first) second;
    try {
        second = open(WriteFuzzFile(QStringLiteral("written-") + fileName, written));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("%1: the file written from what was read is refused: %2")
                     .arg(QLatin1String(what), e.message()));
    }
    CheckSameWritten(what, written, write(*second));
    if (!same(*first, *second))
        FuzzFail(QStringLiteral("%1: the second read differs from the first").arg(QLatin1String(what)));
    return first;
}

template <typename Open, typename Write>
auto ReadWriteRead(const char *what, const QString &fileName, const uint8_t *data, size_t size, Open open,
                   Write write)
{
    return ReadWriteRead(what, fileName, data, size, open, write, [](const auto &, const auto &) { return true; });
}

// The bytes of a file `save(path)` writes.
template <typename Save>
QByteArray SavedBytes(const QString &fileName, Save save)
{
    const QString path = FuzzFolder() + QLatin1Char('/') + fileName;
    try {
        save(path);
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("cannot save what was read: ") + e.message());
    }
    return ReadFuzzFile(path);
}

// Reads every value a report could print from the document's data sets, so that each is made.
template <class Provider>
void ReadReportData(const Provider &provider)
{
    for (const auto &set : provider.ReportDataSets())
        for (qsizetype r = 0; r < set.RowCount(); ++r)
            for (int f = 0; f < set.fields.size(); ++f)
                set.Value(r, f);
}
