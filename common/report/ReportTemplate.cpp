/*
 * Reads a report template's XML into a ReportTemplate of pages, bands and objects, and writes it
 * back. Each reader passes an element's attributes through AttributeReader, turning the ones it
 * knows into fields and keeping the rest along with the order they came in. A known attribute that
 * cannot be read raises an AppError naming the file, the attribute and the element. Unknown child
 * elements are kept as ReportExtraNode trees with their position among known siblings. The writers
 * restore the file's attribute order through AttributeList and interleave kept elements through
 * WriteChildren, and a last pass escapes whitespace that an XML reader would fold.
 */
#include "ReportTemplate.h"

#include "AppError.h"
#include "Xml.h"
#include "XmlValue.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

bool ReportExtraNode::operator==(const ReportExtraNode &other) const
{
    // Position counts too, so the same element at another place among its siblings is not equal.
    return name == other.name && attributes == other.attributes && text == other.text
        && children == other.children && position == other.position;
}

double ReadReportNumber(const QString &text)
{
    // Templates saved under a decimal-comma locale write "718,1107".
    QString t = text;
    // Every comma becomes a point before parsing; errors from ReadXmlNumber pass on to the caller.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return ReadXmlNumber(t);
}

QString FormatReportNumber(double value)
{
    // Zero, negative zero included, and NaN or infinity are all written as 0.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buf[64];
    // to_chars without a format gives the shortest text that reads back as the same double:
    // 718.1107 stays "718.1107".
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

namespace {

bool Is(const QString &a, const char *b)
{
    // Names asked about mostly differ in length: those are settled without comparing.
    const auto length = static_cast<qsizetype>(std::strlen(b));
    // The comparison ignores case: Is(n, "Left") is true for "LEFT".
    return a.size() == length && a.compare(QLatin1String(b, length), Qt::CaseInsensitive) == 0;
}

// XML allows an attribute once per element; of a repeated one the last counts, as it always
// has, and only it is kept, so that what is written (once) reads back the same.
class AttributeRepeats
{
public:
    // Counts each name in lower case, so "Left" and "LEFT" count as one name repeated.
    explicit AttributeRepeats(pugi::xml_node node)
    {
        for (const pugi::xml_attribute a : node.attributes())
            ++m_left[QByteArray(a.name()).toLower()];
    }
    // True for every occurrence of a name but its last; call once per attribute, in order.
    bool ComesAgain(pugi::xml_attribute attribute) { return --m_left[QByteArray(attribute.name()).toLower()] > 0; }

private:
    // Occurrences of each lower-cased name not yet passed. With Left="1" and left="2", the first
    // ComesAgain leaves 1 and is true, and the second leaves 0 and is false, so only "2" is kept.
    QHash<QByteArray, int> m_left;
};

// An unknown element or attribute is kept only when its name can be written back: a
// name holding what XML 1.0 cannot carry would make the saved template unreadable, and
// one that is not UTF-8 would be written under another name, perhaps one it shares.
bool CarriableName(const char *name)
{
    // Plain ASCII, as names nearly always are, goes through unchanged.
    if (*name && IsPlainAsciiText(name))
        return true;
    // Otherwise the bytes must be valid UTF-8 that encodes back to the same bytes, must not be
    // empty, and must hold nothing XmlCarriableText would change; an empty name fails here.
    const QByteArray bytes(name);
    const QString n = QString::fromUtf8(bytes);
    return !n.isEmpty() && n.toUtf8() == bytes && XmlCarriableText(n) == n;
}

// Reads the attributes of one element: the ones a caller interprets go to its fields
// and everything else to `extra`, so nothing is lost.
class AttributeReader
{
public:
    AttributeReader(pugi::xml_node node, const QString &source) : m_node(node), m_source(source) {}

    template <typename F>
    void ForEach(ReportAttributes &extra, F &&interpret, ReportAttributeOrder *order = nullptr)
    {
        // Repeats and uncarriable names are skipped before interpret sees them, so they reach
        // neither fields, extras nor the order.
        AttributeRepeats repeats(m_node);
        for (const pugi::xml_attribute a : m_node.attributes()) {
            if (repeats.ComesAgain(a) || !CarriableName(a.name()))
                continue;
            // The current name and value are stored before interpret runs, so Number, Integer, Int
            // and Boolean called inside it read this attribute and name it in an error.
            m_name = QString::fromUtf8(a.name());
            m_value = XmlValueText(a.value());
            // order records every kept attribute, interpreted or not; AttributeList::WriteTo uses
            // it to restore the file's order.
            if (order)
                order->push_back(m_name);
            // interpret returns false for an attribute it does not take, or for a value it cannot
            // map, and the pair is then kept in extra as written.
            if (!interpret(m_name, m_value))
                extra.emplace_back(m_name, m_value);
        }
    }

    double Number() const
    {
        try {
            return ReadReportNumber(m_value);
        } catch (const AppError &e) {
            // Fail does not return, so a failed parse ends the read with the template, attribute
            // and element named in the message.
            Fail(e.message());
        }
    }
    qint64 Integer() const
    {
        try {
            return ReadXmlInteger(m_value);
        } catch (const AppError &e) {
            Fail(e.message());
        }
    }
    // Fields held as int: a value beyond int is refused rather than wrapped around.
    int Int() const
    {
        const qint64 v = Integer();
        // Example: "3000000000" reads as a qint64 but exceeds int, so it fails.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            Fail(QStringLiteral("'%1' is out of range").arg(m_value));
        return static_cast<int>(v);
    }
    bool Boolean() const
    {
        // Surrounding spaces and case are ignored: " true " and "TRUE" read as true, while "1" or
        // "yes" fail.
        const QString t = m_value.trimmed();
        if (Is(t, "True"))
            return true;
        if (Is(t, "False"))
            return false;
        Fail(QStringLiteral("'%1' is not a valid boolean value").arg(m_value));
    }

private:
    [[noreturn]] void Fail(const QString &why) const
    {
        // Names the element by its Name attribute, or by its tag when that attribute is missing or
        // empty.
        const QString owner = QString::fromUtf8(m_node.attribute("Name").value());
        throw AppError(QStringLiteral("The report template %1 cannot be read: %2 (%3 of %4).")
                           .arg(m_source, why, m_name, owner.isEmpty() ? QString::fromUtf8(m_node.name()) : owner));
    }

    pugi::xml_node m_node;
    QString m_source;
    QString m_name;
    QString m_value;
};

// The levels of elements from `root` down (1 for an element without element children),
// counted without recursion, which a deep file would exhaust the stack with.
int ElementDepth(pugi::xml_node root)
{
    int depth = 1, deepest = 1;
    pugi::xml_node cur = root;
    for (;;) {
        // Descends into the first element child, skipping text, comments and other node kinds.
        pugi::xml_node child = cur.first_child();
        while (child && child.type() != pugi::node_element)
            child = child.next_sibling();
        if (child) {
            cur = child;
            deepest = std::max(deepest, ++depth);
            // Returns as soon as the limit is passed, so a very deep file is not walked to its
            // end; the caller only needs to know that it is too deep.
            if (deepest > ReportTemplateMaxDepth)
                return deepest;
            continue;
        }
        // With no element child left, this moves to the next element sibling, climbing through
        // parents until one has such a sibling; reaching root again means every element was seen.
        // Example: a root with one child and one grandchild gives 3.
        for (;;) {
            if (cur == root)
                return deepest;
            pugi::xml_node next = cur.next_sibling();
            while (next && next.type() != pugi::node_element)
                next = next.next_sibling();
            if (next) {
                cur = next;
                break;
            }
            cur = cur.parent();
            --depth;
        }
    }
}

ReportExtraNode ReadExtra(pugi::xml_node node, int position)
{
    ReportExtraNode x;
    x.name = QString::fromUtf8(node.name());
    // position says where the element stood among its parent's known children; WriteChildren uses
    // it to put the element back.
    x.position = position;
    AttributeRepeats repeats(node);
    // Attributes follow the same rules as for known elements: only the last of a repeated name,
    // and only names that can be written back.
    for (const pugi::xml_attribute a : node.attributes())
        if (!repeats.ComesAgain(a) && CarriableName(a.name()))
            x.attributes.emplace_back(QString::fromUtf8(a.name()), XmlValueText(a.value()));
    x.text = XmlValueText(node.value()); // the first run of text, kept in the element
    // Nested elements are numbered in their own order. All text and CDATA runs are appended to one
    // text, which WriteExtra writes before the children.
    for (const pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_element && CarriableName(c.name()))
            x.children.push_back(ReadExtra(c, static_cast<int>(x.children.size())));
        else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            x.text += XmlValueText(c.value());
    }
    return x;
}

// The image inside Picture.PropData: hex text of a stream that starts with the graphic's
// class name; the PNG or JPEG signature marks where the image begins.
QByteArray DecodePicture(const QString &propData)
{
    // fromHex skips characters that are not hex digits.
    const QByteArray raw = QByteArray::fromHex(propData.toLatin1());
    // The three signatures are tried in turn, and the first one found starting within the first 64
    // bytes wins; if none does, the result is empty.
    for (const QByteArray &sig : {QByteArray("\x89PNG", 4), QByteArray("\xFF\xD8\xFF", 3), QByteArray("BM")}) {
        const qsizetype at = raw.indexOf(sig);
        if (at >= 0 && at < 64)
            return raw.mid(at);
    }
    return {};
}

bool ReadHAlign(const QString &v, ReportHAlign &out)
{
    // An unknown value leaves out unchanged and returns false. ReadObject then keeps the attribute
    // as an extra, and WriteObject writes that value back instead of its own.
    if (Is(v, "haLeft")) out = ReportHAlign::Left;
    else if (Is(v, "haRight")) out = ReportHAlign::Right;
    else if (Is(v, "haCenter")) out = ReportHAlign::Center;
    else if (Is(v, "haBlock")) out = ReportHAlign::Block;
    else return false;
    return true;
}

bool ReadVAlign(const QString &v, ReportVAlign &out)
{
    if (Is(v, "vaTop")) out = ReportVAlign::Top;
    else if (Is(v, "vaBottom")) out = ReportVAlign::Bottom;
    else if (Is(v, "vaCenter")) out = ReportVAlign::Center;
    else return false;
    return true;
}

bool ObjectTypeOf(const QString &tag, ReportObjectType &type)
{
    // A tag that matches none of these is not an object, and ReadBand keeps it as an extra.
    if (Is(tag, "TfrxMemoView")) type = ReportObjectType::Memo;
    else if (Is(tag, "TfrxLineView")) type = ReportObjectType::Line;
    else if (Is(tag, "TfrxShapeView")) type = ReportObjectType::Shape;
    else if (Is(tag, "TfrxPictureView")) type = ReportObjectType::Picture;
    else return false;
    return true;
}

struct BandTag
{
    ReportBandType type;
    const char *tag;
};
// One table serves both directions: tag to type in BandTypeOf, and type to tag in BandTagOf.
constexpr BandTag BandTags[] = {
    {ReportBandType::ReportTitle, "TfrxReportTitle"}, {ReportBandType::PageHeader, "TfrxPageHeader"},
    {ReportBandType::Header, "TfrxHeader"},           {ReportBandType::MasterData, "TfrxMasterData"},
    {ReportBandType::Footer, "TfrxFooter"},           {ReportBandType::ReportSummary, "TfrxReportSummary"},
    {ReportBandType::PageFooter, "TfrxPageFooter"},   {ReportBandType::Child, "TfrxChild"},
    {ReportBandType::GroupHeader, "TfrxGroupHeader"}, {ReportBandType::GroupFooter, "TfrxGroupFooter"},
};

bool BandTypeOf(const QString &tag, ReportBandType &type)
{
    for (const BandTag &b : BandTags)
        if (Is(tag, b.tag)) {
            type = b.type;
            return true;
        }
    return false;
}

const char *BandTagOf(ReportBandType type)
{
    for (const BandTag &b : BandTags)
        if (b.type == type)
            return b.tag;
    // A type missing from the table is written under the master data tag.
    return "TfrxMasterData";
}

ReportObject ReadObject(pugi::xml_node node, ReportObjectType type, const QString &source)
{
    ReportObject o;
    o.type = type;
    AttributeReader r(node, source);
    // Known attributes are assigned by name. Those belonging to another object type, such as Text
    // on a line, fall through to false and are kept.
    r.ForEach(o.extraAttributes, [&](const QString &n, const QString &v) {
        if (Is(n, "Name")) o.name = v;
        else if (Is(n, "Left")) o.left = r.Number();
        else if (Is(n, "Top")) o.top = r.Number();
        else if (Is(n, "Width")) o.width = r.Number();
        else if (Is(n, "Height")) o.height = r.Number();
        else if (Is(n, "Frame.Typ")) o.frame.lines = r.Int();
        else if (Is(n, "Frame.Color")) o.frame.color = r.Integer();
        else if (Is(n, "Frame.Width")) o.frame.width = r.Number();
        // A line has no fill: its colour stays as written, like any attribute of no use.
        else if (Is(n, "Fill.BackColor") && type != ReportObjectType::Line) o.fillColor = r.Integer();
        else if (type == ReportObjectType::Memo) {
            if (Is(n, "Text")) o.text = v;
            else if (Is(n, "DataSetName")) o.dataSetName = v;
            else if (Is(n, "DataField")) o.dataField = v;
            else if (Is(n, "DisplayFormat.Kind")) o.displayKind = v;
            else if (Is(n, "DisplayFormat.FormatStr")) o.displayFormat = v;
            else if (Is(n, "Font.Name")) o.font.name = v;
            else if (Is(n, "Font.Height")) o.font.height = r.Int();
            else if (Is(n, "Font.Style")) o.font.style = r.Int();
            else if (Is(n, "Font.Color")) o.font.color = r.Integer();
            else if (Is(n, "HAlign")) return ReadHAlign(v, o.hAlign);
            else if (Is(n, "VAlign")) return ReadVAlign(v, o.vAlign);
            else if (Is(n, "WordWrap")) o.wordWrap = r.Boolean();
            else if (Is(n, "GapX")) o.gapX = r.Number();
            else if (Is(n, "GapY")) o.gapY = r.Number();
            else if (Is(n, "StretchMode")) {
                if (Is(v, "smDontStretch")) o.stretch = false;
                else if (Is(v, "smActualHeight")) o.stretch = true;
                else return false;
            } else return false;
        } else if (type == ReportObjectType::Line && Is(n, "Diagonal")) o.diagonal = r.Boolean();
        else if (type == ReportObjectType::Shape && Is(n, "Shape")) o.shape = v;
        else if (type == ReportObjectType::Picture && Is(n, "DataField")) o.dataField = v;
        else if (type == ReportObjectType::Picture && Is(n, "Picture.PropData")) {
            // The picture is decoded for use, but the attribute also stays among the extras;
            // WriteObject writes it back from there and never encodes the image itself.
            o.picture = DecodePicture(v);
            return false; // kept as written
        } else return false;
        return true;
    }, &o.attributeOrder);
    // Every kept child gets position 0, and WriteObject writes them after its attributes in the
    // order they were read.
    int position = 0;
    for (const pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element && CarriableName(c.name()))
            o.extraChildren.push_back(ReadExtra(c, position));
    return o;
}

ReportBand ReadBand(pugi::xml_node node, ReportBandType type, const QString &source)
{
    ReportBand b;
    b.type = type;
    AttributeReader r(node, source);
    r.ForEach(b.extraAttributes, [&](const QString &n, const QString &v) {
        if (Is(n, "Name")) b.name = v;
        else if (Is(n, "Left")) b.left = r.Number();
        else if (Is(n, "Top")) b.top = r.Number();
        else if (Is(n, "Width")) b.width = r.Number();
        else if (Is(n, "Height")) b.height = r.Number();
        else if (Is(n, "Stretched")) b.stretched = r.Boolean();
        else if (Is(n, "StartNewPage")) b.startNewPage = r.Boolean();
        else if (Is(n, "Child")) b.child = v;
        else if (type == ReportBandType::MasterData && Is(n, "DataSet")) b.dataSet = v;
        else if (type == ReportBandType::MasterData && Is(n, "DataSetName")) b.dataSetName = v;
        else if (type == ReportBandType::MasterData && Is(n, "RowCount")) b.rowCount = r.Int();
        else if (type == ReportBandType::Header && Is(n, "ReprintOnNewPage")) b.reprintOnNewPage = r.Boolean();
        else if (type == ReportBandType::GroupHeader && Is(n, "Condition")) b.condition = v;
        else return false;
        return true;
    }, &b.attributeOrder);
    // Objects are read by tag. Any other element is kept with a position equal to the number of
    // objects read before it, so on writing it goes back ahead of the object that followed it. An
    // element whose name cannot be written back is dropped.
    for (const pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        ReportObjectType ot;
        if (ObjectTypeOf(QString::fromUtf8(c.name()), ot))
            b.objects.push_back(ReadObject(c, ot, source));
        else if (CarriableName(c.name()))
            b.extraChildren.push_back(ReadExtra(c, static_cast<int>(b.objects.size())));
    }
    return b;
}

ReportPage ReadPage(pugi::xml_node node, const QString &source)
{
    ReportPage p;
    AttributeReader r(node, source);
    r.ForEach(p.extraAttributes, [&](const QString &n, const QString &v) {
        if (Is(n, "Name")) p.name = v;
        else if (Is(n, "PaperWidth")) p.paperWidth = r.Number();
        else if (Is(n, "PaperHeight")) p.paperHeight = r.Number();
        else if (Is(n, "LeftMargin")) p.leftMargin = r.Number();
        else if (Is(n, "RightMargin")) p.rightMargin = r.Number();
        else if (Is(n, "TopMargin")) p.topMargin = r.Number();
        else if (Is(n, "BottomMargin")) p.bottomMargin = r.Number();
        else if (Is(n, "TitleBeforeHeader")) p.titleBeforeHeader = r.Boolean();
        else if (Is(n, "Orientation")) {
            if (Is(v, "poPortrait")) p.landscape = false;
            else if (Is(v, "poLandscape")) p.landscape = true;
            else return false;
        } else return false;
        return true;
    }, &p.attributeOrder);
    // Works as in ReadBand, with bands in place of objects.
    for (const pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        ReportBandType bt;
        if (BandTypeOf(QString::fromUtf8(c.name()), bt))
            p.bands.push_back(ReadBand(c, bt, source));
        else if (CarriableName(c.name()))
            p.extraChildren.push_back(ReadExtra(c, static_cast<int>(p.bands.size())));
    }
    return p;
}

// ---- writing ---------------------------------------------------------------------------

QString Bool(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
QString Int(qint64 v) { return QString::number(v); }
QString Num(double v) { return FormatReportNumber(v); }

// Attributes as an element keeps them: a name the file gave twice keeps its first place and
// its last value.
void WriteAttributes(XmlWriter &out, const std::vector<const std::pair<QString, QString> *> &items)
{
    // Names match case-sensitively here. Example: Left=1, Top=2, Left=3 writes Left=3, then Top=2.
    for (size_t i = 0; i < items.size(); ++i) {
        const QString &name = items[i]->first;
        if (std::any_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const auto *item) { return item->first == name; }))
            continue;
        const QString *value = &items[i]->second;
        for (size_t k = i + 1; k < items.size(); ++k)
            if (items[k]->first == name)
                value = &items[k]->second;
        const QByteArray utf8 = name.toUtf8();
        out.Attribute(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), *value);
    }
}

