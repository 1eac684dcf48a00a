#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the application object, a scratch folder in memory for
// readers that take a path, and the check that a file written from what was read reads
// back to the same thing.

// Creates the application object once (the GUI one when text has to be measured) and
// sets the number conventions the programs set at start.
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
