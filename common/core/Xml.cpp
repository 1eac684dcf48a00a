#include "Xml.h"

#include "AppError.h"
#include "XmlValue.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

XmlDocument XmlDocument::LoadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
    return Read(file);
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

namespace {

// An element's first run of text is kept in the element itself (its value) rather than in a
// node of its own: half the nodes of a typical file, so reading takes less time and memory.
// What reads content (NodeText, PlainContent, template extras) looks there first.
constexpr unsigned ParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
constexpr unsigned WholeOptions = ParseOptions | pugi::parse_fragment;

// The bytes as UTF-8 when they declare another 8-bit encoding; nothing when the parser
// takes them as they are.
std::optional<QByteArray> DecodedInput(const QByteArray &bytes)
{
    // Files in another 8-bit encoding (windows-1252, ISO-8859-15 from chart plotters) are
    // decoded by the name they declare; one that cannot be decoded is refused by that name,
    // never read as UTF-8 with its accented letters lost.
    const QByteArray declared = DeclaredEncoding(bytes);
    if (declared.isEmpty() || IsUnicodeName(declared))
        return std::nullopt;
    QStringDecoder decoder(declared.constData());
    if (!decoder.isValid())
        throw XmlEncodingError(QStringLiteral("The file is written in the encoding '%1', which cannot be read.")
                                   .arg(QString::fromLatin1(declared)));
    // A byte the encoding leaves undefined reads as U+FFFD, as a bad byte of UTF-8 does.
    return QString(decoder.decode(bytes)).toUtf8();
}

[[noreturn]] void Fail(std::ptrdiff_t offset, const QString &why)
{
    throw AppError(QStringLiteral("XML error at offset %1: %2").arg(offset).arg(why));
}

void Check(const pugi::xml_parse_result &res)
{
    if (!res)
        Fail(res.offset, QString::fromUtf8(res.description()));
}

// Whole documents are parsed as fragments so that what stands beside the root is seen: the
// parser alone drops text there and takes a second element as a second root, whose content a
// reader would then take as the document's.
void CheckWhole(const pugi::xml_parse_result &res, const pugi::xml_document &doc, size_t size)
{
    Check(res);
    bool root = false;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
        case pugi::node_element:
            if (root)
                Fail(n.offset_debug(), QStringLiteral("A second root element ('%1') after the first").arg(QString::fromUtf8(n.name())));
            root = true;
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            Fail(n.offset_debug(), root ? QStringLiteral("Text after the root element")
                                        : QStringLiteral("Text before the root element"));
        default:
            break;
        }
    }
    if (!root)
        Fail(static_cast<std::ptrdiff_t>(size), QStringLiteral("No document element found"));
}

struct PugiBuffer
{
    void *data = nullptr;
    ~PugiBuffer()
    {
        if (data)
            pugi::get_memory_deallocation_function()(data);
    }
};

} // namespace

XmlDocument XmlDocument::Parse(const QByteArray &input, pugi::xml_encoding encoding)
{
    XmlDocument doc;
    const size_t size = static_cast<size_t>(input.size());
    CheckWhole(doc.m_doc->load_buffer(input.constData(), size, WholeOptions, encoding), *doc.m_doc, size);
    return doc;
}

XmlDocument XmlDocument::LoadBytes(const QByteArray &bytes)
{
    if (const std::optional<QByteArray> decoded = DecodedInput(bytes))
        return Parse(*decoded, pugi::encoding_utf8);
    return Parse(bytes, pugi::encoding_auto);
}