void WriteAttributes(XmlWriter &out, const ReportAttributes &attributes)
{
    std::vector<const std::pair<QString, QString> *> items;
    items.reserve(attributes.size());
    for (const auto &a : attributes)
        items.push_back(&a);
    WriteAttributes(out, items);
}

void WriteExtra(XmlWriter &out, const ReportExtraNode &x)
{
    const QByteArray name = x.name.toUtf8();
    // Recurses as deep as the kept tree, which ReadReportTemplateBytes limited on reading; text is
    // written before any children.
    out.Start(std::string_view(name.constData(), static_cast<size_t>(name.size())));
    WriteAttributes(out, x.attributes);
    out.Text(x.text);
    for (const ReportExtraNode &c : x.children)
        WriteExtra(out, c);
    out.End();
}

// Children in their original order: extras go before the interpreted item they preceded.
template <typename T, typename F>
void WriteChildren(XmlWriter &out, const std::vector<T> &known, const std::vector<ReportExtraNode> &extras, F &&writeKnown)
{
    // Relies on extras being sorted by position, as every reader appends them. Extras at or before
    // i go ahead of known[i], and once i reaches known.size() all remaining extras go last. So
    // extras at 0 and 2 around two known items write extra, known, known, extra.
    size_t x = 0;
    for (size_t i = 0; i <= known.size(); ++i) {
        while (x < extras.size() && (extras[x].position <= static_cast<int>(i) || i == known.size())) {
            WriteExtra(out, extras[x]);
            ++x;
        }
        if (i < known.size())
            writeKnown(known[i]);
    }
}

