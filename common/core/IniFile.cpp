/*
 * Splits INI text into a vector of lines. Each line keeps its raw text, the section it falls under
 * and, for key lines, its trimmed key. Lookups scan that vector without regard to letter case.
 * SetValue either rewrites the text of a line it finds or inserts a new line, so every line it
 * leaves alone is written back with the same text and only the line ends change. ToBytes joins the
 * texts with CR LF, and Save hands the result to SaveFileAtomic.
 */
#include "IniFile.h"

#include "Xml.h"

#include <QFile>

namespace {

bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FromBytes(file.readAll());
}

IniFile IniFile::FromBytes(const QByteArray &bytes)
{
    IniFile ini;
    QString text = QString::fromUtf8(bytes);
    // A leading byte order mark would otherwise become part of the first line and hide a
    // "[Section]" header there.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF is replaced first so that "a\r\nb" gives two lines and not "a", an empty line and "b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text that ends with a line end leaves an empty last piece; dropping it keeps ToBytes from
    // adding one more blank line on each load and save.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    QString section;
    for (const QString &raw : lines) {
        Line line;
        line.text = raw;
        const QString t = raw.trimmed();
        // The name is the text between '[' and the first ']', trimmed: "[ MainForm ] ;x" gives
        // "MainForm". Lines before any header belong to the empty section.
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.header = true;
        } else if (!t.startsWith(QLatin1Char(';')) && t.contains(QLatin1Char('='))) {
            line.key = t.left(t.indexOf(QLatin1Char('='))).trimmed();
        }
        line.section = section;
        ini.m_lines.push_back(line);
    }
    return ini;
}

int IniFile::Find(const QString &section, const QString &key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        // The first matching key line wins, so a duplicated key always reads and updates its
        // earliest line.
        if (!l.header && !l.key.isEmpty() && Same(l.section, section) && Same(l.key, key))
            return int(i);
    }
    return -1;
}

bool IniFile::Contains(const QString &section, const QString &key) const
{
    return Find(section, key) >= 0;
}

QString IniFile::Value(const QString &section, const QString &key, const QString &fallback) const
{
    const int i = Find(section, key);
    if (i < 0)
        return fallback;
    const QString &text = m_lines[size_t(i)].text;
    // Only the text after the first '=' counts, so "Url=a=b" gives "a=b". Quotes are removed only
    // when they enclose the value: "\"x\"" gives x, while a lone quote character stays.
    QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

int IniFile::IntValue(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    const int v = Value(section, key).toInt(&ok, 10);
    return ok ? v : fallback;
}

void IniFile::SetValue(const QString &section, const QString &key, const QString &value)
{
    // A found line is rewritten as key=value with the caller's spelling of the key, so its old
    // spacing and quotes are lost.
    const QString text = key + QLatin1Char('=') + value;
    const int found = Find(section, key);
    if (found >= 0) {
        m_lines[size_t(found)].text = text;
        return;
    }
    Line line;
    line.text = text;
    line.key = key;
    // After the last key line of the section, or a new section at the end.
    int after = -1;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (Same(m_lines[i].section, section) && (m_lines[i].header || !m_lines[i].key.isEmpty()))
            after = int(i);
    if (after >= 0) {
        line.section = m_lines[size_t(after)].section;
        m_lines.insert(m_lines.begin() + after + 1, line);
        return;
    }
    // Separates a new section with a blank line unless the file is empty or already ends in a
    // blank line. That blank line has no key, so Find never matches it.
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
        m_lines.push_back(Line{QString(), m_lines.back().section, QString(), false});
    m_lines.push_back(Line{QLatin1Char('[') + section + QLatin1Char(']'), section, QString(), true});
    line.section = section;
    m_lines.push_back(line);
}

void IniFile::SetIntValue(const QString &section, const QString &key, int value)
{
    SetValue(section, key, QString::number(value));
}

QByteArray IniFile::ToBytes() const
{
    QByteArray out;
    for (const Line &l : m_lines) {
        out += l.text.toUtf8();
        out += "\r\n";
    }
    return out;
}

void IniFile::Save(const QString &path) const
{
    SaveFileAtomic(path, ToBytes());
}