XmlDocument XmlDocument::Read(QIODevice &device)
{
    // The file's bytes go into one buffer the document takes over and parses in place.
    const qint64 expected = device.isSequential() ? 0 : device.size() - device.pos();
    if (expected <= 0 || static_cast<quint64>(expected) >= std::numeric_limits<size_t>::max() / 2)
        return LoadBytes(device.readAll());
    PugiBuffer buffer;
    buffer.data = pugi::get_memory_allocation_function()(static_cast<size_t>(expected));
    if (!buffer.data)
        throw std::bad_alloc();
    char *bytes = static_cast<char *>(buffer.data);
    qint64 got = 0;
    while (got < expected) {
        const qint64 n = device.read(bytes + got, expected - got);
        if (n <= 0)
            break;
        got += n;
    }
    // A file that grew while it was read is read to its end, as readAll would.
    if (got == expected && !device.atEnd())
        return LoadBytes(QByteArray(bytes, got) + device.readAll());
    if (const std::optional<QByteArray> decoded = DecodedInput(QByteArray::fromRawData(bytes, got)))
        return Parse(*decoded, pugi::encoding_utf8);
    XmlDocument doc;
    void *owned = std::exchange(buffer.data, nullptr); // the document frees it, even on failure
    CheckWhole(doc.m_doc->load_buffer_inplace_own(owned, static_cast<size_t>(got), WholeOptions, pugi::encoding_auto),
               *doc.m_doc, static_cast<size_t>(got));
    return doc;
}

bool SameNameNoCase(const char *a, const char *b)
{
    // ASCII letters only, whatever the locale: names of XML formats are ASCII.
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x != y) {
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        if (!x)
            return true;
    }
}

namespace {

// A quick first test for SameNameNoCase, which it never contradicts: names read a great many
// times are mostly told apart by their first letter.
inline bool SameInitialNoCase(const char *a, const char *b)
{
    return (*a | 0x20) == (*b | 0x20);
}

} // namespace

bool NameIs(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && SameNameNoCase(node.name(), name);
}

pugi::xml_node FindFirst(pugi::xml_node from, const char *name)
{
    pugi::xml_node found;
    ForEachElement(from, [&](pugi::xml_node e) {
        if (!SameNameNoCase(e.name(), name))
            return true;
        found = e;
        return false;
    });
    return found;
}

std::vector<pugi::xml_node> FindAll(pugi::xml_node from, const char *name)
{
    std::vector<pugi::xml_node> out;
    ForEachElement(from, [&](pugi::xml_node e) {
        if (SameNameNoCase(e.name(), name))
            out.push_back(e);
        return true;
    });
    return out;
}

std::vector<std::vector<pugi::xml_node>> FindAllOf(pugi::xml_node from, std::initializer_list<const char *> names)
{
    std::vector<std::vector<pugi::xml_node>> out(names.size());
    ForEachElement(from, [&](pugi::xml_node e) {
        const char *name = e.name();
        size_t i = 0;
        for (const char *wanted : names) {
            if (SameNameNoCase(name, wanted)) {
                out[i].push_back(e);
                break;
            }
            ++i;
        }
        return true;
    });
    return out;
}

void ChildrenByName(pugi::xml_node parent, std::span<const char *const> names, std::span<pugi::xml_node> found)
{
    // Children mostly come in the order asked for: each is then matched against one name.
    size_t next = 0;
    for (pugi::xml_node c = parent.first_child(); c && next < names.size(); c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const char *name = c.name();
        // Files mostly spell names as asked: a plain comparison settles those at once.
        if (std::strcmp(name, names[next]) != 0 && (!SameInitialNoCase(name, names[next]) || !SameNameNoCase(name, names[next])))
            break;
        found[next++] = c;
    }
    if (next == names.size())
        return;
    std::fill(found.begin(), found.end(), pugi::xml_node());
    size_t missing = names.size();
    for (pugi::xml_node c = parent.first_child(); c && missing > 0; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const char *name = c.name();
        for (size_t i = 0; i < names.size(); ++i)
            if (!found[i] && SameInitialNoCase(name, names[i]) && SameNameNoCase(name, names[i])) {
                found[i] = c;
                --missing;
                break;
            }
    }
}

void RequiredChildren(pugi::xml_node parent, std::span<const char *const> names, std::span<pugi::xml_node> found)
{
    ChildrenByName(parent, names, found);
    for (size_t i = 0; i < names.size(); ++i)
        if (!found[i])
            throw AppError(QStringLiteral("Element '%1' is missing").arg(QLatin1String(names[i])));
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
        if (SameNameNoCase(a.name(), name))
            return a;
    return {};
}

QString NodeText(pugi::xml_node node)
{
    QString text = QString::fromUtf8(node.value());
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += QString::fromUtf8(c.value());
    return XmlCarriableText(text);
}

QString XmlValueText(const char *value)
{
    return XmlCarriableText(QString::fromUtf8(value));
}