const char *HAlignText(ReportHAlign a)
{
    switch (a) {
    case ReportHAlign::Right: return "haRight";
    case ReportHAlign::Center: return "haCenter";
    case ReportHAlign::Block: return "haBlock";
    default: return "haLeft";
    }
}

const char *VAlignText(ReportVAlign a)
{
    switch (a) {
    case ReportVAlign::Bottom: return "vaBottom";
    case ReportVAlign::Center: return "vaCenter";
    default: return "vaTop";
    }
}

// True when the file's value for the name was kept as an extra because it could not be mapped; the
// writer then lets that value through and does not set its own.
bool HasExtra(const ReportAttributes &attributes, const char *name)
{
    for (const auto &a : attributes)
        if (Is(a.first, name))
            return true;
    return false;
}

bool Listed(const ReportAttributeOrder &order, const char *name)
{
    // Tells whether the file had the attribute at all, even with an empty value.
    return std::any_of(order.begin(), order.end(), [&](const QString &n) { return Is(n, name); });
}

// Attributes gathered in the writer's order and written in the order the file had them;
// those the file did not have follow in the writer's order.
class AttributeList
{
public:
    // Set only appends. A name set twice is resolved by WriteAttributes, and the last value wins.
    void Set(const QString &name, const QString &value) { m_items.emplace_back(name, value); }
    void Add(const ReportAttributes &extra) { m_items.insert(m_items.end(), extra.begin(), extra.end()); }
    void WriteTo(XmlWriter &out, const ReportAttributeOrder &order)
    {
        std::vector<std::pair<size_t, size_t>> ranked; // (place in the file, item)
        ranked.reserve(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) {
            // Each item ranks by its first case-insensitive match in the file's order, or after
            // all of them when the file lacked it; stable_sort keeps Set order among equals. With
            // order Top, Name and items Name, Left, Top, the result is Top, Name, Left.
            size_t place = order.size();
            for (size_t k = 0; k < order.size(); ++k)
                if (order[k].compare(m_items[i].first, Qt::CaseInsensitive) == 0) {
                    place = k;
                    break;
                }
            ranked.emplace_back(place, i);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        std::vector<const std::pair<QString, QString> *> items;
        items.reserve(ranked.size());
        for (const auto &r : ranked)
            items.push_back(&m_items[r.second]);
        WriteAttributes(out, items);
    }

private:
    ReportAttributes m_items;
};

template <typename T>
void SetPlace(AttributeList &a, const T &item)
{
    // Used for objects and bands alike; T needs name, left, top, width and height.
    a.Set(QStringLiteral("Name"), item.name);
    a.Set(QStringLiteral("Left"), Num(item.left));
    a.Set(QStringLiteral("Top"), Num(item.top));
    a.Set(QStringLiteral("Width"), Num(item.width));
    a.Set(QStringLiteral("Height"), Num(item.height));
}

void WriteObject(XmlWriter &out, const ReportObject &o)
{
    static const char *tags[] = {"TfrxMemoView", "TfrxLineView", "TfrxShapeView", "TfrxPictureView"};
    // Tags are indexed by the type's value, so this array must list tags in ReportObjectType's
    // order.
    out.Start(tags[static_cast<int>(o.type)]);
    AttributeList a;
    SetPlace(a, o);
    if (o.type == ReportObjectType::Memo) {
        // These four are written only when set, so a template that lacked them gains nothing.
        if (!o.dataSetName.isEmpty())
            a.Set(QStringLiteral("DataSetName"), o.dataSetName);
        if (!o.dataField.isEmpty())
            a.Set(QStringLiteral("DataField"), o.dataField);
        if (!o.displayFormat.isEmpty())
            a.Set(QStringLiteral("DisplayFormat.FormatStr"), o.displayFormat);
        if (!o.displayKind.isEmpty())
            a.Set(QStringLiteral("DisplayFormat.Kind"), o.displayKind);
        // Font and frame attributes, by contrast, are always written, zero values included.
        a.Set(QStringLiteral("Font.Color"), Int(o.font.color));
        a.Set(QStringLiteral("Font.Height"), Int(o.font.height));
        a.Set(QStringLiteral("Font.Name"), o.font.name);
        a.Set(QStringLiteral("Font.Style"), Int(o.font.style));
    }
    a.Set(QStringLiteral("Frame.Color"), Int(o.frame.color));
    a.Set(QStringLiteral("Frame.Typ"), Int(o.frame.lines));
    a.Set(QStringLiteral("Frame.Width"), Num(o.frame.width));
    // Matches the reader: a line's fill colour is never interpreted, so any it had comes back
    // through the extras.
    if (o.type != ReportObjectType::Line)
        a.Set(QStringLiteral("Fill.BackColor"), Int(o.fillColor));
    switch (o.type) {
    case ReportObjectType::Memo:
        a.Set(QStringLiteral("GapX"), Num(o.gapX));
        a.Set(QStringLiteral("GapY"), Num(o.gapY));
        // A value that could not be read sits in the extras. Writing the field's own value here as
        // well would give the name twice, so the extra is written instead.
        if (!HasExtra(o.extraAttributes, "HAlign"))
            a.Set(QStringLiteral("HAlign"), QLatin1String(HAlignText(o.hAlign)));
        if (!HasExtra(o.extraAttributes, "StretchMode"))
            a.Set(QStringLiteral("StretchMode"), o.stretch ? QStringLiteral("smActualHeight") : QStringLiteral("smDontStretch"));
        if (!HasExtra(o.extraAttributes, "VAlign"))
            a.Set(QStringLiteral("VAlign"), QLatin1String(VAlignText(o.vAlign)));
        a.Set(QStringLiteral("WordWrap"), Bool(o.wordWrap));
        a.Set(QStringLiteral("Text"), o.text);
        break;
    case ReportObjectType::Line:
        a.Set(QStringLiteral("Diagonal"), Bool(o.diagonal));
        break;
    case ReportObjectType::Shape:
        a.Set(QStringLiteral("Shape"), o.shape);
        break;
    case ReportObjectType::Picture:
        // Picture.PropData, kept as an extra on reading, comes back through Add.
        if (!o.dataField.isEmpty())
            a.Set(QStringLiteral("DataField"), o.dataField);
        break;
    }
    // Extras are added last, so where both hold a name, WriteAttributes writes the extra's value.
    a.Add(o.extraAttributes);
    a.WriteTo(out, o.attributeOrder);
    for (const ReportExtraNode &c : o.extraChildren)
        WriteExtra(out, c);
    out.End();
}

void WriteBand(XmlWriter &out, const ReportBand &b)
{
    out.Start(BandTagOf(b.type));
    AttributeList a;
    SetPlace(a, b);
    // Band flags are written only when true, so false ones stay absent.
    if (b.stretched)
        a.Set(QStringLiteral("Stretched"), Bool(true));
    if (b.startNewPage)
        a.Set(QStringLiteral("StartNewPage"), Bool(true));
    if (!b.child.isEmpty())
        a.Set(QStringLiteral("Child"), b.child);
    if (b.type == ReportBandType::MasterData) {
        // An empty data set is written only when the file listed it, so an empty attribute
        // survives and a missing one is not invented.
        if (!b.dataSet.isEmpty() || Listed(b.attributeOrder, "DataSet"))
            a.Set(QStringLiteral("DataSet"), b.dataSet);
        if (!b.dataSetName.isEmpty() || Listed(b.attributeOrder, "DataSetName"))
            a.Set(QStringLiteral("DataSetName"), b.dataSetName);
        // RowCount is always written for master data, even when it was absent on reading.
        a.Set(QStringLiteral("RowCount"), Int(b.rowCount));
    }
    if (b.type == ReportBandType::Header && b.reprintOnNewPage)
        a.Set(QStringLiteral("ReprintOnNewPage"), Bool(true));
    if (b.type == ReportBandType::GroupHeader)
        a.Set(QStringLiteral("Condition"), b.condition);
    a.Add(b.extraAttributes);
    a.WriteTo(out, b.attributeOrder);
    WriteChildren(out, b.objects, b.extraChildren, [&](const ReportObject &o) { WriteObject(out, o); });
    out.End();
}

void WritePage(XmlWriter &out, const ReportPage &p)
{
    out.Start("TfrxReportPage");
    AttributeList a;
    a.Set(QStringLiteral("Name"), p.name);
    a.Set(QStringLiteral("Orientation"), p.landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
    a.Set(QStringLiteral("PaperWidth"), Num(p.paperWidth));
    a.Set(QStringLiteral("PaperHeight"), Num(p.paperHeight));
    a.Set(QStringLiteral("LeftMargin"), Num(p.leftMargin));
    a.Set(QStringLiteral("RightMargin"), Num(p.rightMargin));
    a.Set(QStringLiteral("TopMargin"), Num(p.topMargin));
    a.Set(QStringLiteral("BottomMargin"), Num(p.bottomMargin));
    // TitleBeforeHeader is written only when false.
    if (!p.titleBeforeHeader)
        a.Set(QStringLiteral("TitleBeforeHeader"), Bool(false));
    a.Add(p.extraAttributes);
    a.WriteTo(out, p.attributeOrder);
    WriteChildren(out, p.bands, p.extraChildren, [&](const ReportBand &b) { WriteBand(out, b); });
    out.End();
}

} // namespace

ReportTemplate ReadReportTemplateBytes(const QByteArray &bytes, const QString &sourceName)
{
    // The file name appears in messages in quotes, or not at all when it is empty.
    const QString source = sourceName.isEmpty() ? QString() : QStringLiteral("'%1'").arg(sourceName);
    XmlDocument doc = [&] {
        try {
            return XmlDocument::LoadBytes(bytes);
        } catch (const AppError &e) {
            throw AppError(QStringLiteral("The file %1 is not a report template: %2").arg(source, e.message()));
        }
    }();
    const pugi::xml_node root = doc.Root();
    if (!root || !NameIs(root, "TfrxReport"))
        throw AppError(QStringLiteral("The file %1 is not a report template.").arg(source));
    // What is kept of unknown elements is read, written and freed recursively; real
    // templates nest a handful of levels.
    if (ElementDepth(root) > ReportTemplateMaxDepth)
        throw AppError(QStringLiteral("The report template nests deeper than %1 levels.").arg(ReportTemplateMaxDepth));

    ReportTemplate t;
    AttributeReader r(root, source);
    // The root's attributes are all kept as extras in the order they were read, since none are
    // interpreted.
    r.ForEach(t.extraAttributes, [](const QString &, const QString &) { return false; });
    for (const pugi::xml_node c : root.children()) {
        if (c.type() != pugi::node_element)
            continue;
        // Unknown root children take as their position the number of pages read so far.
        if (NameIs(c, "TfrxReportPage"))
            t.pages.push_back(ReadPage(c, source));
        else if (CarriableName(c.name()))
            t.extraChildren.push_back(ReadExtra(c, static_cast<int>(t.pages.size())));
    }
    return t;
}

ReportTemplate ReadReportTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The report template '%1' cannot be read: %2").arg(path, file.errorString()));
    // The path also names the file in the messages reading may raise.
    return ReadReportTemplateBytes(file.readAll(), path);
}

