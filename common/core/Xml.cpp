#include "Xml.h"

#include "AppError.h"
#include "XmlValue.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>
#include <strings.h>

XmlDocument XmlDocument::LoadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
    return LoadBytes(file.readAll());
}

namespace {

// The encoding an 8-bit file names in its declaration; empty when it names none, or when the
// file starts with a byte-order mark or in a 16- or 32-bit form, which the parser tells
// apart by itself.
QByteArray DeclaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression pattern(QStringLiteral("\\sencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(bytes.constData(), end));
    return m.hasMatch() ? m.captured(1).trimmed().toLatin1() : QByteArray();
}

// The Unicode forms: the parser reads them by their first bytes, whatever the declaration says.
bool IsUnicodeName(const QByteArray &name)
{
    const QByteArray n = name.toLower();
    return n == "utf8" || n.startsWith("utf-") || n.startsWith("ucs-");
}

} // namespace

XmlDocument XmlDocument::LoadBytes(const QByteArray &bytes)
{
    // Files in another 8-bit encoding (windows-1252, ISO-8859-15 from chart plotters) are
    // decoded by the name they declare; one that cannot be decoded is refused by that name,
    // never read as UTF-8 with its accented letters lost.
    pugi::xml_encoding encoding = pugi::encoding_auto;
    QByteArray decoded;
    if (const QByteArray declared = DeclaredEncoding(bytes); !declared.isEmpty() && !IsUnicodeName(declared)) {
        QStringDecoder decoder(declared.constData());
        if (!decoder.isValid())
            throw XmlEncodingError(QStringLiteral("The file is written in the encoding '%1', which cannot be read.")
                               .arg(QString::fromLatin1(declared)));
        // A byte the encoding leaves undefined reads as U+FFFD, as a bad byte of UTF-8 does.
        decoded = QString(decoder.decode(bytes)).toUtf8();
        encoding = pugi::encoding_utf8;
    }
    const QByteArray &input = encoding == pugi::encoding_utf8 ? decoded : bytes;
    XmlDocument doc;
    const pugi::xml_parse_result res =
        doc.m_doc->load_buffer(input.constData(), static_cast<size_t>(input.size()),
                               pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single, encoding);
    if (!res)
        throw AppError(QStringLiteral("XML error at offset %1: %2")
                           .arg(res.offset)
                           .arg(QString::fromUtf8(res.description())));
    return doc;
}

bool NameIs(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && strcasecmp(node.name(), name) == 0;
}

pugi::xml_node FindFirst(pugi::xml_node from, const char *name)
{
    // Iterative pre-order walk: deep documents must not exhaust the stack.
    pugi::xml_node cur = from.first_child();
    while (cur) {
        if (NameIs(cur, name))
            return cur;
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && !cur.next_sibling() && cur != from)
            cur = cur.parent();
        if (!cur || cur == from)
            break;
        cur = cur.next_sibling();
    }
    return {};
}

std::vector<pugi::xml_node> FindAll(pugi::xml_node from, const char *name)
{
    std::vector<pugi::xml_node> out;
    pugi::xml_node cur = from.first_child();
    while (cur) {
        if (NameIs(cur, name))
            out.push_back(cur);
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && !cur.next_sibling() && cur != from)
            cur = cur.parent();
        if (!cur || cur == from)
            break;
        cur = cur.next_sibling();
    }
    return out;
}

pugi::xml_node ChildByName(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (NameIs(c, name))
            return c;
    return {};
}

pugi::xml_attribute AttributeByName(pugi::xml_node node, const char *name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (strcasecmp(a.name(), name) == 0)
            return a;
    return {};
}

QString NodeText(pugi::xml_node node)
{
    QString text;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += QString::fromUtf8(c.value());
    return XmlCarriableText(text);
}

QString XmlValueText(const char *value)
{
    return XmlCarriableText(QString::fromUtf8(value));
}

double NodeNumber(pugi::xml_node node) { return ReadXmlNumber(NodeText(node)); }
qint64 NodeInteger(pugi::xml_node node) { return ReadXmlInteger(NodeText(node)); }
bool NodeBoolean(pugi::xml_node node) { return ReadXmlBoolean(NodeText(node)); }

XmlElement &XmlElement::AddElement(const QString &name)
{
    m_children.push_back(std::make_unique<XmlElement>(name));
    return *m_children.back();
}