// ---- Reading a large file a piece at a time ----------------------------------------------

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_'
           || c == ':' || c >= 0x80;
}

// A processing instruction the parser takes as a declaration, which it allows before the
// root only.
bool IsDeclarationTarget(std::string_view afterQuestion)
{
    return afterQuestion.size() >= 3 && (afterQuestion[0] | ' ') == 'x' && (afterQuestion[1] | ' ') == 'm'
           && (afterQuestion[2] | ' ') == 'l'
           && (afterQuestion.size() == 3 || !IsNameChar(static_cast<unsigned char>(afterQuestion[3])));
}

void VisitNamed(pugi::xml_node from, std::span<const char *const> names,
                const std::function<void(size_t, pugi::xml_node)> &visit)
{
    // Names that share a first letter are told apart by their length before they are compared;
    // an element whose initial no name has is passed at a glance.
    QVarLengthArray<size_t, 16> lengths;
    bool initials[256] = {};
    for (const char *name : names) {
        lengths.push_back(std::strlen(name));
        initials[static_cast<unsigned char>(*name | 0x20)] = true;
    }
    ForEachElement(from, [&](pugi::xml_node e) {
        const char *name = e.name();
        if (!initials[static_cast<unsigned char>(*name | 0x20)])
            return true;
        size_t length = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            if (!SameInitialNoCase(name, names[i]))
                continue;
            if (length == 0)
                length = std::strlen(name);
            if (length == lengths[qsizetype(i)] && (std::memcmp(name, names[i], length) == 0 || SameNameNoCase(name, names[i]))) {
                visit(i, e);
                break;
            }
        }
        return true;
    });
}

// The pieces of a file between the root's children. Any turn it cannot follow for certain
// (another encoding, a DOCTYPE, a NUL byte, a piece the parser refuses, a root that does not
// close) ends the walk, and the whole file is read instead: its outcome, and its message on
// a fault, are then the parser's own.
class PieceWalk
{
public:
    PieceWalk(QFile &file, std::span<const char *const> names, const std::function<void(size_t, pugi::xml_node)> &visit,
              qsizetype pieceSize)
        : m_file(file), m_names(names), m_visit(visit), m_pieceSize(static_cast<size_t>(std::max<qsizetype>(pieceSize, 1)))
    {
    }

    // False when the whole file must be read instead.
    bool Run()
    {
        if (!More(0) || !UnicodeAsParsed())
            return false;
        if (!Prolog())
            return false;
        // The root's content, cut into pieces after a child ends.
        int depth = 0;
        for (;;) {
            Markup m;
            if (Next(false, false, m) != Step::Found)
                return false; // cut short, refused, or a root that never closes
            if (m.endTag && --depth < 0) {
                if (!ClosesRoot(m.at, m.after) || !Piece(m_begin, m.at))
                    return false;
                m_begin = m_pos = m.after;
                return Tail();
            }
            depth += m.opens;
            m_pos = m.after;
            if (depth == 0 && m_pos - m_begin >= m_pieceSize) {
                if (!Piece(m_begin, m_pos))
                    return false;
                m_begin = m_pos;
            }
        }
    }

private:
    const char *Data() const { return m_buffer.data(); }

