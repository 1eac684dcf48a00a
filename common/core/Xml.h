#pragma once

#include "AppError.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <pugixml.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QIODevice;
class QSaveFile;

// ---- Reading -------------------------------------------------------------------------

// A parsed XML document. Loading reads the whole file through QFile; a file that cannot
// be read or is not well-formed throws AppError. A file declaring an 8-bit encoding other
// than UTF-8 is decoded from it; one whose encoding cannot be decoded is refused, naming it.
// A file in an encoding that cannot be decoded: the message names the encoding, so readers
// that replace errors with their own message may add it.
class XmlEncodingError : public AppError
{
public:
    using AppError::AppError;
};

class XmlDocument
{
public:
    static XmlDocument LoadFile(const QString &path);
    static XmlDocument LoadBytes(const QByteArray &bytes);
    // Reads the rest of an open device into the document's own buffer and parses it there.
    static XmlDocument Read(QIODevice &device);

    // The document node: lookups from here search the root element too.
    pugi::xml_node Node() const { return *m_doc; }
    // The root element; null when the document has none.
    pugi::xml_node Root() const { return m_doc->document_element(); }

private:
    static XmlDocument Parse(const QByteArray &input, pugi::xml_encoding encoding);

    std::shared_ptr<pugi::xml_document> m_doc = std::make_shared<pugi::xml_document>();
};

// Calls visit(i, element) for every element of the file at `path` named names[i] (without
// letter case), in document order and with its whole content, as a walk with ForEachElement
// over LoadFile(path).Node() would meet them; `element` lives only during the call. A UTF-8
// file larger than `pieceSize` is parsed a piece of the root's children at a time, so that it
// is never held whole; others, and any file whose pieces leave a doubt, are read whole. When
// reading turns to the whole file after visits were made, `restart` is called and the visits
// begin again. Throws as LoadFile does.
void VisitNamedElements(const QString &path, std::span<const char *const> names,
                        const std::function<void()> &restart,
                        const std::function<void(size_t, pugi::xml_node)> &visit,
                        qsizetype pieceSize = qsizetype(256) << 10);

// Lookups used by every reader of the suite; names compared without letter case.
bool SameNameNoCase(const char *a, const char *b);
// Calls visit(element) for every element below `from`, depth-first in document order, until
// it answers false. Iterative: deep documents must not exhaust the stack.
template <typename Visit>
void ForEachElement(pugi::xml_node from, Visit &&visit)
{
    pugi::xml_node cur = from.first_child();
    while (cur) {
        // Only elements hold other nodes: text and the like are not asked for children.
        if (cur.type() == pugi::node_element) {
            if (!visit(cur))
                return;
            if (const pugi::xml_node child = cur.first_child()) {
                cur = child;
                continue;
            }
        }
        pugi::xml_node next;
        while (cur && cur != from && !(next = cur.next_sibling()))
            cur = cur.parent();
        if (!cur || cur == from)
            break;
        cur = next;
    }
}
// First element of a name below `from`, depth-first in document order (null if none).
pugi::xml_node FindFirst(pugi::xml_node from, const char *name);
// All elements of a name below `from`, in the same order.
std::vector<pugi::xml_node> FindAll(pugi::xml_node from, const char *name);
// All elements of each name below `from`, in one walk: out[i] holds those named names[i],
// in document order.
std::vector<std::vector<pugi::xml_node>> FindAllOf(pugi::xml_node from, std::initializer_list<const char *> names);
// A direct child of a name, in any position.
pugi::xml_node ChildByName(pugi::xml_node parent, const char *name);
// The first direct child of each name, in one pass: found[i] is ChildByName(parent, names[i]).
void ChildrenByName(pugi::xml_node parent, std::span<const char *const> names, std::span<pugi::xml_node> found);
// ChildrenByName for children an element must have: throws AppError "Element '<name>' is
// missing" for the first of `names` it lacks.
void RequiredChildren(pugi::xml_node parent, std::span<const char *const> names, std::span<pugi::xml_node> found);
// Attribute by name without case.
pugi::xml_attribute AttributeByName(pugi::xml_node node, const char *name);

// Element content (text and CDATA) as text; empty for a null node. The reader keeps an
// element's first run of text in the element itself, so content is read through these
// functions (or from value() before the children), never from the child nodes alone.
QString NodeText(pugi::xml_node node);
// The content as the file holds it when it is one run of printable ASCII (tabs and line
// breaks too) or none, which NodeText gives unchanged; false otherwise.
bool NodePlainText(pugi::xml_node node, std::string_view &text);
// An attribute's or a node's value as text. Both readers leave out what XML 1.0 cannot carry
// (see XmlCarriableText), so what a document holds is what its file can hold.
QString XmlValueText(const char *value);
// Typed content through the strict readers of XmlValue.h; they throw on bad text.
double NodeNumber(pugi::xml_node node);
qint64 NodeInteger(pugi::xml_node node);
bool NodeBoolean(pugi::xml_node node);

bool NameIs(pugi::xml_node node, const char *name);

// ---- Writing -------------------------------------------------------------------------