XmlElement &XmlElement::AddText(const QString &name, const QString &value)
{
    XmlElement &e = AddElement(name);
    e.m_text = value;
    return e;
}

XmlElement &XmlElement::AddNumber(const QString &name, double value)
{
    return AddText(name, FormatXmlNumber(value));
}

XmlElement &XmlElement::AddInteger(const QString &name, qint64 value)
{
    return AddText(name, FormatXmlInteger(value));
}

XmlElement &XmlElement::AddBoolean(const QString &name, bool value)
{
    return AddText(name, FormatXmlBoolean(value));
}

void XmlElement::SetAttribute(const QString &name, const QString &value)
{
    for (auto &a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.emplace_back(name, value);
}

namespace {

bool IsCarriable(char16_t c)
{
    return c >= 0x20 ? c < 0xFFFE : c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

QString XmlCarriableText(const QString &text)
{
    const qsizetype n = text.size();
    const auto *p = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype i = 0;
    // Most texts have nothing to drop: no copy for them.
    while (i < n && IsCarriable(p[i]) && !QChar::isSurrogate(p[i]))
        ++i;
    if (i == n)
        return text;
    QString out;
    out.reserve(n);
    out.append(QStringView(p, i));
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            out.append(QChar(c));
            out.append(QChar(p[++i]));
        } else if (IsCarriable(c) && !QChar::isSurrogate(c)) {
            out.append(QChar(c));
        }
    }
    return out;
}

namespace {

void Escape(QByteArray &out, const QString &text, bool attribute)
{
    const QByteArray utf8 = XmlCarriableText(text).toUtf8();
    for (char ch : utf8) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute) { out += "&quot;"; break; }
            out += ch;
            break;
        case '\r':
            // A bare CR would be read back as LF; keep it as a reference.
            out += "&#13;";
            break;
        case '\n':
        case '\t':
            // Attribute values are normalised to spaces on reading unless referenced.
            if (attribute) { out += ch == '\n' ? "&#10;" : "&#9;"; break; }
            out += ch;
            break;
        default: out += ch;
        }
    }
}

void EscapeMixedText(QByteArray &out, const QString &text)
{
    QByteArray plain;
    Escape(plain, text, true);
    for (char ch : plain) {
        if (ch == ' ')
            out += "&#32;";
        else
            out += ch;
    }
}

void WriteElement(QByteArray &out, const XmlElement &e, int level)
{
    out += QByteArray(level, '\t');
    out += '<';
    out += e.Name().toUtf8();
    for (const auto &[name, value] : e.Attributes()) {
        out += ' ';
        out += name.toUtf8();
        out += "=\"";
        Escape(out, value, true);
        out += '"';
    }
    if (e.Children().empty()) {
        if (e.Text().isEmpty()) {
            out += "/>\r\n";
            return;
        }
        out += '>';
        Escape(out, e.Text(), false);
    } else if (e.Text().isEmpty()) {
        out += ">\r\n";
        for (const auto &c : e.Children())
            WriteElement(out, *c, level + 1);
        out += QByteArray(level, '\t');
    } else {
        // Text beside child elements (kept from another program's file) goes between the start
        // tag and the first child with no white space of ours around it, and its own white space
        // as references, so that it reads back as it was and the indentation does not join it.
        out += '>';
        EscapeMixedText(out, e.Text());
        QByteArray children;
        for (const auto &c : e.Children())
            WriteElement(children, *c, level + 1);
        out += children.mid(level + 1);
        out += QByteArray(level, '\t');
    }
    out += "</";
    out += e.Name().toUtf8();
    out += ">\r\n";
}

} // namespace

QByteArray WriteXml(const XmlElement &root, bool declaration)
{
    QByteArray out;
    if (declaration)
        out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    WriteElement(out, root, 0);
    return out;
}

void SaveFileAtomic(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails the write itself: with a buffer Qt 6.4 reports
    // a commit as done after the flush behind it failed, and the old file is lost.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(file.errorString());
    const auto fail = [&file] {
        const QString why = file.errorString();
        file.cancelWriting();
        throw AppError(why);
    };
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0)
            fail();
        written += n;
    }
    if (file.error() != QFileDevice::NoError || !file.flush())
        fail();
    if (!file.commit())
        throw AppError(file.errorString());
}