    // Reads on, keeping what the current piece holds; `more` is how much at least, 0 for the
    // usual amount. False at the end of the file.
    bool More(size_t more)
    {
        if (m_eof)
            return false;
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_pos -= m_begin;
            m_begin = 0;
        }
        // A construct longer than what is held is read on in doubling steps, so it is scanned
        // a bounded number of times.
        const size_t want = std::max({m_pieceSize, more, m_end});
        if (m_buffer.size() < m_end + want)
            m_buffer.resize(m_end + want);
        const qint64 n = m_file.read(m_buffer.data() + m_end, static_cast<qint64>(want));
        if (n <= 0) {
            m_eof = true;
            return false;
        }
        m_end += static_cast<size_t>(n);
        return true;
    }

    // UTF-8 (with or without its byte-order mark) as the parser reads it by itself; other
    // forms, and 8-bit files naming an encoding, go the whole-file way that decodes them.
    bool UnicodeAsParsed()
    {
        while (m_end < 4096 && More(0)) {
        }
        const std::string_view head(Data(), m_end);
        if (head.size() < 4 || std::memchr(head.data(), 0, 4) || head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE"))
            return false;
        if (!head.starts_with("<?xml"))
            return true;
        const size_t close = head.find("?>");
        if (close == std::string_view::npos)
            return false;
        const QByteArray declaration = QByteArray(head.data(), static_cast<qsizetype>(close)).toLower();
        if (!declaration.contains("encoding"))
            return true;
        const QByteArray declared = DeclaredEncoding(QByteArray(head.data(), static_cast<qsizetype>(close + 2))).toLower();
        return declared == "utf-8" || declared == "utf8";
    }

    struct Markup
    {
        size_t at = 0;    // its '<'
        size_t after = 0; // past its end
        bool endTag = false;
        bool opens = false; // a start tag with content to come
    };
    enum class Step { Found, End, Stop };

    // The next construct from m_pos, reading on as needed. End when the file ends first;
    // Stop when the walk must end, or, with `spaceOnly`, at text other than white space.
    Step Next(bool prolog, bool spaceOnly, Markup &m)
    {
        for (;;) {
            const char *from = Data() + m_pos;
            const auto *lt = static_cast<const char *>(std::memchr(from, '<', m_end - m_pos));
            if (spaceOnly && !std::all_of(from, lt ? lt : Data() + m_end, IsXmlSpace))
                return Step::Stop;
            if (!lt) {
                m_pos = m_end;
                if (!More(0))
                    return Step::End;
                continue;
            }
            m.at = m_pos = static_cast<size_t>(lt - Data());
            if (Construct(m.at, prolog, m.after, m.endTag, m.opens))
                return Step::Found;
            if (m_failed || !More(m.after))
                return Step::Stop;
        }
    }

    // From `at` (a '<'), the end of the construct it starts in `after`, and whether it is an
    // end tag or a start tag that opens content. False when more must be read first (`after`
    // then says how much), or when the walk must stop (m_failed).
    bool Construct(size_t at, bool prolog, size_t &after, bool &endTag, bool &opens)
    {
        const std::string_view rest(Data() + at, m_end - at);
        const auto upTo = [&](size_t from, std::string_view close) {
            const size_t found = rest.find(close, from);
            if (found == std::string_view::npos) {
                after = rest.size() + 1;
                return false;
            }
            after = at + found + close.size();
            return true;
        };
        endTag = opens = false;
        if (rest.size() < 10 && !m_eof) {
            after = 10;
            return false;
        }
        if (rest.starts_with("<!--"))
            return upTo(4, "-->");
        if (rest.starts_with("<![CDATA[") && !prolog)
            return upTo(9, "]]>");
        if (rest.starts_with("<!"))
            return Fail(); // a DOCTYPE, or markup the parser refuses
        if (rest.starts_with("<?")) {
            if (!prolog && IsDeclarationTarget(rest.substr(2)))
                return Fail();
            return upTo(2, "?>");
        }
        if (rest.starts_with("</")) {
            endTag = true;
            return upTo(2, ">");
        }
        // A start tag: its end is the first '>' outside quoted attribute values.
        for (size_t i = 1; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '>') {
                after = at + i + 1;
                opens = rest[i - 1] != '/';
                return true;
            }
            if (c == '"' || c == '\'') {
                const size_t close = rest.find(c, i + 1);
                if (close == std::string_view::npos)
                    break;
                i = close;
            }
        }
        after = rest.size() + 1;
        return false;
    }

    bool Fail()
    {
        m_failed = true;
        return false;
    }

    // Up to the end of the root's start tag, parsed with an end tag of its own to check it.
    bool Prolog()
    {
        for (;;) {
            Markup m;
            if (Next(true, false, m) != Step::Found)
                return false;
            const size_t after = m.after;
            const std::string_view tag(Data() + m.at, after - m.at);
            if (tag.starts_with("<!") || tag.starts_with("<?")) {
                m_pos = after;
                continue;
            }
            if (m.endTag || !m.opens)
                return false; // an empty root: too small a file to need pieces
            m_rootName = std::string(tag.substr(1, tag.find_first_of(" \t\r\n/>", 1) - 1));
            if (m_rootName.empty())
                return false;
            for (const char *name : m_names)
                if (SameNameNoCase(m_rootName.c_str(), name))
                    return false; // the walk hands on children, never the root itself
            std::string prolog(Data(), after);
            prolog += "</" + m_rootName + '>';
            if (prolog.find('\0') != std::string::npos)
                return false;
            // Checked as a whole file is, text before the root included.
            pugi::xml_document check;
            try {
                CheckWhole(check.load_buffer(prolog.data(), prolog.size(), WholeOptions, pugi::encoding_auto), check,
                           prolog.size());
            } catch (const AppError &) {
                return false;
            }
            m_begin = m_pos = after;
            return true;
        }
    }

    bool ClosesRoot(size_t at, size_t after) const
    {
        std::string_view name(Data() + at + 2, after - at - 3);
        while (!name.empty() && IsXmlSpace(name.back()))
            name.remove_suffix(1);
        return name == m_rootName;
    }

    // After the root: space, comments and processing instructions only, as the parser takes
    // them after an element of the root's name.
    bool Tail()
    {
        std::string tail = '<' + m_rootName + "/>";
        for (;;) {
            Markup m;
            const Step step = Next(false, true, m);
            if (step == Step::End)
                break;
            if (step == Step::Stop)
                return false;
            const std::string_view tag(Data() + m.at, m.after - m.at);
            if (!tag.starts_with("<!--") && !tag.starts_with("<?"))
                return false;
            tail += tag;
            m_begin = m_pos = m.after;
        }
        pugi::xml_document check;
        return tail.find('\0') == std::string::npos
               && check.load_buffer(tail.data(), tail.size(), ParseOptions, pugi::encoding_utf8);
    }

    // Parses [from, to) in place and visits its named elements.
    bool Piece(size_t from, size_t to)
    {
        if (from == to)
            return true;
        char *text = m_buffer.data() + from;
        const size_t size = to - from;
        if (std::memchr(text, 0, size))
            return false;
        m_piece.reset();
        if (!m_piece.load_buffer_inplace(text, size, ParseOptions | pugi::parse_fragment, pugi::encoding_utf8))
            return false;
        m_visited = true;
        VisitNamed(m_piece, m_names, m_visit);
        m_piece.reset();
        return true;
    }

