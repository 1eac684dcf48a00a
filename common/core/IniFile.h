#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A settings file in the INI form: "[Section]" lines and "Key=Value" lines. Sections and
// keys match without letter case, values are trimmed and lose enclosing quotes, and
// everything not touched (other sections, keys, comments) is written back as it was.
class IniFile
{
public:
    // A missing or unreadable file gives an empty one.
    static IniFile Load(const QString &path);
    static IniFile FromBytes(const QByteArray &bytes);

    bool Contains(const QString &section, const QString &key) const;
    QString Value(const QString &section, const QString &key, const QString &fallback = {}) const;
    // A decimal integer; the fallback when the key is missing or its value is not one.
    int IntValue(const QString &section, const QString &key, int fallback) const;

    void SetValue(const QString &section, const QString &key, const QString &value);
    void SetIntValue(const QString &section, const QString &key, int value);

    // UTF-8, CR LF line ends.
    QByteArray ToBytes() const;
    // Through SaveFileAtomic; throws AppError.
    void Save(const QString &path) const;

private:
    struct Line
    {
        QString text;    // the line as read, or as rebuilt after a change
        QString section; // the section the line belongs to (a header: its own name)
        QString key;     // empty unless a key line
        bool header = false;
    };
    int Find(const QString &section, const QString &key) const;

    std::vector<Line> m_lines;
};