// Memo texts keep their line breaks and tabs in attributes, where a reader turns raw
// ones into spaces: the writer's own line ends are CR LF and its indents lead a line, so
// any other LF or tab is content and becomes a character reference.
static QByteArray ProtectAttributeWhitespace(const QByteArray &xml)
{
    QByteArray out;
    out.reserve(xml.size() + xml.size() / 64);
    // Starts as true because the first line has no CR LF before it.
    bool lineStart = true;
    char previous = 0;
    for (const char ch : xml) {
        // Example: on an indented line holding Text with a tab and a lone LF inside, the indent
        // tabs stay as they are, while the inner tab becomes &#9; and the LF becomes &#10;.
        if (ch == '\n' && previous != '\r')
            out += "&#10;";
        else if (ch == '\t' && !lineStart)
            out += "&#9;";
        else
            out += ch;
        // Only the writer's own CR LF starts a line: a content CR is already "&#13;".
        lineStart = (ch == '\n' && previous == '\r') || (lineStart && ch == '\t');
        previous = ch;
    }
    return out;
}

QByteArray WriteReportTemplate(const ReportTemplate &report)
{
    XmlWriter out;
    out.Start("TfrxReport");
    // The root has no order list, so its kept attributes are written in the order they were read.
    WriteAttributes(out, report.extraAttributes);
    WriteChildren(out, report.pages, report.extraChildren, [&](const ReportPage &p) { WritePage(out, p); });
    out.End();
    return ProtectAttributeWhitespace(out.Finish());
}

void SaveReportTemplate(const ReportTemplate &report, const QString &path)
{
    SaveFileAtomic(path, WriteReportTemplate(report));
}