public:
    bool m_visited = false;

private:
    QFile &m_file;
    std::span<const char *const> m_names;
    const std::function<void(size_t, pugi::xml_node)> &m_visit;
    const size_t m_pieceSize;
    std::vector<char> m_buffer;
    size_t m_begin = 0; // where the piece being gathered starts
    size_t m_pos = 0;   // how far it has been scanned
    size_t m_end = 0;   // how much is held
    bool m_eof = false;
    bool m_failed = false;
    std::string m_rootName;
    pugi::xml_document m_piece;
};

} // namespace

void VisitNamedElements(const QString &path, std::span<const char *const> names, const std::function<void()> &restart,
                        const std::function<void(size_t, pugi::xml_node)> &visit, qsizetype pieceSize)
{
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && !file.isSequential() && file.size() > pieceSize) {
            PieceWalk walk(file, names, visit, pieceSize);
            if (walk.Run())
                return;
            if (walk.m_visited)
                restart();
        }
    }
    const XmlDocument doc = XmlDocument::LoadFile(path);
    VisitNamed(doc.Node(), names, visit);
}

namespace {

// The content as the file holds it, when it is one plain run of text or none: what
// NodeText would make of it, without the trip through QString.
bool PlainContent(pugi::xml_node node, std::string_view &text)
{
    const pugi::xml_node c = node.first_child();
    if (*node.value()) {
        if (c)
            return false;
        text = node.value();
        return IsPlainAsciiText(text);
    }
    if (!c) {
        text = {};
        return true;
    }
    if (c.next_sibling() || (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata))
        return false;
    text = c.value();
    return IsPlainAsciiText(text);
}

} // namespace

bool NodePlainText(pugi::xml_node node, std::string_view &text)
{
    return PlainContent(node, text);
}

double NodeNumber(pugi::xml_node node)
{
    std::string_view text;
    return PlainContent(node, text) ? ReadXmlNumber(text) : ReadXmlNumber(NodeText(node));
}