// Writes a document straight into one UTF-8 buffer in the suite's readable layout (see
// WriteXml): Start an element, give its attributes, then its text or its child elements,
// End it. Text given before child elements is kept beside them as WriteXml keeps it.
// Names are the caller's UTF-8 (usually literals); texts are escaped and stripped of what
// XmlCarriableText removes. UTF-8 values are the program's own texts (numbers, literals).
class XmlWriter
{
public:
    // `expectedSize`: room taken at once, so that a large document is not moved as it grows.
    explicit XmlWriter(bool declaration = true, qsizetype expectedSize = 0);
    // Hands the document to `sink` in pieces of a few hundred KiB as it is written, instead of
    // keeping it whole; Finish hands over the rest and returns nothing.
    using Sink = std::function<void(const char *data, qsizetype size)>;
    XmlWriter(bool declaration, Sink sink);

    void Start(std::string_view name);
    void Attribute(std::string_view name, QStringView value);
    void Attribute(std::string_view name, std::string_view utf8);
    void AttributeNumber(std::string_view name, double value); // FormatXmlNumber
    void AttributeInteger(std::string_view name, qint64 value);
    void Text(QStringView text);
    void Text(std::string_view utf8);
    void End();

    // An element holding only a value.
    void TextElement(std::string_view name, QStringView value);
    void TextElement(std::string_view name, std::string_view utf8);
    void NumberElement(std::string_view name, double value); // FormatXmlNumber
    void IntegerElement(std::string_view name, qint64 value);
    void BooleanElement(std::string_view name, bool value);

    // The document written; every element must have been ended.
    QByteArray Finish();

private:
    enum class Content : unsigned char { None, Text, Children };
    struct Open
    {
        qsizetype nameAt; // in m_names
        qsizetype textAt;
        Content content;
    };

    char *Room(qsizetype n);
    void Put(const char *data, qsizetype n);
    void Put(std::string_view s) { Put(s.data(), static_cast<qsizetype>(s.size())); }
    void Indent(qsizetype level);
    void EndStartTag();
    void BeginContent();
    void EscapeUtf16(QStringView text, bool attribute);
    void EscapeUtf8(std::string_view text, bool attribute);
    void PutInteger(qint64 value);
    void PutNumber(double value);
    void Hand();

    Sink m_sink;
    QByteArray m_buffer;
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    std::vector<Open> m_open;
    std::string m_names; // of the open elements, for their end tags
};

// An element of a document to write, for small documents built piecemeal. Values go into element content; attributes exist
// for foreign formats (GPX) only.
class XmlElement
{
public:
    explicit XmlElement(QString name) : m_name(std::move(name)) {}

    XmlElement &AddElement(const QString &name);
    XmlElement &AddText(const QString &name, const QString &value);
    XmlElement &AddNumber(const QString &name, double value); // FormatXmlNumber
    XmlElement &AddInteger(const QString &name, qint64 value);
    XmlElement &AddBoolean(const QString &name, bool value);
    void SetAttribute(const QString &name, const QString &value);
    void SetText(const QString &text) { m_text = text; }

    const QString &Name() const { return m_name; }
    const QString &Text() const { return m_text; }
    const std::vector<std::unique_ptr<XmlElement>> &Children() const { return m_children; }
    const std::vector<std::pair<QString, QString>> &Attributes() const { return m_attributes; }

private:
    QString m_name;
    QString m_text;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<XmlElement>> m_children;
};

// Texts are written, and read, without the characters XML 1.0 cannot carry (U+FFFE, U+FFFF,
// halves of surrogate pairs standing alone) and without the C0 and C1 controls other than
// tab, LF and CR (DEL included), so that every file written reads back, here and in any other
// program, to what was read or typed, and no document text reaches an output as a control.
// The one rule for every reader, writer and export of the suite.
QString XmlCarriableText(const QString &text);
// True when XmlCarriableText would leave the text as it is.
bool IsCarriableText(QStringView text);

// The suite's readable layout: declaration line (optional), a tab per level below the
// root, CR LF, empty-element tags, UTF-8 without byte-order mark.
QByteArray WriteXml(const XmlElement &root, bool declaration = true);

// ---- Saving --------------------------------------------------------------------------

// A file written in pieces that replaces `path` only when Commit is reached: a failed write
// (a full disk) or leaving without Commit keeps the previous file whole. Throws AppError.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void Write(const char *data, qsizetype size);
    void Commit();

private:
    [[noreturn]] void Fail();

    std::unique_ptr<QSaveFile> m_file;
};

// Replaces `path` with `data` atomically: a failed write leaves the previous file whole.
// Throws AppError.
void SaveFileAtomic(const QString &path, const QByteArray &data);

// A document that `write` writes, in one buffer taken at `expectedSize`.
QByteArray XmlBytes(bool declaration, qsizetype expectedSize, const std::function<void(XmlWriter &)> &write);

// As SaveFileAtomic, for a document that `write` writes: it goes to the file as it is written, so
// a large one is never held whole in memory.
void SaveXmlAtomic(const QString &path, bool declaration, const std::function<void(XmlWriter &)> &write);