qint64 NodeInteger(pugi::xml_node node)
{
    std::string_view text;
    return PlainContent(node, text) ? ReadXmlInteger(text) : ReadXmlInteger(NodeText(node));
}

bool NodeBoolean(pugi::xml_node node)
{
    std::string_view text;
    return PlainContent(node, text) ? ReadXmlBoolean(text) : ReadXmlBoolean(NodeText(node));
}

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

// C1 controls and DEL are valid XML but no document text: a name holding ESC would reach a
// terminal through the companions' output, or a spreadsheet cell, as a command.
bool IsCarriable(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return c < 0x7F || (c > 0x9F && c < 0xFFFE);
}

} // namespace

bool IsCarriableText(QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *p = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (IsCarriable(c) && !QChar::isSurrogate(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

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

// ---- XmlWriter ---------------------------------------------------------------------------

XmlWriter::XmlWriter(bool declaration, qsizetype expectedSize)
{
    m_open.reserve(16);
    if (expectedSize > 0)
        Room(expectedSize);
    if (declaration)
        Put(std::string_view("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
}

char *XmlWriter::Room(qsizetype n)
{
    if (m_size + n > m_capacity) {
        // Doubling keeps appends linear; writers of large documents give their size up front.
        m_capacity = std::max({m_capacity * 2, m_size + n, qsizetype(64 * 1024)});
        m_buffer.resize(m_capacity);
        m_data = m_buffer.data();
    }
    return m_data + m_size;
}

void XmlWriter::Put(const char *data, qsizetype n)
{
    std::memcpy(Room(n), data, static_cast<size_t>(n));
    m_size += n;
}

void XmlWriter::Indent(qsizetype level)
{
    std::memset(Room(level), '\t', static_cast<size_t>(level));
    m_size += level;
}

void XmlWriter::BeginContent()
{
    if (m_open.empty())
        return;
    Open &parent = m_open.back();
    switch (parent.content) {
    case Content::None:
        Put(std::string_view(">\r\n"));
        parent.content = Content::Children;
        Indent(static_cast<qsizetype>(m_open.size()));
        break;
    case Content::Text: {
        // Text beside child elements (kept from another program's file) goes between the start
        // tag and the first child with no white space of ours around it, and its own white space
        // as references, so that it reads back as it was and the indentation does not join it.
        const std::string text(m_data + parent.textAt, static_cast<size_t>(m_size - parent.textAt));
        m_size = parent.textAt;
        for (const char ch : text) {
            switch (ch) {
            case '"': Put(std::string_view("&quot;")); break;
            case '\n': Put(std::string_view("&#10;")); break;
            case '\t': Put(std::string_view("&#9;")); break;
            case ' ': Put(std::string_view("&#32;")); break;
            default: Put(&ch, 1);
            }
        }
        parent.content = Content::Children;
        break;
    }
    case Content::Children:
        Indent(static_cast<qsizetype>(m_open.size()));
        break;
    }
}

XmlWriter::XmlWriter(bool declaration, Sink sink) : XmlWriter(declaration)
{
    m_sink = std::move(sink);
}

void XmlWriter::Hand()
{
    m_sink(m_data, m_size);
    m_size = 0;
}

void XmlWriter::Start(std::string_view name)
{
    BeginContent();
    // Everything written so far is final here: only an open element's text is ever rewritten.
    if (m_sink && m_size >= 256 * 1024)
        Hand();
    Put("<", 1);
    Put(name);
    m_open.push_back({static_cast<qsizetype>(m_names.size()), 0, Content::None});
    m_names.append(name);
}

void XmlWriter::Attribute(std::string_view name, QStringView value)
{
    Put(" ", 1);
    Put(name);
    Put("=\"", 2);
    EscapeUtf16(value, true);
    Put("\"", 1);
}

void XmlWriter::Attribute(std::string_view name, std::string_view utf8)
{
    Put(" ", 1);
    Put(name);
    Put("=\"", 2);
    EscapeUtf8(utf8, true);
    Put("\"", 1);
}

void XmlWriter::AttributeNumber(std::string_view name, double value)
{
    Put(" ", 1);
    Put(name);
    Put("=\"", 2);
    PutNumber(value);
    Put("\"", 1);
}

void XmlWriter::AttributeInteger(std::string_view name, qint64 value)
{
    Put(" ", 1);
    Put(name);
    Put("=\"", 2);
    PutInteger(value);
    Put("\"", 1);
}

void XmlWriter::EndStartTag()
{
    Open &e = m_open.back();
    Q_ASSERT(e.content != Content::Children); // text goes before the child elements
    if (e.content == Content::None) {
        Put(">", 1);
        e.textAt = m_size;
        e.content = Content::Text;
    }
}

void XmlWriter::Text(QStringView text)
{
    if (text.isEmpty())
        return;
    const bool opened = m_open.back().content == Content::None;
    EndStartTag();
    EscapeUtf16(text, false);
    // Nothing XML can carry: the element is written as empty, as it reads back.
    if (opened && m_size == m_open.back().textAt) {
        --m_size;
        m_open.back().content = Content::None;
    }
}

void XmlWriter::Text(std::string_view utf8)
{
    if (utf8.empty())
        return;
    EndStartTag();
    EscapeUtf8(utf8, false);
}

void XmlWriter::End()
{
    const Open e = m_open.back();
    m_open.pop_back();
    const qsizetype nameSize = static_cast<qsizetype>(m_names.size()) - e.nameAt;
    if (e.content == Content::None) {
        Put("/>\r\n", 4);
    } else {
        if (e.content == Content::Children)
            Indent(static_cast<qsizetype>(m_open.size()));
        char *o = Room(nameSize + 5);
        o[0] = '<';
        o[1] = '/';
        std::memcpy(o + 2, m_names.data() + e.nameAt, static_cast<size_t>(nameSize));
        std::memcpy(o + 2 + nameSize, ">\r\n", 3);
        m_size += nameSize + 5;
    }
    m_names.resize(static_cast<size_t>(e.nameAt));
}

void XmlWriter::TextElement(std::string_view name, QStringView value)
{
    Start(name);
    Text(value);
    End();
}

void XmlWriter::TextElement(std::string_view name, std::string_view utf8)
{
    Start(name);
    Text(utf8);
    End();
}

void XmlWriter::NumberElement(std::string_view name, double value)
{
    Start(name);
    EndStartTag();
    PutNumber(value);
    End();
}

void XmlWriter::IntegerElement(std::string_view name, qint64 value)
{
    Start(name);
    EndStartTag();
    PutInteger(value);
    End();
}

void XmlWriter::BooleanElement(std::string_view name, bool value)
{
    TextElement(name, value ? std::string_view("true") : std::string_view("false"));
}

void XmlWriter::PutInteger(qint64 value)
{
    char *o = Room(24);
    m_size += std::to_chars(o, o + 24, value).ptr - o;
}

void XmlWriter::PutNumber(double value)
{
    m_size += static_cast<qsizetype>(FormatXmlNumberTo(value, Room(XmlNumberChars)));
}

namespace {

// The reference for a character below U+0020, or nullptr to leave it out. Tab and LF stay
// as they are in content; attribute values are normalised to spaces on reading unless referenced.
const char *ControlEscape(char c, bool attribute)
{
    switch (c) {
    case '\r': return "&#13;"; // a bare CR would be read back as LF
    case '\n': return attribute ? "&#10;" : "\n";
    case '\t': return attribute ? "&#9;" : "\t";
    default: return nullptr;
    }
}

const char *MarkupEscape(char c, bool attribute)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return attribute ? "&quot;" : nullptr;
    default: return nullptr;
    }
}

} // namespace

void XmlWriter::EscapeUtf8(std::string_view text, bool attribute)
{
    // Runs of plain bytes are copied whole.
    const char *run = text.data();
    const char *end = text.data() + text.size();
    for (const char *p = run; p < end; ++p) {
        const char c = *p;
        const bool control = static_cast<unsigned char>(c) < 0x20;
        const char *escape = control ? ControlEscape(c, attribute) : MarkupEscape(c, attribute);
        if (!control && !escape)
            continue;
        Put(run, p - run);
        if (escape)
            Put(std::string_view(escape));
        run = p + 1;
    }
    Put(run, end - run);
}

void XmlWriter::EscapeUtf16(QStringView text, bool attribute)
{
    // UTF-16 to UTF-8 in one pass, dropping what XmlCarriableText drops; six bytes per unit
    // at most ("&quot;").
    const qsizetype n = text.size();
    const char16_t *p = text.utf16();
    char *o = Room(n * 6);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            continue; // DEL and the C1 controls
        } else if (c < 0x80) {
            const char ch = static_cast<char>(c);
            const char *escape = c < 0x20 ? ControlEscape(ch, attribute) : MarkupEscape(ch, attribute);
            if (c >= 0x20 && !escape) {
                *o++ = ch;
            } else if (escape) {
                const size_t len = std::strlen(escape);
                std::memcpy(o, escape, len);
                o += len;
            }
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                const char32_t u = QChar::surrogateToUcs4(c, p[++i]);
                *o++ = static_cast<char>(0xF0 | (u >> 18));
                *o++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (u & 0x3F));
            }
        } else if (c < 0xFFFE) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    m_size = o - m_data;
}

QByteArray XmlWriter::Finish()
{
    Q_ASSERT(m_open.empty());
    if (m_sink) {
        Hand();
        return {};
    }
    m_buffer.resize(m_size);
    m_data = nullptr;
    m_size = m_capacity = 0;
    return std::move(m_buffer);
}

namespace {

void WriteElement(XmlWriter &out, const XmlElement &e)
{
    out.Start(e.Name().toUtf8().toStdString());
    for (const auto &[name, value] : e.Attributes())
        out.Attribute(name.toUtf8().toStdString(), value);
    out.Text(e.Text());
    for (const auto &c : e.Children())
        WriteElement(out, *c);
    out.End();
}

} // namespace

QByteArray WriteXml(const XmlElement &root, bool declaration)
{
    XmlWriter out(declaration);
    WriteElement(out, root);
    return out.Finish();
}

namespace {

// The rename that replaced the file is only lasting once its folder is written out: after a
// power cut the folder could still name the old file, or none.
void SyncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    // A link's target was replaced, in the target's folder.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString folderPath = QFileInfo(target.isEmpty() ? path : target).absolutePath();
    const QByteArray folder = QFile::encodeName(folderPath);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // a folder we may write in but not read: the save stands, as lasting as the system makes it
    // Some file systems cannot sync a folder (EINVAL): the rename is then as lasting as they make it.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    ::close(fd);
    if (!synced)
        throw AppError(QStringLiteral("The folder %1 could not be written out after the save: %2")
                           .arg(folderPath, QString::fromLocal8Bit(std::strerror(error))));
#else
    Q_UNUSED(path);
#endif
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_file(std::make_unique<QSaveFile>(path))
{
    // Unbuffered, so that a full disk fails the write itself: with a buffer Qt 6.4 reports
    // a commit as done after the flush behind it failed, and the old file is lost.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(m_file->errorString());
}

AtomicFile::~AtomicFile() = default; // uncommitted: QSaveFile removes what was written

void AtomicFile::Fail()
{
    const QString why = m_file->errorString();
    m_file->cancelWriting();
    throw AppError(why);
}

void AtomicFile::Write(const char *data, qsizetype size)
{
    qint64 written = 0;
    while (written < size) {
        const qint64 n = m_file->write(data + written, size - written);
        if (n <= 0)
            Fail();
        written += n;
    }
}

void AtomicFile::Commit()
{
    if (m_file->error() != QFileDevice::NoError || !m_file->flush())
        Fail();
    const QString path = m_file->fileName();
    if (!m_file->commit())
        throw AppError(m_file->errorString());
    SyncFolderOf(path);
}

void SaveFileAtomic(const QString &path, const QByteArray &data)
{
    AtomicFile file(path);
    file.Write(data.constData(), data.size());
    file.Commit();
}

QByteArray XmlBytes(bool declaration, qsizetype expectedSize, const std::function<void(XmlWriter &)> &write)
{
    XmlWriter out(declaration, expectedSize);
    write(out);
    return out.Finish();
}

void SaveXmlAtomic(const QString &path, bool declaration, const std::function<void(XmlWriter &)> &write)
{
    AtomicFile file(path);
    XmlWriter out(declaration, [&file](const char *data, qsizetype size) { file.Write(data, size); });
    write(out);
    out.Finish();
    file.Commit();
}
